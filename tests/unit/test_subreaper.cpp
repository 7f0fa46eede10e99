// Finding a process's children in /proc, whatever their names hold, and ending a whole tree
// below a subreaper, however deep and however its middle generations went.
#include "platform/Subreaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child that names itself `name` (as its own command name) and waits to be killed; its end
// of pipe `ready` says when the name is set.
pid_t NamedChild(const char* name)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_NAME, name, 0, 0, 0);
        (void)!::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    return pid;
}

bool Running(pid_t pid)
{
    char state = 0;
    std::string line;
    if (FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
        char buffer[512] = {};
        line.assign(buffer, std::fread(buffer, 1, sizeof buffer - 1, stat));
        std::fclose(stat);
    }
    const size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size())
        state = line[close + 2];
    return state != 0 && state != 'Z';
}

TEST(Subreaper, ChildrenAreFoundWhateverTheirNamesHold)
{
    // Names that would end a naive reading of /proc/N/stat early.
    const char* names[] = {"plain", "a) 1 (b", ") S 1 ", "two words"};
    std::vector<pid_t> children;
    for (const char* name : names) {
        children.push_back(NamedChild(name));
        ASSERT_GT(children.back(), 0);
    }
    pid_t found[64];
    const size_t count = ListChildProcesses(::getpid(), found, 64);
    for (pid_t child : children) {
        EXPECT_NE(std::find(found, found + std::min<size_t>(count, 64), child),
                  found + std::min<size_t>(count, 64))
            << "child " << child << " not found";
    }
    // Capacity short of the count: the count is still told, and nothing is written past it.
    pid_t one[2] = {0, -7};
    EXPECT_EQ(ListChildProcesses(::getpid(), one, 1), count);
    EXPECT_EQ(one[1], -7);
    // One that is not anybody's parent has none.
    EXPECT_EQ(ListChildProcesses(children.front(), found, 64), 0u);
    for (pid_t child : children) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}

// A subreaper (a forked child here) with a chain of three generations below it, whose middle
// one has ended: everything is killed and reaped, and then it has no child left.
TEST(Subreaper, EveryDescendantIsEndedAndReaped)
{
    int toReaper[2], toTest[2];
    ASSERT_EQ(::pipe(toReaper), 0);
    ASSERT_EQ(::pipe(toTest), 0);
    const pid_t reaper = ::fork();
    ASSERT_GE(reaper, 0);
    if (reaper == 0) {
        ::close(toTest[0]);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
        const pid_t middle = ::fork();
        if (middle == 0) {
            // Its child starts a grandchild and both stay; the middle one itself ends at once.
            if (::fork() == 0) {
                const pid_t deepest = ::fork();
                if (deepest == 0) {
                    for (;;)
                        ::pause();
                }
                const pid_t pids[2] = {::getpid(), deepest};
                (void)!::write(toReaper[1], pids, sizeof pids);
                for (;;)
                    ::pause();
            }
            ::_exit(0);
        }
        ::close(toReaper[1]);
        ::waitpid(middle, nullptr, 0);
        pid_t pids[2];
        if (::read(toReaper[0], pids, sizeof pids) != static_cast<ssize_t>(sizeof pids))
            ::_exit(2);
        (void)!::write(toTest[1], pids, sizeof pids);
        EndEveryDescendant();
        const bool none = ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
        ::_exit(none ? 0 : 1);
    }
    ::close(toReaper[0]);
    ::close(toReaper[1]);
    ::close(toTest[1]);
    pid_t pids[2] = {0, 0};
    ASSERT_EQ(::read(toTest[0], pids, sizeof pids), static_cast<ssize_t>(sizeof pids));
    ::close(toTest[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(reaper, &status, 0), reaper);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "children were left";
    for (pid_t pid : pids) {
        EXPECT_FALSE(Running(pid)) << "process " << pid << " was left running";
        ::kill(pid, SIGKILL);
    }
}

} // namespace
