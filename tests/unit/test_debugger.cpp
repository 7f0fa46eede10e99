// Debugger detection from the process status.
#include "platform/Debugger.h"

#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct StatusCase {
    const char* status;
    long tracer;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(c.status));
}

class TracerPidTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(TracerPidTest, ReadsTheTracerLine)
{
    EXPECT_EQ(TracerPidFromStatus(GetParam().status), GetParam().tracer) << GetParam().status;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TracerPidTest,
    ::testing::Values(
        StatusCase{"Name:\tmorla\nState:\tS (sleeping)\nTracerPid:\t0\nUid:\t1000\n", 0},
        StatusCase{"Name:\tmorla\nTracerPid:\t4711\nUid:\t1000\n", 4711},
        // The last line need not end with a line break.
        StatusCase{"Name:\tmorla\nTracerPid:\t12", 12},
        // No tracer line, a damaged one, or a name that only begins like it: no debugger.
        StatusCase{"Name:\tmorla\nUid:\t1000\n", 0}, StatusCase{"TracerPid:\tnone\n", 0},
        StatusCase{"TracerPid:\t-3\n", 0}, StatusCase{"XTracerPid:\t99\nTracerPid:\t0\n", 0},
        StatusCase{"", 0}));

TEST(IsDebuggerPresent, NoWhenNothingTracesTheProcess)
{
    EXPECT_FALSE(IsDebuggerPresent());
}

TEST(IsDebuggerPresent, YesInAProcessThatIsTraced)
{
    // The child asks to be traced by this process and reports what the test sees.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(3);
        _exit(IsDebuggerPresent() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "tracing is not permitted here";
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
