// A saved report's context: a JSON report, an env -0 dump or NAME=value lines, read back.
#include "core/contexts/EnvContextReader.h"
#include "core/contexts/EnvSavedReader.h"
#include "core/model/Plural.h"
#include "platform/LenientUtf8.h"

#include <wx/filename.h>
#include <wx/intl.h>

// Carries a saved file's variables and user over into context data, with a label that tells what
// was read.
EnvContextData ReadSavedReportContext(const EnvContextPick& pick, const EnvContextSources& sources)
{
    EnvContextData data;
    const EnvSavedEnvironment saved = ReadSavedEnvironment(pick.path, sources.savedLimit);
    const wxString name = ShownText(wxFileName(pick.path).GetFullName());
    // The format is named only after a successful read, as a failed one need not have settled it.
    data.label = saved.ok
                     ? wxString::Format(_("Saved %s %s"), EnvSavedFormatName(saved.format), name)
                     : wxString::Format(_("Saved file %s"), name);
    // A report that says what it was of adds that in brackets after the file name.
    if (saved.contextLabel)
        data.label << " (" << *saved.contextLabel << ")";
    data.ok = saved.ok;
    data.error = saved.error;
    data.variables = saved.variables;
    data.userId = saved.userId;
    // Lines left out are only noted; whether the read succeeded was decided by the reader.
    if (saved.leftOut)
        data.notes.push_back(
            wxString::Format(wxPLURAL("%lu line or entry that was no NAME=value was left out.",
                                      "%lu lines or entries that were no NAME=value were left out.",
                                      PluralCount(saved.leftOut)),
                             static_cast<unsigned long>(saved.leftOut)));
    return data;
}
