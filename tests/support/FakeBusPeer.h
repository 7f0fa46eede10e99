// A unix socket at a path that behaves as no session bus should: it listens and never
// accepts, its queue of connections is full, it accepts and says something that is not D-Bus,
// or it accepts and hangs up at once. A stopped dbus-daemon is the first and, once enough
// clients came, the second.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

class FakeBusPeer {
public:
    enum Behaviour { SILENT, QUEUE_FULL, SAYS, HANGS_UP };

    FakeBusPeer(const std::string& path, Behaviour behaviour, std::string says = std::string())
        : m_path(path), m_says(std::move(says))
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, behaviour == QUEUE_FULL ? 0 : 16) != 0)
            return;
        m_ok = true;
        if (behaviour == QUEUE_FULL) {
            // A backlog of 0 holds one connection: this one fills it, the next has to wait.
            m_filler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            m_ok = m_filler >= 0 &&
                   ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
        if (behaviour == SAYS || behaviour == HANGS_UP)
            m_thread = std::thread([this, behaviour] { Serve(behaviour); });
    }
    ~FakeBusPeer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : {m_listener, m_filler, m_peer}) {
            if (fd >= 0)
                ::close(fd);
        }
        ::unlink(m_path.c_str());
    }
    FakeBusPeer(const FakeBusPeer&) = delete;
    FakeBusPeer& operator=(const FakeBusPeer&) = delete;

    bool Ok() const { return m_ok; }
    std::string Address() const { return "unix:path=" + m_path; }

private:
    void Serve(Behaviour behaviour)
    {
        while (!m_stop) {
            pollfd ready{m_listener, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0)
                continue;
            if (behaviour == HANGS_UP) {
                ::close(peer);
                continue;
            }
            // Says its piece and then keeps the connection open without another word.
            (void)::send(peer, m_says.data(), m_says.size(), MSG_NOSIGNAL);
            if (m_peer >= 0)
                ::close(m_peer);
            m_peer = peer;
        }
    }

    std::string m_path;
    std::string m_says;
    int m_listener = -1;
    int m_filler = -1;
    int m_peer = -1;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace testsupport
