// Debugger detection: the status file's TracerPid line, and real processes with and without
// a tracer.
#include "platform/Debugger.h"

#include <gtest/gtest.h>

#include <sstream>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct StatusCase {
    const char* what;
    const char* text;
    bool traced;
};

const StatusCase kStatusCases[] = {
    {"no tracer", "Name:\tmorla\nState:\tS (sleeping)\nTracerPid:\t0\nUid:\t1000\n", false},
    {"traced by 4711", "Name:\tmorla\nTracerPid:\t4711\nUid:\t1000\n", true},
    {"tracer on the last line, no newline", "Name:\tmorla\nTracerPid:\t12", true},
    {"no TracerPid line", "Name:\tmorla\nPPid:\t1\n", false},
    {"empty file", "", false},
    {"value not a number", "TracerPid:\tx\n", false},
    // Only the line's key counts, not a line that merely mentions it.
    {"key inside another line", "Name:\tTracerPid: 99\nTracerPid:\t0\n", false},
};

TEST(Debugger, StatusTextDecides)
{
    for (const StatusCase& c : kStatusCases) {
        std::istringstream in(c.text);
        EXPECT_EQ(StatusShowsTracer(in), c.traced) << c.what;
    }
}

// Runs IsDebuggerPresent() in a child process, traced by this one when asked; returns the
// child's answer, or -1 when it could not be asked.
int AnswerOfChild(bool traced)
{
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(2);
        _exit(IsDebuggerPresent() ? 1 : 0);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status) <= 1 ? WEXITSTATUS(status) : -1;
}

TEST(Debugger, SeesARealTracer)
{
    // An untraced child, whatever runs this test (a debugger's tracing is not inherited).
    EXPECT_EQ(AnswerOfChild(false), 0);
    const int traced = AnswerOfChild(true);
    if (traced < 0)
        GTEST_SKIP() << "this machine does not let a process be traced";
    EXPECT_EQ(traced, 1);
}

} // namespace
