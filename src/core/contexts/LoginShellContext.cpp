// The login shell's contexts: what the user's shell exports once the startup files have run,
// as a login shell and, for login-interactive, as an interactive one too.
#include "core/contexts/EnvContextReader.h"
#include "platform/LenientUtf8.h"

#include <wx/intl.h>

EnvContextData ReadLoginShellContext(const EnvContextPick& pick, const EnvContextSources& sources)
{
    EnvContextData data;
    const bool interactive = pick.kind == ENV_CONTEXT_LOGIN_INTERACTIVE;
    const LoginShellEnvironment shell = ReadLoginShellEnvironment(interactive, sources.login);
    data.label = wxString::Format(
        interactive ? _("Interactive login shell (%s -l -i): runs your startup files")
                    : _("Login shell (%s -l): runs your startup files"),
        DecodeUtf8Lenient(shell.shell));
    data.ok = shell.ok;
    data.error = shell.error;
    data.variables = shell.variables;
    if (shell.leftOut)
        data.notes.push_back(EntriesWithoutEqualsNote(shell.leftOut));
    return data;
}
