#include "platform/BoundedCommand.h"
#include "platform/ErrorText.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

class Pipe {
public:
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_read = fds[0];
        // Above the descriptors the child's are placed on, so that placing one never
        // overwrites another before it was copied.
        m_write = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
        ::close(fds[1]);
    }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool Ok() const { return m_read >= 0 && m_write >= 0; }
    int Read() const { return m_read; }
    int Write() const { return m_write; }
    void CloseRead() { Close(m_read); }
    void CloseWrite() { Close(m_write); }

private:
    static void Close(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int m_read = -1;
    int m_write = -1;
};

std::vector<char*> CStrings(const std::vector<std::string>& texts)
{
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (const std::string& text : texts)
        out.push_back(const_cast<char*>(text.c_str()));
    out.push_back(nullptr);
    return out;
}

// Reads what is there from fd into buffer, keeping at most limit bytes (keepEnd: the last ones).
// False at the end of the stream or on an error.
bool Drain(int fd, std::string& buffer, size_t limit, bool keepEnd, bool& overflow)
{
    char chunk[65536];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0)
        return errno == EINTR || errno == EAGAIN;
    if (n == 0)
        return false;
    buffer.append(chunk, static_cast<size_t>(n));
    if (buffer.size() > limit) {
        overflow = true;
        if (keepEnd)
            buffer.erase(0, buffer.size() - limit);
        else
            buffer.resize(limit);
    }
    return true;
}

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000));
}

void Record(int status, BoundedCommandResult& result)
{
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

} // namespace

BoundedCommandResult RunBoundedCommand(const std::string& program,
                                       const std::vector<std::string>& argv,
                                       const std::vector<std::string>& env,
                                       const BoundedCommandLimits& limits)
{
    BoundedCommandResult result;
    Pipe out, err;
    if (!out.Ok() || !err.Ok()) {
        result.startError = ErrnoText(errno);
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const int outputFd = std::max(limits.outputDescriptor, int(STDOUT_FILENO));
    posix_spawn_file_actions_adddup2(&actions, out.Write(), outputFd);
    if (outputFd != STDOUT_FILENO)
        posix_spawn_file_actions_adddup2(&actions, err.Write(), STDOUT_FILENO);
    if (outputFd != STDERR_FILENO)
        posix_spawn_file_actions_adddup2(&actions, err.Write(), STDERR_FILENO);
    // Nothing of ours (sockets, the lock file, the display) reaches the user's programs.
    posix_spawn_file_actions_addclosefrom_np(&actions, std::max(outputFd, int(STDERR_FILENO)) + 1);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // A session of its own: no terminal of ours to take over, and one process group to end.
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args = CStrings(argv);
    std::vector<char*> envp = CStrings(env);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    out.CloseWrite();
    err.CloseWrite();
    if (spawned != 0) {
        result.startError = ErrnoText(spawned);
        return result;
    }
    result.started = true;

    const Clock::time_point deadline = Clock::now() + limits.timeout;
    bool outOpen = true, errOpen = true, exited = false;
    bool errOverflow = false;
    while (!result.outputTooLong) {
        if (Clock::now() >= deadline) {
            result.timedOut = true;
            break;
        }
        pollfd fds[2];
        nfds_t count = 0;
        if (outOpen)
            fds[count++] = {out.Read(), POLLIN, 0};
        if (errOpen)
            fds[count++] = {err.Read(), POLLIN, 0};
        // Once it has ended, only what is already written is taken: a program it left running
        // may hold the streams open.
        const int wait = exited ? 0 : std::min(MillisecondsLeft(deadline), 50);
        const int ready = ::poll(fds, count, wait);
        if (ready < 0 && errno != EINTR)
            break;
        for (nfds_t i = 0; ready > 0 && i < count; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (fds[i].fd == out.Read()) {
                outOpen = Drain(out.Read(), result.output, limits.outputLimit, false,
                                result.outputTooLong);
            } else {
                errOpen = Drain(err.Read(), result.errors, limits.errorLimit, true, errOverflow);
            }
        }
        if (exited && ready <= 0)
            break;
        if (!exited) {
            // Not reaped yet, so that its number stays its own until the group has been ended.
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 &&
                errno != EINTR)
                break;
            exited = info.si_pid == pid;
        }
    }

    // Ended with whatever it started, however it went, while the leader is not yet reaped: its
    // number cannot name anything else.
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (exited || (!result.timedOut && !result.outputTooLong))
        Record(status, result);
    return result;
}
