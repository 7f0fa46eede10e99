// "Copy as export command": the command, run by a real bash and a real zsh, gives the variable
// back byte for byte, whatever the value holds.
#include "core/report/ShellQuote.h"
#include "core/sources/ShellNames.h"
#include "platform/LenientUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `shell -c script` (zsh without any startup file) and returns its standard output;
// status receives the exit status, -1 when the shell could not be started.
std::string RunShell(const std::string& shell, const std::string& script, int& status)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        status = -1;
        return std::string();
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<const char*> argv = {shell.c_str()};
        if (shell == "zsh")
            argv.push_back("-f");
        argv.push_back("-c");
        argv.push_back(script.c_str());
        argv.push_back(nullptr);
        ::execvp(argv[0], const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// Values that break naive quoting, as raw bytes.
const std::vector<std::string>& AwkwardValues()
{
    static const std::vector<std::string> values = {
        "",
        "plain",
        "two words",
        "it's",
        "'",
        "''",
        "'leading and trailing'",
        "\"double\" quotes",
        "$HOME and ${PATH} and $(id) and `id`",
        "back\\slash\\\\ and \\'",
        "line one\nline two\n",
        "\n",
        "tab\there, carriage\rreturn",
        "escape \x1b[31mred\x1b[0m and bell \a",
        "\x01\x02\x7f",
        "glob * ? [a-z] ~ ~/x",
        "semi; amp & pipe | redirect > < !bang !! ^caret",
        "hash # and %percent and {brace,list}",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
        "\xff\xfe stray bytes \x80 and \xc3",
        "C1 \xc2\x85 next line, \xe2\x80\xa8 separator, \xe2\x80\xae override",
        "\\x41 \\101 $'\\n' literal escapes",
        "digit after escape: \n7",
        std::string(3000, 'x') + "'" + std::string(3000, '\n'),
    };
    return values;
}

TEST(ShellQuote, BashAndZshReadEveryValueBackByteForByte)
{
    for (const char* shell : {"bash", "zsh"}) {
        for (const std::string& value : AwkwardValues()) {
            SCOPED_TRACE(std::string(shell) + ": " + value.substr(0, 60));
            const wxString command = ExportCommand("MORLA_VALUE", DecodeUtf8Lossless(value));
            ASSERT_FALSE(command.empty());
            const std::string script = std::string(command.utf8_str()) +
                                       "\nprintf %s \"$MORLA_VALUE\"; printenv MORLA_VALUE";
            int status = 0;
            const std::string out = RunShell(shell, script, status);
            ASSERT_EQ(status, 0) << shell << " did not run (installed? scripts/setup test)";
            // Once from the shell's variable, once from the exported environment.
            EXPECT_EQ(out, value + value + "\n");
        }
    }
}

// The command is what goes on the clipboard and into a terminal: one line of printable UTF-8
// that shows what it sets.
TEST(ShellQuote, TheCommandIsOneLineOfPrintableText)
{
    for (const std::string& value : AwkwardValues()) {
        SCOPED_TRACE(value.substr(0, 60));
        const std::string quoted = ShellQuote(value);
        EXPECT_EQ(DecodeUtf8Lossless(quoted), wxString::FromUTF8(quoted.data(), quoted.size()))
            << "not UTF-8";
        for (const char c : quoted) {
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_FALSE(byte < 0x20 || byte == 0x7f) << "control byte " << int(byte);
        }
    }
    struct Case {
        const char* value;
        const char* quoted;
    } cases[] = {
        {"", "''"},           {"plain", "'plain'"},       {"it's", "'it'\\''s'"},
        {"'", "\\'"},         {"a\nb", "'a'$'\\012''b'"}, {"\n7", "$'\\012''7'"},
        {"\xff", "$'\\377'"}, {"$HOME", "'$HOME'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellQuote(c.value), c.quoted) << c.value;
    EXPECT_EQ(ExportCommand("PATH", "/usr/bin:/bin"), "export PATH='/usr/bin:/bin'");
}

TEST(ShellQuote, OnlyShellVariableNamesGetACommand)
{
    for (const char* name : {"PATH", "_", "_x1", "JAVA_HOME", "a"})
        EXPECT_TRUE(IsShellName(name)) << name;
    for (const char* name : {"", "1A", "A-B", "A.B", "A B", "A=B", "ÄB", "%PATH%"}) {
        EXPECT_FALSE(IsShellName(wxString::FromUTF8(name))) << name;
        EXPECT_TRUE(ExportCommand(wxString::FromUTF8(name), "x").empty()) << name;
    }
}

} // namespace
