// The environment.d context: what its files would give the systemd user manager, read and
// never run.
#include "core/contexts/EnvContextReader.h"
#include "platform/RegHive.h"

#include <wx/intl.h>

namespace {

// What the user manager has when it reads environment.d: the login's names as this session has
// them, and its own PATH.
EnvPairs SessionBase()
{
    EnvPairs base{{"PATH", SYSTEMD_USER_MANAGER_PATH}};
    for (const auto& [name, value] : RegHive::StartEnvironment()) {
        if (name == "HOME" || name == "USER" || name == "LOGNAME" || name == "SHELL")
            base.emplace_back(name, value);
    }
    return base;
}

} // namespace

EnvContextData ReadEnvironmentDContext(const EnvContextPick&, const EnvContextSources& sources)
{
    EnvContextData data;
    data.label = _("environment.d: read, not run");
    EnvironmentDOptions options = sources.environmentD;
    options.base = sources.environmentDBase ? *sources.environmentDBase : SessionBase();
    EnvironmentDResult read = ReadEnvironmentD(options);
    data.variables = std::move(read.variables);
    data.notes = std::move(read.notes);
    data.ok = true;
    return data;
}
