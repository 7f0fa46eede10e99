// The systemd user manager's context: its Environment property, asked over D-Bus.
#include "core/contexts/EnvContextReader.h"

#include <wx/intl.h>

EnvContextData ReadSystemdContext(const EnvContextPick&, const EnvContextSources& sources)
{
    EnvContextData data;
    data.label = EnvContextKindName(ENV_CONTEXT_SYSTEMD);
    const SystemdEnvironment manager = ReadSystemdManagerEnvironment(sources.systemd);
    switch (manager.outcome) {
    case SystemdEnvironment::OK:
        data.variables = manager.variables;
        data.leftOut = manager.leftOut;
        if (manager.leftOut)
            data.notes.push_back(EntriesWithoutEqualsNote(manager.leftOut));
        data.ok = true;
        break;
    case SystemdEnvironment::NO_MANAGER:
        // Which of the ways of having none it was: no bus, nothing listening, no manager on it.
        data.error = manager.error.empty()
                         ? wxString(_("No systemd user manager is running in this session"))
                         : wxString::Format(_("No systemd user manager is running in this "
                                              "session: %s"),
                                            manager.error);
        break;
    case SystemdEnvironment::FAILED:
        data.error =
            wxString::Format(_("The systemd user manager cannot be asked: %s"), manager.error);
        break;
    }
    return data;
}
