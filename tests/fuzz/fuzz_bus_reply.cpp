// What a peer that ought to be the session bus says, from the first line of the D-Bus
// handshake on: the input is all the peer ever writes, waiting in a socket pair before the
// manager's environment is asked of it.
#include "FuzzSupport.h"
#include "platform/SystemdManagerBus.h"

#include <algorithm>

#include <sys/socket.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    // Within a socket's default buffer, so that the writing below never waits for the reader.
    size = std::min<size_t>(size, 64 * 1024);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        std::abort();
    for (size_t written = 0; written < size;) {
        const ssize_t n = ::write(pair[1], data + written, size - written);
        if (n <= 0)
            std::abort();
        written += static_cast<size_t>(n);
    }
    // The peer says no more: the reader meets the end of its words instead of a wait.
    ::shutdown(pair[1], SHUT_WR);
    const SystemdEnvironment read =
        AskSystemdManager(pair[0], "fuzz peer", std::chrono::milliseconds(2000));
    ::close(pair[1]);
    if ((read.outcome == SystemdEnvironment::OK) != read.error.empty())
        std::abort();
    if (read.outcome != SystemdEnvironment::OK && !read.variables.empty())
        std::abort();
    if ((read.outcome == SystemdEnvironment::OK) != read.ok)
        std::abort();
    return 0;
}
