#include "platform/Subreaper.h"

#include <cerrno>
#include <csignal>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Past it the descendants are left to the next subreaper up: only a tree that cannot be seen
// (no /proc) or that forks faster than it is killed takes that long.
constexpr long kGiveUpAfterMs = 5000;

long NowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool ParseNumber(const char* text, long& value)
{
    value = 0;
    if (*text < '0' || *text > '9')
        return false;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > 1L << 40)
            return false;
    }
    return true;
}

// "/proc/" + name + "/stat" into path (of size bytes); false when it does not fit.
bool StatPath(const char* name, char* path, size_t size)
{
    const char prefix[] = "/proc/";
    const char suffix[] = "/stat";
    size_t at = 0;
    for (const char* p = prefix; *p; ++p)
        path[at++] = *p;
    for (const char* p = name; *p; ++p) {
        if (at + sizeof suffix >= size)
            return false;
        path[at++] = *p;
    }
    for (const char* p = suffix; *p; ++p)
        path[at++] = *p;
    path[at] = '\0';
    return true;
}

// The parent's number from a /proc/N/stat line: "N (name) S PPID ...". The name may hold
// anything, ")" and spaces included, so the last ")" ends it.
bool ParentInStat(const char* line, size_t length, long& parent)
{
    size_t close = length;
    for (size_t i = length; i-- > 0;) {
        if (line[i] == ')') {
            close = i;
            break;
        }
    }
    // ") S " then the number.
    if (close == length || close + 4 >= length || line[close + 1] != ' ' || line[close + 3] != ' ')
        return false;
    return ParseNumber(line + close + 4, parent);
}

bool ParentOf(const char* name, long& parent)
{
    char path[64];
    if (!StatPath(name, path, sizeof path))
        return false;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char line[512];
    ssize_t n;
    do {
        n = ::read(fd, line, sizeof line - 1);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0)
        return false;
    line[n] = '\0';
    return ParentInStat(line, static_cast<size_t>(n), parent);
}

} // namespace

size_t ListChildProcesses(pid_t parent, pid_t* pids, size_t capacity)
{
    const int dir = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    size_t found = 0;
    alignas(dirent64) char buffer[8192];
    for (;;) {
        const ssize_t n = ::getdents64(dir, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            long number = 0, itsParent = 0;
            if (!ParseNumber(entry->d_name, number) || !ParentOf(entry->d_name, itsParent) ||
                itsParent != parent)
                continue;
            if (found < capacity)
                pids[found] = static_cast<pid_t>(number);
            ++found;
        }
    }
    ::close(dir);
    return found;
}

void EndEveryDescendant()
{
    const pid_t self = ::getpid();
    const long giveUp = NowMs() + kGiveUpAfterMs;
    while (NowMs() < giveUp) {
        pid_t children[256];
        const size_t found = ListChildProcesses(self, children, sizeof children / sizeof *children);
        const size_t listed = found < 256 ? found : 256;
        // Each is a child not yet reaped: its number is still its own.
        size_t killed = 0;
        for (size_t i = 0; i < listed; ++i)
            killed += ::kill(children[i], SIGKILL) == 0 ? 1u : 0u;
        int status = 0;
        if (listed == 0) {
            // None seen: none left, or one became a child after the list was read.
            const pid_t reaped = ::waitpid(-1, &status, WNOHANG);
            if (reaped < 0 && errno == ECHILD)
                return;
            if (reaped == 0) {
                const timespec pause{0, 1000000};
                ::nanosleep(&pause, nullptr);
            }
            continue;
        }
        // Only children that took another user's identity (a set-user-ID program) refuse
        // the signal: those cannot be ended from here, and waiting for them could last.
        if (killed == 0)
            return;
        // One of those killed ends soon; then whatever else has ended is taken as well.
        while (::waitpid(-1, &status, 0) < 0 && errno == EINTR) {
        }
        while (::waitpid(-1, &status, WNOHANG) > 0) {
        }
    }
}
