#include "platform/SystemdManagerBus.h"

#include "platform/BusAddress.h"
#include "platform/ErrorText.h"
#include "platform/LenientUtf8.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <systemd/sd-bus.h>

namespace {

using Clock = std::chrono::steady_clock;

// Closing without flushing: sd-bus's flush waits for a peer that never reads or never
// finishes the handshake for its own 90 s, whatever deadline the caller had.
struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using BusPtr = std::unique_ptr<sd_bus, BusCloser>;
using MessagePtr = std::unique_ptr<sd_bus_message, MessageUnref>;

// The answer, once it came.
struct Pending {
    bool done = false;
    MessagePtr reply;
};

int OnReply(sd_bus_message* reply, void* userdata, sd_bus_error*)
{
    auto* pending = static_cast<Pending*>(userdata);
    pending->done = true;
    pending->reply.reset(sd_bus_message_ref(reply));
    return 0;
}

bool IsNoOwner(const char* name)
{
    return name && (std::strcmp(name, SD_BUS_ERROR_SERVICE_UNKNOWN) == 0 ||
                    std::strcmp(name, SD_BUS_ERROR_NAME_HAS_NO_OWNER) == 0 ||
                    std::strcmp(name, SD_BUS_ERROR_UNKNOWN_OBJECT) == 0);
}

// The peer hung up, rather than said something wrong.
bool IsHangUp(int error)
{
    return error == ECONNRESET || error == EPIPE || error == ENOTCONN || error == ESHUTDOWN;
}

SystemdEnvironment Failed(const wxString& why)
{
    SystemdEnvironment result;
    result.outcome = SystemdEnvironment::FAILED;
    result.error = why;
    return result;
}

SystemdEnvironment NoManager(const wxString& why)
{
    SystemdEnvironment result;
    result.outcome = SystemdEnvironment::NO_MANAGER;
    result.error = why;
    return result;
}

uint64_t Microseconds(std::chrono::nanoseconds time)
{
    return static_cast<uint64_t>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::microseconds>(time).count()));
}

long Milliseconds(std::chrono::milliseconds time)
{
    return static_cast<long>(time.count());
}

// A connected socket, or -1 and errno's value in error. A listening socket whose queue of
// connections is full (what a stopped bus does once enough clients came) makes connect wait:
// the send timeout bounds that wait (the kernel then says EAGAIN).
int Connect(const BusSocket& socket, Clock::time_point deadline, int& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name fits: ParseBusAddress refuses longer ones.
    const size_t skip = socket.abstract ? 1 : 0;
    std::memcpy(address.sun_path + skip, socket.name.data(), socket.name.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + skip +
                                                    socket.name.size() + (socket.abstract ? 0 : 1));
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = errno;
            return -1;
        }
        const auto left = std::max<std::chrono::microseconds>(
            std::chrono::milliseconds(1),
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()));
        timeval wait{};
        wait.tv_sec = static_cast<time_t>(left.count() / 1000000);
        wait.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
        if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) == 0 &&
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
            return fd;
        error = errno;
        ::close(fd);
        // A signal cut the wait short: wait again, in a new socket, for what is left.
        if (error != EINTR)
            return -1;
        if (Clock::now() >= deadline) {
            error = EAGAIN;
            return -1;
        }
    }
}

SystemdEnvironment ConnectFailure(const wxString& where, int error,
                                  std::chrono::milliseconds timeout)
{
    switch (error) {
    case ENOENT:
        return NoManager(wxString::Format(_("there is no socket at %s"), where));
    case ECONNREFUSED:
        return NoManager(
            wxString::Format(_("nothing listens at %s (the connection was refused)"), where));
    case EAGAIN:
        return Failed(
            wxString::Format(_("the session bus at %s did not accept the connection within %ld ms"),
                             where, Milliseconds(timeout)));
    default:
        return Failed(wxString::Format(_("the session bus at %s cannot be reached: %s"), where,
                                       ErrnoText(error)));
    }
}

// Why the exchange broke off; ready: the peer had finished the D-Bus handshake.
SystemdEnvironment Broken(const wxString& where, int error, bool ready)
{
    if (IsHangUp(error))
        return Failed(
            ready ? wxString::Format(_("the session bus at %s closed the connection before the "
                                       "systemd user manager answered"),
                                     where)
                  : wxString::Format(
                        _("%s closed the connection before the D-Bus handshake was done"), where));
    if (!ready)
        return Failed(
            wxString::Format(_("what answers at %s does not keep to the D-Bus handshake"), where));
    return Failed(wxString::Format(_("the session bus at %s failed: %s"), where, ErrnoText(error)));
}

// What the peer says first, looked at before sd-bus reads any of it.
enum class FirstWords { SAID, SILENT, HUNG_UP };

FirstWords Listen(int socket, Clock::time_point deadline, std::string& heard)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return FirstWords::SILENT;
        pollfd ready{socket, POLLIN, 0};
        const int r = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        if (r < 0 && errno != EINTR)
            return FirstWords::HUNG_UP;
        if (r <= 0)
            continue;
        char words[256];
        const ssize_t n = ::recv(socket, words, sizeof words, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0) {
            heard.assign(words, static_cast<size_t>(n));
            return FirstWords::SAID;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return FirstWords::HUNG_UP;
    }
}

// The first line of what the peer said, cut short, with control characters made harmless.
wxString FirstLine(const std::string& heard)
{
    std::string line = heard.substr(0, std::min(heard.find_first_of("\r\n"), size_t{80}));
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return DecodeUtf8Lenient(line);
}

// A bus answers the handshake sd-bus starts with one of these lines.
bool StartsAsABus(const std::string& heard)
{
    const std::string line = heard.substr(0, heard.find("\r\n"));
    for (const char* word : {"DATA", "OK ", "REJECTED", "ERROR", "AGREE_UNIX_FD"}) {
        const size_t length = std::min(line.size(), std::strlen(word));
        if (line.compare(0, length, word, length) == 0)
            return true;
    }
    return false;
}

bool Rejects(const std::string& heard)
{
    return heard.compare(0, 8, "REJECTED") == 0 || heard.compare(0, 5, "ERROR") == 0;
}

SystemdEnvironment Answer(sd_bus_message* reply, const wxString& where)
{
    if (sd_bus_message_is_method_error(reply, nullptr)) {
        const sd_bus_error* error = sd_bus_message_get_error(reply);
        const char* name = error ? error->name : nullptr;
        if (IsNoOwner(name))
            return NoManager(wxString::Format(
                _("nothing on the session bus at %s owns the name org.freedesktop.systemd1"),
                where));
        const wxString said =
            DecodeUtf8Lenient(error && error->message ? error->message : (name ? name : ""));
        if (name && std::strcmp(name, SD_BUS_ERROR_NO_REPLY) == 0)
            return Failed(wxString::Format(_("the systemd user manager did not answer: %s"), said));
        return Failed(
            wxString::Format(_("the systemd user manager refused the question: %s"), said));
    }
    int r = sd_bus_message_enter_container(reply, SD_BUS_TYPE_VARIANT, "as");
    if (r > 0)
        r = sd_bus_message_enter_container(reply, SD_BUS_TYPE_ARRAY, "s");
    if (r <= 0)
        return Failed(_("the systemd user manager's answer is not a list of texts"));
    SystemdEnvironment result;
    std::string block;
    const char* text = nullptr;
    while ((r = sd_bus_message_read_basic(reply, SD_BUS_TYPE_STRING, &text)) > 0)
        block.append(text).push_back('\0');
    if (r < 0)
        return Failed(_("the systemd user manager's answer is not a list of texts"));
    result.variables = SplitEnvironBlock(block, &result.leftOut);
    result.outcome = SystemdEnvironment::OK;
    result.ok = true;
    return result;
}

SystemdEnvironment Ask(int socket, const wxString& where, Clock::time_point deadline,
                       std::chrono::milliseconds timeout)
{
    sd_bus* raw = nullptr;
    if (int r = sd_bus_new(&raw); r < 0) {
        ::close(socket);
        return Failed(ErrnoText(-r));
    }
    BusPtr bus(raw);
    if (int r = sd_bus_set_fd(bus.get(), socket, socket); r < 0) {
        ::close(socket);
        return Failed(ErrnoText(-r));
    }
    sd_bus_set_bus_client(bus.get(), 1);
    // Starting only sends the handshake's first line: the answers are waited for below.
    if (int r = sd_bus_start(bus.get()); r < 0)
        return Broken(where, -r, false);

    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(bus.get(), &call, "org.freedesktop.systemd1",
                                           "/org/freedesktop/systemd1",
                                           "org.freedesktop.DBus.Properties", "Get");
    if (r < 0)
        return Failed(ErrnoText(-r));
    MessagePtr request(call);
    r = sd_bus_message_append(call, "ss", "org.freedesktop.systemd1.Manager", "Environment");
    if (r < 0)
        return Failed(ErrnoText(-r));
    // Asking must not start anything that calls itself the manager.
    sd_bus_message_set_auto_start(call, 0);

    // The call is queued while the handshake is still going on, and the loop below waits for
    // both against the one deadline. The call's own time limit lies past it, so that a reply
    // sd-bus makes up always means the connection ended.
    Pending pending;
    r = sd_bus_call_async(bus.get(), nullptr, call, OnReply, &pending,
                          Microseconds(deadline - Clock::now() + std::chrono::seconds(1)));
    if (r < 0)
        return Broken(where, -r, false);

    // sd-bus waits for whole lines before it judges the handshake, so a peer that says a line
    // of something else and then nothing would only run into the deadline.
    std::string heard;
    switch (Listen(sd_bus_get_fd(bus.get()), deadline, heard)) {
    case FirstWords::SILENT:
        return Failed(wxString::Format(_("the session bus at %s did not answer within %ld ms"),
                                       where, Milliseconds(timeout)));
    case FirstWords::HUNG_UP:
        return Broken(where, ECONNRESET, false);
    case FirstWords::SAID:
        break;
    }
    if (!StartsAsABus(heard))
        return Failed(wxString::Format(_("what answers at %s is not a D-Bus bus: it said \"%s\""),
                                       where, FirstLine(heard)));
    if (Rejects(heard))
        return Failed(wxString::Format(_("the session bus at %s did not let this user in: it said "
                                         "\"%s\""),
                                       where, FirstLine(heard)));

    bool ready = false;
    while (!pending.done) {
        r = sd_bus_process(bus.get(), nullptr);
        ready = ready || sd_bus_is_ready(bus.get()) > 0;
        if (r < 0)
            return Broken(where, -r, ready);
        if (pending.done)
            break;
        // Checked after every message too: a peer that never stops sending must not keep the
        // loop going past the deadline.
        if (Clock::now() >= deadline)
            return Failed(
                ready ? wxString::Format(_("the systemd user manager did not answer within %ld ms"),
                                         Milliseconds(timeout))
                      : wxString::Format(_("the session bus at %s did not answer within %ld ms"),
                                         where, Milliseconds(timeout)));
        if (r > 0)
            continue;
        r = sd_bus_wait(bus.get(), Microseconds(deadline - Clock::now()));
        if (r < 0 && r != -EINTR)
            return Broken(where, -r, ready);
    }
    if (sd_bus_is_open(bus.get()) <= 0)
        return Broken(where, ECONNRESET, ready);
    return Answer(pending.reply.get(), where);
}

} // namespace

SystemdEnvironment ReadSystemdManagerEnvironment(const SystemdBusOptions& options)
{
    const Clock::time_point deadline = Clock::now() + options.timeout;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string address = options.address;
    if (address.empty()) {
        // What sd-bus and libdbus use for the user's bus; nothing is ever started to find one.
        if (const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS"); session && *session)
            address = session;
        else if (runtime && *runtime == '/')
            address = "unix:runtime=yes";
        else
            return NoManager(
                _("DBUS_SESSION_BUS_ADDRESS is not set, and XDG_RUNTIME_DIR is not set to a path"));
    }
    const BusAddress parsed = ParseBusAddress(address, runtime ? runtime : "");
    if (parsed.sockets.empty())
        return Failed(parsed.error);
    SystemdEnvironment failure;
    for (const BusSocket& socket : parsed.sockets) {
        const wxString where = BusSocketName(socket);
        int error = 0;
        const int fd = Connect(socket, deadline, error);
        if (fd >= 0)
            return Ask(fd, where, deadline, options.timeout);
        failure = ConnectFailure(where, error, options.timeout);
        if (Clock::now() >= deadline)
            break;
    }
    return failure;
}

SystemdEnvironment AskSystemdManager(int socket, const wxString& where,
                                     std::chrono::milliseconds timeout)
{
    return Ask(socket, where, Clock::now() + timeout, timeout);
}
