#include "platform/BoundedCommand.h"

#include "platform/ErrorText.h"
#include "platform/Subreaper.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The run's descriptors are kept from here up, above those the program's are placed on, so
// that placing one never overwrites another before it was copied.
constexpr int kFirstKeptFd = 10;
// How long the child below which the program runs may take to end what it left, before it is
// killed itself (then what is left goes to the next subreaper up, as without it).
constexpr int kCleanupWaitMs = 2000;

class Pipe {
public:
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_read = Raise(fds[0]);
        m_write = Raise(fds[1]);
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
    static int Raise(int fd)
    {
        const int raised = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstKeptFd);
        ::close(fd);
        return raised;
    }
    static void Close(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int m_read = -1;
    int m_write = -1;
};

// What the child below which the program runs tells this process, once.
struct Report {
    int what;
    int value; // the exit status, the signal or the errno
};
enum : int { REPORT_EXITED = 1, REPORT_SIGNALLED, REPORT_EXEC_FAILED, REPORT_SETUP_FAILED };

// Everything that child needs, made before it is forked: from then on it may not allocate.
struct ChildPlan {
    const char* program;
    char* const* argv;
    char* const* envp;
    int outputFd;
    int outWrite;
    int errWrite;
    int reportWrite;
    int controlRead;
};

// Set by a termination signal sent to that child itself: it ends the run.
volatile sig_atomic_t g_stopRequested = 0;

extern "C" void WakeOnChild(int)
{
}
extern "C" void StopOnSignal(int)
{
    g_stopRequested = 1;
}

void SetHandler(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// The forked child inherits this program's handlers, which must not run there.
void DefaultSignals()
{
    for (int signal = 1; signal < NSIG; ++signal)
        SetHandler(signal, SIG_DFL);
}

void WriteReport(int fd, int what, int value)
{
    const Report report{what, value};
    while (::write(fd, &report, sizeof report) < 0 && errno == EINTR) {
    }
}

void OntoDevNull(int target, int flags)
{
    const int fd = ::open("/dev/null", flags | O_CLOEXEC);
    if (fd < 0)
        return;
    if (fd != target) {
        ::dup2(fd, target);
        ::close(fd);
    } else {
        ::fcntl(fd, F_SETFD, 0);
    }
}

// Closes every descriptor from 3 up but those in keep (ascending, each from 3 up).
void CloseAllBut(const int* keep, size_t count)
{
    unsigned from = 3;
    for (size_t i = 0; i <= count; ++i) {
        const unsigned to = i < count ? static_cast<unsigned>(keep[i]) : ~0U;
        if (to > from && ::close_range(from, to - 1, 0) != 0) {
            for (unsigned fd = from; fd < to && fd < 65536; ++fd)
                ::close(static_cast<int>(fd));
        }
        if (i < count)
            from = to + 1;
    }
}

// The program itself, in the grandchild: a session of its own, its streams placed, then exec.
[[noreturn]] void ExecProgram(const ChildPlan& plan, int execErrorWrite)
{
    DefaultSignals();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setsid();
    OntoDevNull(STDIN_FILENO, O_RDONLY);
    ::dup2(plan.outWrite, plan.outputFd);
    if (plan.outputFd != STDOUT_FILENO)
        ::dup2(plan.errWrite, STDOUT_FILENO);
    if (plan.outputFd != STDERR_FILENO)
        ::dup2(plan.errWrite, STDERR_FILENO);
    // Every other descriptor it holds closes on exec.
    ::execve(plan.program, plan.argv, plan.envp);
    const int error = errno;
    while (::write(execErrorWrite, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// The child below which the program runs. It is a subreaper, so that everything the program
// starts ends up below it however it detaches; it says how the program ended, and when the run
// is over (the program ended, this process closed the control pipe or went away, or a
// termination signal came) it kills and reaps everything below it. Async-signal-safe calls only.
[[noreturn]] void RunBelowSubreaper(const ChildPlan& plan)
{
    DefaultSignals();
    SetHandler(SIGPIPE, SIG_IGN); // the report must not kill it when this process is gone
    SetHandler(SIGCHLD, WakeOnChild);
    sigset_t blocked, waiting;
    sigemptyset(&blocked);
    sigemptyset(&waiting);
    sigaddset(&blocked, SIGCHLD);
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SetHandler(signal, StopOnSignal);
        sigaddset(&blocked, signal);
    }
    // Those signals come only while it waits, so that none is missed between look and wait.
    ::sigprocmask(SIG_SETMASK, &blocked, nullptr);

    // Nothing of this process's stays open in it: not its terminal, not another run's pipes.
    OntoDevNull(STDIN_FILENO, O_RDONLY);
    OntoDevNull(STDOUT_FILENO, O_WRONLY);
    OntoDevNull(STDERR_FILENO, O_WRONLY);
    int keep[] = {plan.outWrite, plan.errWrite, plan.reportWrite, plan.controlRead};
    std::sort(std::begin(keep), std::end(keep));
    CloseAllBut(keep, sizeof keep / sizeof *keep);

    int execError[2];
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0 || ::pipe2(execError, O_CLOEXEC) != 0) {
        WriteReport(plan.reportWrite, REPORT_SETUP_FAILED, errno);
        ::_exit(1);
    }
    const pid_t program = ::fork();
    if (program < 0) {
        WriteReport(plan.reportWrite, REPORT_SETUP_FAILED, errno);
        ::_exit(1);
    }
    if (program == 0) {
        ::close(execError[0]);
        ExecProgram(plan, execError[1]);
    }
    ::close(execError[1]);
    ::close(plan.outWrite);
    ::close(plan.errWrite);
    int error = 0;
    ssize_t n;
    do {
        n = ::read(execError[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(execError[0]);
    if (n == static_cast<ssize_t>(sizeof error)) {
        WriteReport(plan.reportWrite, REPORT_EXEC_FAILED, error);
        EndEveryDescendant();
        ::_exit(0);
    }

    for (bool over = false; !over && !g_stopRequested;) {
        // Orphans that ended are reaped as they go; the program is left unreaped, so that its
        // number (its process group's) stays its own until the end.
        for (;;) {
            siginfo_t info{};
            if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
                if (errno == EINTR)
                    continue;
                over = true;
                break;
            }
            if (info.si_pid == 0)
                break;
            if (info.si_pid == program) {
                WriteReport(plan.reportWrite,
                            info.si_code == CLD_EXITED ? REPORT_EXITED : REPORT_SIGNALLED,
                            info.si_status);
                over = true;
                break;
            }
            ::waitpid(info.si_pid, nullptr, 0);
        }
        if (over || g_stopRequested)
            break;
        pollfd control{plan.controlRead, POLLIN, 0};
        if (::ppoll(&control, 1, nullptr, &waiting) > 0)
            break; // a word or the end of the pipe: either way the run is over
    }
    ::kill(-program, SIGKILL);
    EndEveryDescendant();
    ::_exit(0);
}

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

// Takes the child's report into result; false when there was none to read (it went without).
bool TakeReport(int fd, BoundedCommandResult& result, bool& exited, bool& startFailed)
{
    Report report{};
    ssize_t n;
    do {
        n = ::read(fd, &report, sizeof report);
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof report))
        return false;
    switch (report.what) {
    case REPORT_EXITED:
        exited = result.exited = true;
        result.exitStatus = report.value;
        break;
    case REPORT_SIGNALLED:
        exited = true;
        result.signal = report.value;
        break;
    default:
        startFailed = true;
        result.started = false;
        result.startError = ErrnoText(report.value);
        break;
    }
    return true;
}

// Waits for the child to have ended what was left below it (its report pipe closes when it
// ends), at most kCleanupWaitMs; then it is reaped, killed first if it is still at work.
int ReapChild(pid_t pid, int reportRead)
{
    const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(kCleanupWaitMs);
    for (bool open = reportRead >= 0; open && Clock::now() < giveUp;) {
        pollfd fd{reportRead, POLLIN, 0};
        const int ready = ::poll(&fd, 1, std::min(MillisecondsLeft(giveUp), 100));
        if (ready > 0) {
            char rest[64];
            open = ::read(reportRead, rest, sizeof rest) > 0;
        }
    }
    int status = 0;
    pid_t reaped;
    do {
        reaped = ::waitpid(pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return status;
}

} // namespace

BoundedCommandResult RunBoundedCommand(const std::string& program,
                                       const std::vector<std::string>& argv,
                                       const std::vector<std::string>& env,
                                       const BoundedCommandLimits& limits)
{
    BoundedCommandResult result;
    Pipe out, err, report, control;
    if (!out.Ok() || !err.Ok() || !report.Ok() || !control.Ok()) {
        result.startError = ErrnoText(errno);
        return result;
    }

    std::vector<char*> args = CStrings(argv);
    std::vector<char*> envp = CStrings(env);
    ChildPlan plan{};
    plan.program = program.c_str();
    plan.argv = args.data();
    plan.envp = envp.data();
    plan.outputFd = std::max(limits.outputDescriptor, int(STDOUT_FILENO));
    plan.outWrite = out.Write();
    plan.errWrite = err.Write();
    plan.reportWrite = report.Write();
    plan.controlRead = control.Read();
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.startError = ErrnoText(errno);
        return result;
    }
    if (pid == 0)
        RunBelowSubreaper(plan);
    out.CloseWrite();
    err.CloseWrite();
    report.CloseWrite();
    control.CloseRead();
    result.started = true;

    const Clock::time_point deadline = Clock::now() + limits.timeout;
    bool outOpen = true, errOpen = true, reportOpen = true;
    bool exited = false, startFailed = false, errOverflow = false;
    while (!result.outputTooLong && !startFailed) {
        if (limits.cancel && limits.cancel->load()) {
            result.cancelled = true;
            break;
        }
        if (Clock::now() >= deadline) {
            result.timedOut = true;
            break;
        }
        pollfd fds[3];
        nfds_t count = 0;
        if (outOpen)
            fds[count++] = {out.Read(), POLLIN, 0};
        if (errOpen)
            fds[count++] = {err.Read(), POLLIN, 0};
        if (reportOpen)
            fds[count++] = {report.Read(), POLLIN, 0};
        // Once it has ended, only what is already written is taken: it wrote all it will
        // before it ended, and what it left running is being ended.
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
            } else if (fds[i].fd == err.Read()) {
                errOpen = Drain(err.Read(), result.errors, limits.errorLimit, true, errOverflow);
            } else {
                reportOpen = TakeReport(report.Read(), result, exited, startFailed);
            }
        }
        if (exited && ready <= 0)
            break;
        // The child went without a word (killed from outside): the run is over.
        if (!reportOpen && !exited)
            break;
    }

    // However it went, the child now ends whatever is left below it, then itself.
    control.CloseWrite();
    const int status = ReapChild(pid, reportOpen ? report.Read() : -1);
    if (!reportOpen && !exited && !startFailed && WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}
