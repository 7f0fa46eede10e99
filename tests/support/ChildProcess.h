// A program the test starts and ends: given arguments and environment, its standard output
// read line by line with a deadline, ended and reaped when the test is done with it.
#pragma once

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace testsupport {

// Spawns a program with its standard output on a pipe, hands that output out line by line through
// a buffer, and kills and reaps the program in End(), at the latest on destruction.
class ChildProcess {
public:
    // env: nullopt keeps the test's own environment.
    ChildProcess(const std::vector<std::string>& argv,
                 const std::optional<std::vector<std::string>>& env = std::nullopt)
    {
        int fds[2];
        // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 puts on
        // its standard output lacks the flag and survives.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_out = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<char*> args = Pointers(argv);
        std::vector<char*> envp = env ? Pointers(*env) : std::vector<char*>();
        // argv[0] is used as a path, with no search through PATH, so argv must not be empty.
        if (::posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, args.data(),
                          env ? envp.data() : environ) != 0)
            m_pid = -1;
        // The write end is closed here too, otherwise reading would never see the end of the
        // output.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
    }
    ~ChildProcess()
    {
        End();
        if (m_out >= 0)
            ::close(m_out);
    }
    // A copy would end the same process and close the same descriptor twice.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // The next line of its output, without the newline; nullopt when none came in time.
    std::optional<std::string>
    ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        // Fixed once, so output that trickles in without a newline can't extend the wait.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Looks in the buffer before waiting: after a chunk "a\nb\nc" two calls return "a" and
            // "b" without reading, and "c" waits for its newline.
            const size_t newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || m_out < 0)
                return std::nullopt;
            pollfd fd{m_out, POLLIN, 0};
            // A timeout or an interrupting signal goes round again, and the deadline decides.
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                return std::nullopt;
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    void End()
    {
        // Makes a second call harmless, such as the destructor's after an explicit End().
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Once reaped, the number may be given to another process, so it must not be signalled
        // again.
        m_pid = -1;
    }

private:
    // The pointers lead into the caller's strings, which must outlive their use; the closing null
    // marks the end of the array.
    static std::vector<char*> Pointers(const std::vector<std::string>& texts)
    {
        std::vector<char*> out;
        for (const std::string& text : texts)
            out.push_back(const_cast<char*>(text.c_str()));
        out.push_back(nullptr);
        return out;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

} // namespace testsupport
