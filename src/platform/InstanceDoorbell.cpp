#include "platform/InstanceDoorbell.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The one message there is.
const char kRing[] = "morla-raise-1";

wxString SocketPath(const wxString& name, const wxString& dir)
{
    const wxString folder = dir.empty() ? wxGetHomeDir() : dir;
    return folder + wxFileName::GetPathSeparator() + name;
}

// False when the path does not fit a socket address.
bool MakeAddress(const wxString& path, sockaddr_un& address)
{
    const wxCharBuffer bytes = path.fn_str();
    if (!bytes.data() || std::strlen(bytes.data()) >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, bytes.data());
    return true;
}

} // namespace

InstanceDoorbell::~InstanceDoorbell()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_path.fn_str());
}

bool InstanceDoorbell::Listen(const wxString& name, const wxString& dir)
{
    m_path = SocketPath(name, dir);
    sockaddr_un address;
    if (!MakeAddress(m_path, address))
        return false;
    m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // Only sockets are replaced: the caller holds the instance lock, so one left here belongs
    // to an instance that has ended.
    struct stat st;
    if (::lstat(address.sun_path, &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid())
        ::unlink(address.sun_path);
    // Made without access for anyone else: only this user may ring.
    const mode_t oldMask = ::umask(0077);
    const bool bound =
        ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(oldMask);
    if (!bound) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    return true;
}

bool InstanceDoorbell::TakeRings(RingRateLimit::Clock::time_point now)
{
    bool rung = false;
    char buffer[sizeof(kRing)];
    for (size_t taken = 0; m_fd >= 0 && taken < INSTANCE_RINGS_PER_TAKE; ++taken) {
        const ssize_t got = ::recv(m_fd, buffer, sizeof(buffer), MSG_TRUNC);
        if (got < 0)
            break; // nothing more waiting
        rung = rung || (got == static_cast<ssize_t>(sizeof(kRing) - 1) &&
                        std::memcmp(buffer, kRing, sizeof(kRing) - 1) == 0);
    }
    // All the rings of one wake-up are one request.
    return rung && m_rate.Allow(now);
}

bool InstanceDoorbell::Ring(const wxString& name, const wxString& dir)
{
    sockaddr_un address;
    if (!MakeAddress(SocketPath(name, dir), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool sent = ::sendto(fd, kRing, sizeof(kRing) - 1, MSG_DONTWAIT,
                               reinterpret_cast<const sockaddr*>(&address),
                               sizeof(address)) == static_cast<ssize_t>(sizeof(kRing) - 1);
    ::close(fd);
    return sent;
}
