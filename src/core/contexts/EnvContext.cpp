#include "core/contexts/EnvContext.h"

#include <wx/intl.h>

const std::vector<EnvContextKind>& EnvContextKinds()
{
    static const std::vector<EnvContextKind> kinds = {
        ENV_CONTEXT_SESSION, ENV_CONTEXT_LOGIN,         ENV_CONTEXT_LOGIN_INTERACTIVE,
        ENV_CONTEXT_SYSTEMD, ENV_CONTEXT_ENVIRONMENT_D, ENV_CONTEXT_PROCESS,
        ENV_CONTEXT_FILE};
    return kinds;
}

std::optional<EnvContextSpec> ParseEnvContext(const wxString& text, wxString& error)
{
    EnvContextSpec spec;
    for (EnvContextKind kind : EnvContextKinds()) {
        if (kind != ENV_CONTEXT_PROCESS && kind != ENV_CONTEXT_FILE &&
            text == EnvContextKindId(kind)) {
            spec.kind = kind;
            return spec;
        }
    }
    if (text.StartsWith("pid:")) {
        const wxString number = text.Mid(4);
        long pid = 0;
        if (number.empty() || !number.IsNumber() || !number.ToLong(&pid) || pid <= 0) {
            error = wxString::Format(_("\"%s\" is no process number"), number);
            return std::nullopt;
        }
        spec.kind = ENV_CONTEXT_PROCESS;
        spec.pid = pid;
        return spec;
    }
    if (text.StartsWith("file:")) {
        spec.kind = ENV_CONTEXT_FILE;
        spec.path = text.Mid(5);
        if (spec.path.empty()) {
            error = _("file: needs the path of a saved report");
            return std::nullopt;
        }
        return spec;
    }
    error = wxString::Format(_("unknown context \"%s\" (session, login, login-interactive, "
                               "systemd, environment.d, pid:N or file:PATH)"),
                             text);
    return std::nullopt;
}

wxString EnvContextId(const EnvContextSpec& spec)
{
    switch (spec.kind) {
    case ENV_CONTEXT_PROCESS:
        return wxString::Format("pid:%ld", spec.pid);
    case ENV_CONTEXT_FILE:
        return "file:" + spec.path;
    default:
        return EnvContextKindId(spec.kind);
    }
}

const char* EnvContextKindId(EnvContextKind kind)
{
    switch (kind) {
    case ENV_CONTEXT_SESSION:
        break;
    case ENV_CONTEXT_LOGIN:
        return "login";
    case ENV_CONTEXT_LOGIN_INTERACTIVE:
        return "login-interactive";
    case ENV_CONTEXT_SYSTEMD:
        return "systemd";
    case ENV_CONTEXT_ENVIRONMENT_D:
        return "environment.d";
    case ENV_CONTEXT_PROCESS:
        return "pid";
    case ENV_CONTEXT_FILE:
        return "file";
    }
    return "session";
}

wxString EnvContextKindName(EnvContextKind kind)
{
    switch (kind) {
    case ENV_CONTEXT_SESSION:
        break;
    case ENV_CONTEXT_LOGIN:
        return _("Login shell");
    case ENV_CONTEXT_LOGIN_INTERACTIVE:
        return _("Interactive login shell");
    case ENV_CONTEXT_SYSTEMD:
        return _("systemd user manager");
    case ENV_CONTEXT_ENVIRONMENT_D:
        return _("environment.d");
    case ENV_CONTEXT_PROCESS:
        return _("A process");
    case ENV_CONTEXT_FILE:
        return _("A saved report");
    }
    return _("This session");
}

bool EnvContextRunsStartupFiles(EnvContextKind kind)
{
    return kind == ENV_CONTEXT_LOGIN || kind == ENV_CONTEXT_LOGIN_INTERACTIVE;
}
