#include "core/contexts/EnvContextReader.h"
#include "core/model/Plural.h"

#include "core/contexts/EnvSavedReader.h"
#include "platform/LenientUtf8.h"
#include "platform/RegHive.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <unistd.h>

namespace {

wxString LeftOutNote(size_t count)
{
    return wxString::Format(wxPLURAL("%lu entry without \"=\" was left out.",
                                     "%lu entries without \"=\" were left out.",
                                     PluralCount(count)),
                            static_cast<unsigned long>(count));
}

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

EnvContextData FromLoginShell(const EnvContextSpec& spec, const EnvContextSources& sources)
{
    EnvContextData data;
    const LoginShellEnvironment shell =
        ReadLoginShellEnvironment(spec.kind == ENV_CONTEXT_LOGIN_INTERACTIVE, sources.login);
    data.label =
        wxString::Format(spec.kind == ENV_CONTEXT_LOGIN_INTERACTIVE
                             ? _("Interactive login shell (%s -l -i): runs your startup files")
                             : _("Login shell (%s -l): runs your startup files"),
                         DecodeUtf8Lenient(shell.shell));
    data.ok = shell.ok;
    data.error = shell.error;
    data.variables = shell.variables;
    if (shell.withoutEquals)
        data.notes.push_back(LeftOutNote(shell.withoutEquals));
    return data;
}

EnvContextData FromSystemd(const EnvContextSources& sources)
{
    EnvContextData data;
    data.label = EnvContextKindName(ENV_CONTEXT_SYSTEMD);
    const SystemdEnvironment manager = ReadSystemdManagerEnvironment(sources.systemd);
    switch (manager.outcome) {
    case SystemdEnvironment::OK: {
        std::string block;
        for (const std::string& assignment : manager.assignments)
            block.append(assignment).push_back('\0');
        size_t withoutEquals = 0;
        data.variables = SplitEnvironBlock(block, &withoutEquals);
        if (withoutEquals)
            data.notes.push_back(LeftOutNote(withoutEquals));
        data.ok = true;
        break;
    }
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

EnvContextData FromEnvironmentD(const EnvContextSources& sources)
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

EnvContextData FromProcess(const EnvContextSpec& spec, const EnvContextSources& sources)
{
    EnvContextData data;
    const ProcessEnvironment process = ReadProcessEnvironment(
        spec.pid, sources.uid.value_or(::getuid()), spec.startTicks, sources.process);
    data.label = process.info.name.empty()
                     ? wxString::Format(_("Process %ld, environment at start"), spec.pid)
                     : wxString::Format(_("Process %ld (%s), environment at start"), spec.pid,
                                        ShownText(process.info.name));
    data.ok = process.ok;
    data.error = process.error;
    data.variables = process.variables;
    if (process.withoutEquals)
        data.notes.push_back(LeftOutNote(process.withoutEquals));
    return data;
}

EnvContextData FromFile(const EnvContextSpec& spec, const EnvContextSources& sources)
{
    EnvContextData data;
    const EnvSavedEnvironment saved = ReadSavedEnvironment(spec.path, sources.savedLimit);
    const wxString name = ShownText(wxFileName(spec.path).GetFullName());
    data.label = saved.ok
                     ? wxString::Format(_("Saved %s %s"), EnvSavedFormatName(saved.format), name)
                     : wxString::Format(_("Saved file %s"), name);
    if (saved.contextLabel)
        data.label << " (" << *saved.contextLabel << ")";
    data.ok = saved.ok;
    data.error = saved.error;
    data.variables = saved.variables;
    data.userId = saved.userId;
    if (saved.leftOut)
        data.notes.push_back(
            wxString::Format(wxPLURAL("%lu line or entry that was no NAME=value was left out.",
                                      "%lu lines or entries that were no NAME=value were left out.",
                                      PluralCount(saved.leftOut)),
                             static_cast<unsigned long>(saved.leftOut)));
    return data;
}

} // namespace

EnvContextData ReadEnvContext(const EnvContextSpec& spec, const EnvContextSources& sources)
{
    switch (spec.kind) {
    case ENV_CONTEXT_SESSION:
        break;
    case ENV_CONTEXT_LOGIN:
    case ENV_CONTEXT_LOGIN_INTERACTIVE:
        return FromLoginShell(spec, sources);
    case ENV_CONTEXT_SYSTEMD:
        return FromSystemd(sources);
    case ENV_CONTEXT_ENVIRONMENT_D:
        return FromEnvironmentD(sources);
    case ENV_CONTEXT_PROCESS:
        return FromProcess(spec, sources);
    case ENV_CONTEXT_FILE:
        return FromFile(spec, sources);
    }
    EnvContextData data;
    data.ok = true;
    const auto& start = RegHive::StartEnvironment();
    data.variables.assign(start.begin(), start.end());
    return data;
}

EnvTree ContextTreeFrom(const EnvContextSpec& spec, const EnvContextData& data,
                        const EnvReadOptions& options)
{
    EnvReadOptions withUser = options;
    if (data.userId && !options.userId)
        withUser.userId = data.userId;
    EnvTree tree = ReadEnvTreeFrom(data.ok ? data.variables : EnvPairs(), withUser);
    tree.user.opened = data.ok;
    tree.contextId = EnvContextId(spec);
    tree.contextLabel = data.label;
    tree.contextError = data.ok ? wxString() : data.error;
    return tree;
}

EnvTree ReadContextTree(const EnvContextSpec& spec, const EnvReadOptions& options,
                        const EnvContextSources& sources, std::vector<wxString>* notes)
{
    if (spec.kind == ENV_CONTEXT_SESSION)
        return ReadEnvTree(options);
    const EnvContextData data = ReadEnvContext(spec, sources);
    if (notes)
        *notes = data.notes;
    return ContextTreeFrom(spec, data, options);
}

wxString ContextLabelOf(const EnvTree& tree)
{
    return tree.contextLabel.empty() ? EnvContextKindName(ENV_CONTEXT_SESSION) : tree.contextLabel;
}
