/*
 * Finds out which shell, home and user to take, checks the shell, and runs it with a small fixed
 * environment and a command that prints the resulting one on a descriptor of its own. The result
 * of the run then goes through a separate interpreting step, which gives either variables or one
 * error message. That step runs nothing itself, so it can be used on any run result.
 */
#include "core/contexts/LoginShellEnv.h"
#include "core/model/Plural.h"
#include "platform/ErrorText.h"

#include "platform/LenientUtf8.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The descriptor the environment is printed on: what the startup files print on standard
// output (a greeting, a fortune) stays apart from it.
constexpr int kEnvironmentFd = 3;
// A constant command: nothing from the user or a file goes into it.
constexpr const char* kPrintEnvironment = "exec /usr/bin/env -0 >&3 3>&-";

// Unset and empty both give an empty string, so the callers' fallback to the account covers both
// cases.
std::string FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The account's names; read with getpwuid_r, as this may run on a thread of its own.
struct AccountNames {
    std::string name, home, shell;
};

// Fields stay empty when the account cannot be found or its entry does not fit the buffer. The
// entry's pointers lead into that local buffer, so the strings are copied before it goes away.
AccountNames Account()
{
    AccountNames names;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // A return of 0 alone is not enough: with no entry for the user, getpwuid_r also returns 0 but
    // leaves found null.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        names.name = found->pw_name ? found->pw_name : "";
        names.home = found->pw_dir ? found->pw_dir : "";
        names.shell = found->pw_shell ? found->pw_shell : "";
    }
    return names;
}

wxString Shown(const std::string& bytes)
{
    return DecodeUtf8Lenient(bytes);
}

// The last line the shell wrote on its standard error, if any: the likeliest reason.
wxString LastErrorLine(const std::string& errors)
{
    std::string text = errors;
    // Trailing line ends go first, or the search below would stop at the final newline and leave
    // nothing: "a\nb\n" becomes "a\nb", then "b".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const size_t newline = text.rfind('\n');
    if (newline != std::string::npos)
        text.erase(0, newline + 1);
    // The limit counts bytes, not characters, and keeps a long line from swamping the message.
    if (text.size() > 300)
        text = text.substr(0, 300) + "...";
    return Shown(text);
}

wxString Seconds(std::chrono::milliseconds time)
{
    // Only whole seconds are shown as seconds: 10000 gives "10 seconds", 1500 gives "1500 ms".
    if (time.count() % 1000 == 0)
        return wxString::Format(wxPLURAL("%ld second", "%ld seconds",
                                         PluralCount(static_cast<size_t>(time.count() / 1000))),
                                static_cast<long>(time.count() / 1000));
    return wxString::Format(_("%ld ms"), static_cast<long>(time.count()));
}

wxString Size(size_t bytes)
{
    // The same idea for sizes: 4194304 gives "4 MiB", 1000 gives "1000 bytes".
    if (bytes % (1024 * 1024) == 0)
        return wxString::Format(_("%lu MiB"), static_cast<unsigned long>(bytes / (1024 * 1024)));
    return wxString::Format(_("%lu bytes"), static_cast<unsigned long>(bytes));
}

// An absolute path to an executable regular file; false with the reason otherwise.
bool UsableShell(const std::string& shell, wxString& why)
{
    if (shell.empty()) {
        why = _("SHELL is not set and the account names no shell");
        return false;
    }
    // A relative path would depend on the current directory.
    if (shell.front() != '/') {
        why = wxString::Format(_("SHELL is \"%s\", not an absolute path"), Shown(shell));
        return false;
    }
    struct stat st;
    if (::stat(shell.c_str(), &st) != 0) {
        why = wxString::Format(_("the shell \"%s\" cannot be found: %s"), Shown(shell),
                               ErrnoText(errno));
        return false;
    }
    // The file type is checked as well because X_OK also succeeds for a directory that may be
    // searched. stat follows symbolic links, so a link to a shell passes.
    if (!S_ISREG(st.st_mode) || ::access(shell.c_str(), X_OK) != 0) {
        why = wxString::Format(_("the shell \"%s\" is not an executable file"), Shown(shell));
        return false;
    }
    return true;
}

} // namespace

std::vector<std::string> LoginShellStartEnvironment(const std::string& home,
                                                    const std::string& user,
                                                    const std::string& shell)
{
    return {"HOME=" + home,   "USER=" + user,       "LOGNAME=" + user,
            "SHELL=" + shell, "PATH=/usr/bin:/bin", "TERM=dumb"};
}

LoginShellEnvironment ReadLoginShellEnvironment(bool interactive, const LoginShellOptions& options)
{
    LoginShellEnvironment result;
    const AccountNames account = Account();
    // A shell given in the options is taken as it is, even when empty, which is then refused
    // below. The account is asked only when the option is unset and $SHELL is unset or empty; home
    // follows the same order.
    std::string shell = options.shell.value_or(FromEnvironment("SHELL"));
    if (!options.shell && shell.empty())
        shell = account.shell;
    std::string home = options.home.value_or(FromEnvironment("HOME"));
    if (!options.home && home.empty())
        home = account.home;
    // Here the account comes before the environment, the reverse of shell and home.
    std::string user =
        options.user.value_or(!account.name.empty() ? account.name : FromEnvironment("USER"));
    // Set before the check, so a refused shell is named in the result too.
    result.shell = shell;

    wxString why;
    if (!UsableShell(shell, why)) {
        result.error = wxString::Format(_("The login shell cannot be run: %s."), why);
        return result;
    }

    std::vector<std::string> argv = {shell, "-l"};
    if (interactive)
        argv.emplace_back("-i");
    argv.emplace_back("-c");
    // The shell replaces itself with env, whose standard output is pointed at descriptor 3, so the
    // exit status seen afterwards is that of env once the exec succeeds.
    argv.emplace_back(kPrintEnvironment);
    // A copy, so the caller's options stay unchanged; the descriptor must match the one in the
    // command. The same limits are passed on to word the messages.
    BoundedCommandLimits limits = options.limits;
    limits.outputDescriptor = kEnvironmentFd;
    const BoundedCommandResult run =
        RunBoundedCommand(shell, argv, LoginShellStartEnvironment(home, user, shell), limits);

    LoginShellEnvironment outcome = InterpretLoginShellRun(run, shell, limits);
    outcome.shell = result.shell;
    return outcome;
}

// The first matching case decides, so the order matters: the reasons for stopping a run come
// before the signal case, as a stopped run may also have ended by a signal.
LoginShellEnvironment InterpretLoginShellRun(const BoundedCommandResult& run,
                                             const std::string& shell,
                                             const BoundedCommandLimits& limits)
{
    LoginShellEnvironment result;
    result.shell = shell;
    const wxString name = Shown(shell);
    if (!run.started) {
        result.error =
            wxString::Format(_("The login shell %s cannot be started: %s."), name, run.startError);
    } else if (run.timedOut) {
        result.error =
            wxString::Format(_("The login shell %s did not end within %s and was stopped."), name,
                             Seconds(limits.timeout));
    } else if (run.cancelled) {
        result.error = wxString::Format(
            _("The login shell %s was stopped before it ended: the reading was cancelled."), name);
    } else if (run.outputTooLong) {
        result.error =
            wxString::Format(_("The login shell %s printed more than %s and was stopped."), name,
                             Size(limits.outputLimit));
    } else if (!run.exited) {
        // From here on the shell was neither stopped by a limit nor cancelled.
        result.error = wxString::Format(_("The login shell %s was ended by signal %d (%s)."), name,
                                        run.signal, wxString(strsignal(run.signal)));
    } else if (run.exitStatus != 0 || run.output.empty()) {
        // A nonzero status discards whatever was printed, so a partial environment is not passed
        // on.
        const wxString last = LastErrorLine(run.errors);
        result.error =
            run.exitStatus != 0
                ? wxString::Format(_("The login shell %s ended with status %d without printing "
                                     "its environment."),
                                   name, run.exitStatus)
                : wxString::Format(_("The login shell %s printed no environment."), name);
        if (!last.empty())
            result.error << " " << wxString::Format(_("It said: %s"), last);
    } else {
        // The only branch that fills in variables and sets ok.
        result.variables = SplitEnvironBlock(run.output, &result.leftOut);
        result.ok = true;
    }
    return result;
}
