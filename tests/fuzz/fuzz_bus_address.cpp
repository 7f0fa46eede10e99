// A session bus address as the environment may hold it. The first line of the input is
// XDG_RUNTIME_DIR, the rest the address.
#include "FuzzSupport.h"
#include "platform/BusAddress.h"

#include <sys/un.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string runtime = newline == std::string::npos ? "" : input.substr(0, newline);
    const std::string address = newline == std::string::npos ? input : input.substr(newline + 1);
    const BusAddress parsed = ParseBusAddress(address, runtime);
    // Either sockets to try or the reason there are none, never both.
    if (parsed.sockets.empty() == parsed.error.empty())
        std::abort();
    // Sockets come from unix: entries only.
    if (!parsed.sockets.empty() && address.compare(0, 5, "unix:") != 0 &&
        address.find(";unix:") == std::string::npos)
        std::abort();
    for (const BusSocket& socket : parsed.sockets) {
        if (socket.name.size() + 1 > sizeof(sockaddr_un::sun_path))
            std::abort();
        if (!socket.abstract && (socket.name.empty() || socket.name[0] != '/' ||
                                 socket.name.find('\0') != std::string::npos))
            std::abort();
        if (BusSocketName(socket).empty())
            std::abort();
    }
    // The message shows the address cut short, however long it is.
    if (parsed.error.length() > 1000)
        std::abort();
    return 0;
}
