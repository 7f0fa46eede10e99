// A tiny HTTP server for the update-check tests: listens on 127.0.0.1 with a port the kernel
// picks, serves each connection with a handler on its own thread, and stops by itself when the
// object goes out of scope. Header only, so the unit and the GUI tests share it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace updtest {

class LoopbackServer {
public:
    // Serves one accepted connection; the server closes the socket afterwards.
    using Handler = std::function<void(int fd, LoopbackServer& server)>;

    explicit LoopbackServer(Handler handler) : m_handler(std::move(handler))
    {
        m_listenFd = socket(AF_INET, SOCK_STREAM, 0);
        if (m_listenFd < 0)
            throw std::runtime_error("socket failed");
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(m_listenFd, 8) != 0 ||
            getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            close(m_listenFd);
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Run(); });
    }

    ~LoopbackServer()
    {
        m_stop = true;
        m_thread.join();
        close(m_listenFd);
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // True once the owner is done; handlers that stall poll this to end.
    bool Stopping() const { return m_stop; }

    // Sleeps in small steps for up to `duration`; false when the server is stopping.
    bool Wait(std::chrono::milliseconds duration) const
    {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            if (m_stop)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !m_stop;
    }

    // Request heads received so far, one per connection that sent one.
    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    // Reads the request head (up to the empty line) and records it; empty when none came.
    std::string ReadRequest(int fd)
    {
        std::string head;
        char buf[1024];
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (head.find("\r\n\r\n") == std::string::npos && !m_stop &&
               std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            head.append(buf, static_cast<size_t>(n));
        }
        if (!head.empty()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(head);
        }
        return head;
    }

    // Sends all of `data`; false when the peer went away.
    static bool SendAll(int fd, const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // A whole response with a Content-Length.
    static std::string Response(const std::string& status, const std::string& body,
                                const std::string& extraHeaders = std::string())
    {
        return "HTTP/1.1 " + status +
               "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

    // A handler that answers every request with `status` and `body`.
    static Handler Serve(const std::string& status, const std::string& body)
    {
        return [status, body](int fd, LoopbackServer& server) {
            server.ReadRequest(fd);
            SendAll(fd, Response(status, body));
        };
    }

private:
    void Run()
    {
        while (!m_stop) {
            pollfd p{m_listenFd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int fd = accept(m_listenFd, nullptr, nullptr);
            if (fd < 0)
                continue;
            m_handler(fd, *this);
            close(fd);
        }
    }

    Handler m_handler;
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

// A loopback port that nothing listens on: bound, then closed again.
inline int UnusedLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

} // namespace updtest
