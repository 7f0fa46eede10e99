// The login shell context: a home whose startup files export known values, the environment the
// shell starts with, and shells that fail, hang, print without end or leave programs behind.
#include "core/contexts/EnvContextReader.h"
#include "core/contexts/LoginShellEnv.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

namespace {

using envtest::ScopedEnv;
using envtest::ScopedFixedHive;
using envtest::TempDir;
using Clock = std::chrono::steady_clock;

const std::string* Value(const EnvPairs& pairs, const std::string& name)
{
    for (const auto& [n, v] : pairs) {
        if (n == name)
            return &v;
    }
    return nullptr;
}

class LoginShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = m_tmp.MakeDir("home");
        m_tmp.MakeFile("home/.profile",
                       "export FROM_PROFILE='profile value'\n"
                       "echo 'Welcome! This greeting goes to standard output.'\n"
                       "if [ -n \"$BASH_VERSION\" ] && [ -f \"$HOME/.bashrc\" ]; then\n"
                       "  . \"$HOME/.bashrc\"\n"
                       "fi\n");
        m_tmp.MakeFile("home/.bashrc", "export PATH=\"$HOME/.local/bin:$PATH\"\n"
                                       "case $- in *i*) export INTERACTIVE=yes ;; esac\n");
        m_options.shell = "/bin/bash";
        m_options.home = m_home;
        m_options.user = "ann";
    }

    // A stand-in shell: a script that ignores its arguments and does what the test says.
    std::string FakeShell(const std::string& name, const std::string& body, mode_t mode = 0755)
    {
        const std::string path = m_tmp.MakeFile(name, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), mode);
        return path;
    }

    TempDir m_tmp;
    std::string m_home;
    LoginShellOptions m_options;
};

TEST_F(LoginShell, ExportsWhatTheStartupFilesSetFromAKnownStart)
{
    // Nothing of the test's own environment may reach the shell.
    ScopedEnv leak("MORLA_LEAKED_INTO_SHELL", std::string("yes"));
    const LoginShellEnvironment shell = ReadLoginShellEnvironment(false, m_options);
    ASSERT_TRUE(shell.ok) << shell.error;
    struct Expect {
        const char* name;
        std::string value;
    };
    const Expect expected[] = {
        {"FROM_PROFILE", "profile value"},
        {"HOME", m_home},
        {"USER", "ann"},
        {"LOGNAME", "ann"},
        {"SHELL", "/bin/bash"},
        {"TERM", "dumb"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        const std::string* value = Value(shell.variables, e.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, e.value);
    }
    // The system's profile may add to PATH as well; the user's .bashrc put its own first.
    ASSERT_NE(Value(shell.variables, "PATH"), nullptr);
    EXPECT_EQ(Value(shell.variables, "PATH")->rfind(m_home + "/.local/bin:", 0), 0u);
    EXPECT_EQ(Value(shell.variables, "INTERACTIVE"), nullptr);
    EXPECT_EQ(Value(shell.variables, "MORLA_LEAKED_INTO_SHELL"), nullptr);
    EXPECT_EQ(shell.withoutEquals, 0u) << "the greeting stays out of the environment";

    const LoginShellEnvironment interactive = ReadLoginShellEnvironment(true, m_options);
    ASSERT_TRUE(interactive.ok) << interactive.error;
    ASSERT_NE(Value(interactive.variables, "INTERACTIVE"), nullptr);
    EXPECT_EQ(*Value(interactive.variables, "INTERACTIVE"), "yes");
}

// What the shell is started with, seen by a shell that prints it at once: these six and
// nothing else (the shell itself adds PWD).
TEST_F(LoginShell, TheShellStartsWithOnlyTheSixVariables)
{
    ScopedEnv leak("MORLA_LEAKED_INTO_SHELL", std::string("yes"));
    m_options.shell = FakeShell("printer", "exec /usr/bin/env -0 >&3\n");
    const LoginShellEnvironment shell = ReadLoginShellEnvironment(false, m_options);
    ASSERT_TRUE(shell.ok) << shell.error;
    EnvPairs seen;
    for (const auto& pair : shell.variables) {
        if (pair.first != "PWD")
            seen.push_back(pair);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (EnvPairs{{"HOME", m_home},
                              {"LOGNAME", "ann"},
                              {"PATH", "/usr/bin:/bin"},
                              {"SHELL", *m_options.shell},
                              {"TERM", "dumb"},
                              {"USER", "ann"}}));
}

TEST_F(LoginShell, TheContextIsLabelledAsRunningTheStartupFiles)
{
    EnvContextSources sources;
    sources.login = m_options;
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({RegValue::Text("LANG", "C.UTF-8")});
    EnvContextSpec spec;
    spec.kind = ENV_CONTEXT_LOGIN;
    const EnvTree tree = ReadContextTree(spec, hive.Options(), sources);
    EXPECT_TRUE(tree.user.opened);
    EXPECT_EQ(tree.contextId, "login");
    EXPECT_EQ(tree.contextLabel, "Login shell (/bin/bash -l): runs your startup files");
    ASSERT_EQ(tree.system.variables.size(), 1u);
    const EnvVariable* path = nullptr;
    for (const EnvVariable& variable : tree.user.variables)
        path = variable.name == "PATH" ? &variable : path;
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->kind, ENV_KIND_MULTI);
    EXPECT_EQ(path->entries.front().text, wxString(m_home + "/.local/bin"));
}

TEST_F(LoginShell, ShellsThatCannotBeUsedOrMisbehaveGiveAMessageAndNothingElse)
{
    struct Case {
        const char* what;
        std::string shell;
        const char* message;
        std::chrono::milliseconds timeout;
        size_t outputLimit;
    };
    const std::chrono::milliseconds normal(10000);
    const Case cases[] = {
        {"a relative name", "bash", "not an absolute path", normal, 4u << 20},
        {"a missing file", "/nonexistent/morla-shell", "cannot be found", normal, 4u << 20},
        {"a file that is not executable", FakeShell("plain", "exit 0\n", 0644),
         "not an executable file", normal, 4u << 20},
        {"a directory", m_home, "not an executable file", normal, 4u << 20},
        {"startup files that fail",
         FakeShell("fails", "echo 'profile: line 3: oops' >&2\nexit 3\n"),
         "ended with status 3 without printing its environment. It said: profile: line 3: oops",
         normal, 4u << 20},
        {"a shell that prints nothing", FakeShell("quiet", "exit 0\n"), "printed no environment",
         normal, 4u << 20},
        {"a shell that never ends", FakeShell("hangs", "sleep 100 & wait\n"),
         "did not end within 300 ms and was stopped", std::chrono::milliseconds(300), 4u << 20},
        {"a shell that prints without end", FakeShell("floods", "exec /usr/bin/yes >&3\n"),
         "printed more than 65536 bytes and was stopped", normal, 65536},
        {"a shell killed by a signal", FakeShell("killed", "kill -9 $$\n"), "was ended by signal 9",
         normal, 4u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoginShellOptions options = m_options;
        options.shell = c.shell;
        options.limits.timeout = c.timeout;
        options.limits.outputLimit = c.outputLimit;
        const Clock::time_point start = Clock::now();
        const LoginShellEnvironment shell = ReadLoginShellEnvironment(false, options);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(shell.ok);
        EXPECT_TRUE(shell.variables.empty());
        EXPECT_NE(shell.error.find(c.message), wxString::npos) << shell.error;
    }
}

// A program the startup files leave running with the output open does not hold the read up:
// what was printed when the shell ended is the environment.
TEST_F(LoginShell, AProgramLeftRunningDoesNotHoldTheReadUp)
{
    m_options.shell = FakeShell("leaves", "sleep 100 >&3 &\nprintf 'A=1\\0B=2\\0' >&3\nexit 0\n");
    const Clock::time_point start = Clock::now();
    const LoginShellEnvironment shell = ReadLoginShellEnvironment(false, m_options);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    ASSERT_TRUE(shell.ok) << shell.error;
    ASSERT_EQ(shell.variables.size(), 2u);
    EXPECT_EQ(shell.variables[1], (std::pair<std::string, std::string>("B", "2")));
}

} // namespace
