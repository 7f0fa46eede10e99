// A process's context: the environment one process of the user was started with.
#include "core/contexts/EnvContextReader.h"
#include "platform/LenientUtf8.h"

#include <wx/intl.h>

#include <unistd.h>

// The start ticks go along with the process number because the system reuses numbers. Without a
// given uid, the real user of this program is taken.
EnvContextData ReadProcessContext(const EnvContextPick& pick, const EnvContextSources& sources)
{
    EnvContextData data;
    const ProcessEnvironment process = ReadProcessEnvironment(
        pick.pid, sources.uid.value_or(::getuid()), pick.startTicks, sources.process);
    // Labelled even when the read failed; without a name the number stands alone.
    data.label = process.info.name.empty()
                     ? wxString::Format(_("Process %ld, environment at start"), pick.pid)
                     : wxString::Format(_("Process %ld (%s), environment at start"), pick.pid,
                                        ShownText(process.info.name));
    data.ok = process.ok;
    data.error = process.error;
    data.variables = process.variables;
    // Entries left out add a note but do not make the result a failure.
    if (process.leftOut)
        data.notes.push_back(EntriesWithoutEqualsNote(process.leftOut));
    return data;
}
