// The login shell context: a home whose startup files export known values, the environment the
// shell starts with, and shells that fail, hang, print without end or leave programs behind,
// in whatever session: all that is ended with the read.
#include "core/contexts/EnvContextReader.h"
#include "core/contexts/LoginShellEnv.h"
#include "support/ChildProcess.h"
#include "support/EnvTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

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

    // Executable, but exec fails: its "#!" names no program.
    std::string BadInterpreter()
    {
        const std::string path = m_tmp.MakeFile("bad-interpreter", "#!/nonexistent/sh\nexit 0\n");
        ::chmod(path.c_str(), 0755);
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
    EXPECT_EQ(shell.leftOut, 0u) << "the greeting stays out of the environment";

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
    EnvContextPick pick;
    pick.kind = ENV_CONTEXT_LOGIN;
    const EnvTree tree = ReadContextTree(pick, hive.Options(), sources);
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
        {"a script whose interpreter is missing", BadInterpreter(), "cannot be started:", normal,
         4u << 20},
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

// Startup files that leave daemons behind in sessions of their own, as `eval $(ssh-agent -s)`
// or `setsid cmd &` do. Each daemon writes its number to a file before the startup files go
// on; the .profile of each case starts them, then ends, hangs or prints without end.
class LeftBehind : public LoginShell {
protected:
    void SetUp() override
    {
        LoginShell::SetUp();
        m_options.shell = "/bin/sh";
        // Like ssh-agent -s: a daemon in a session of its own, and the lines that tell the
        // shell where it is; the agent itself ends at once.
        FakeShell("fake-agent", Daemon("$HOME/agent.pid") +
                                    "echo \"FAKE_AGENT_PID=$(cat \"$HOME/agent.pid\"); "
                                    "export FAKE_AGENT_PID;\"\n");
    }

    // Shell lines that start a daemon in a session of its own and wait until it wrote its
    // number to file.
    static std::string Daemon(const std::string& file)
    {
        return "setsid sh -c 'echo $$ >\"$1.tmp\" && mv \"$1.tmp\" \"$1\"; exec sleep 100' sh \"" +
               file +
               "\" </dev/null >/dev/null 2>&1 &\n"
               "while [ ! -s \"" +
               file + "\" ]; do sleep 0.02; done\n";
    }

    // Starts a daemon of each kind: one in a session of its own, one whose parent ends at once
    // (a double fork), the fake agent, and the real ssh-agent when there is one.
    std::string StartDaemons() const
    {
        return Daemon("$HOME/setsid.pid") + "( " + Daemon("$HOME/orphan.pid") + ")\n" +
               "eval \"$(" + m_tmp.Path("fake-agent") + ")\"\n" +
               "if [ -x /usr/bin/ssh-agent ]; then\n"
               "  eval \"$(/usr/bin/ssh-agent -s)\" >/dev/null && "
               "echo \"$SSH_AGENT_PID\" >\"$HOME/ssh-agent.pid\"\n"
               "fi\n";
    }

    // The numbers the daemons wrote.
    std::vector<pid_t> Daemons() const
    {
        std::vector<pid_t> pids;
        for (const char* name : {"setsid.pid", "orphan.pid", "agent.pid", "ssh-agent.pid"}) {
            std::istringstream text(testsupport::ReadFile(m_home + "/" + name));
            long pid = 0;
            if (text >> pid && pid > 1)
                pids.push_back(static_cast<pid_t>(pid));
        }
        return pids;
    }

    // Running, not a zombie (which has no command line).
    static bool Running(pid_t pid)
    {
        return ::kill(pid, 0) == 0 &&
               !testsupport::ReadFile("/proc/" + std::to_string(pid) + "/cmdline").empty();
    }

    void ExpectAllGone(size_t expected)
    {
        const std::vector<pid_t> pids = Daemons();
        EXPECT_EQ(pids.size(), expected) << "daemons that wrote their number";
        for (pid_t pid : pids) {
            EXPECT_FALSE(Running(pid)) << "process " << pid << " was left running";
            ::kill(pid, SIGKILL); // whatever a failing run left behind
        }
    }

    size_t Expected() const { return ::access("/usr/bin/ssh-agent", X_OK) == 0 ? 4u : 3u; }
};

TEST_F(LeftBehind, WhatTheStartupFilesStartedEndsWithTheRead)
{
    struct Case {
        const char* what;
        const char* then; // what .profile does after starting the daemons
        std::chrono::milliseconds timeout;
        size_t outputLimit;
        const char* message; // nullptr: read
    };
    // A program of this process's own, started another way: the reads leave it alone.
    testsupport::ChildProcess ours({"/bin/sleep", "100"});
    ASSERT_TRUE(ours.Started());
    const Case cases[] = {
        {"startup files that end", "", std::chrono::milliseconds(10000), 4u << 20, nullptr},
        {"startup files that hang", "sleep 100\n", std::chrono::milliseconds(3000), 4u << 20,
         "did not end within"},
        {"startup files that print without end", "exec /usr/bin/yes >&3\n",
         std::chrono::milliseconds(10000), 65536, "printed more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"setsid.pid", "orphan.pid", "agent.pid", "ssh-agent.pid"})
            ::unlink((m_home + "/" + name).c_str());
        m_tmp.MakeFile("home/.profile", StartDaemons() + c.then);
        LoginShellOptions options = m_options;
        options.limits.timeout = c.timeout;
        options.limits.outputLimit = c.outputLimit;
        const Clock::time_point start = Clock::now();
        const LoginShellEnvironment shell = ReadLoginShellEnvironment(false, options);
        EXPECT_LT(Clock::now() - start, c.timeout + std::chrono::seconds(5));
        if (c.message) {
            EXPECT_FALSE(shell.ok);
            EXPECT_NE(shell.error.find(c.message), wxString::npos) << shell.error;
        } else {
            ASSERT_TRUE(shell.ok) << shell.error;
            ASSERT_NE(Value(shell.variables, "FAKE_AGENT_PID"), nullptr);
        }
        ExpectAllGone(Expected());
    }
    EXPECT_TRUE(Running(ours.Pid())) << "a program not started by the login shell was ended";
    int subreaper = -1;
    ASSERT_EQ(::prctl(PR_GET_CHILD_SUBREAPER, &subreaper, 0, 0, 0), 0);
    EXPECT_EQ(subreaper, 0) << "this process itself became a subreaper";
}

// Reading again (as Reload does) leaves nothing either: the daemons of each read are gone.
TEST_F(LeftBehind, ReadingAgainLeavesNoMoreDaemons)
{
    m_tmp.MakeFile("home/.profile", StartDaemons());
    std::vector<pid_t> seen;
    for (int read = 0; read < 3; ++read) {
        for (const char* name : {"setsid.pid", "orphan.pid", "agent.pid", "ssh-agent.pid"})
            ::unlink((m_home + "/" + name).c_str());
        ASSERT_TRUE(ReadLoginShellEnvironment(false, m_options).ok);
        for (pid_t pid : Daemons())
            seen.push_back(pid);
    }
    ASSERT_EQ(seen.size(), 3 * Expected());
    size_t running = 0;
    for (pid_t pid : seen) {
        running += Running(pid) ? 1u : 0u;
        ::kill(pid, SIGKILL);
    }
    EXPECT_EQ(running, 0u);
}

// A read that is cancelled from another thread ends promptly, and takes its daemons with it.
TEST_F(LeftBehind, ACancelledReadEndsAtOnceWithWhatItStarted)
{
    m_tmp.MakeFile("home/.profile", StartDaemons() + "sleep 100\n");
    std::atomic<bool> cancel{false};
    m_options.limits.cancel = &cancel;
    std::thread canceller([&] {
        // Once the daemons are up (the agent is the last of the fake ones).
        for (int i = 0; i < 500 && Daemons().size() < Expected(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cancel = true;
    });
    const Clock::time_point start = Clock::now();
    const LoginShellEnvironment shell = ReadLoginShellEnvironment(false, m_options);
    const Clock::duration took = Clock::now() - start;
    canceller.join();
    EXPECT_LT(took, std::chrono::seconds(9)) << "the 10 s limit ended it, not the cancel";
    EXPECT_FALSE(shell.ok);
    EXPECT_NE(shell.error.find("cancelled"), wxString::npos) << shell.error;
    ExpectAllGone(Expected());
}

} // namespace
