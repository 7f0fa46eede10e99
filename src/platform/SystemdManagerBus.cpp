#include "platform/SystemdManagerBus.h"
#include "platform/ErrorText.h"

#include "platform/LenientUtf8.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <systemd/sd-bus.h>

namespace {

using Clock = std::chrono::steady_clock;

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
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

std::string UserBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return std::string("unix:path=") + runtime + "/bus";
    return std::string();
}

// Errors that mean there is nothing to talk to, rather than that talking went wrong.
bool IsNoPeer(int error)
{
    return error == ENOENT || error == ECONNREFUSED || error == ENOTCONN || error == ENOTDIR ||
           error == ECONNRESET || error == EPIPE;
}

bool IsNoOwner(const char* name)
{
    return name && (std::strcmp(name, SD_BUS_ERROR_SERVICE_UNKNOWN) == 0 ||
                    std::strcmp(name, SD_BUS_ERROR_NAME_HAS_NO_OWNER) == 0 ||
                    std::strcmp(name, SD_BUS_ERROR_UNKNOWN_OBJECT) == 0);
}

SystemdEnvironment Failed(const wxString& why)
{
    SystemdEnvironment result;
    result.outcome = SystemdEnvironment::FAILED;
    result.error = why;
    return result;
}

SystemdEnvironment NoManager()
{
    SystemdEnvironment result;
    result.outcome = SystemdEnvironment::NO_MANAGER;
    return result;
}

uint64_t Microseconds(std::chrono::nanoseconds time)
{
    return static_cast<uint64_t>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::microseconds>(time).count()));
}

} // namespace

SystemdEnvironment ReadSystemdManagerEnvironment(const SystemdBusOptions& options)
{
    const std::string address = options.address.empty() ? UserBusAddress() : options.address;
    if (address.empty())
        return NoManager();
    const Clock::time_point deadline = Clock::now() + options.timeout;

    sd_bus* raw = nullptr;
    if (int r = sd_bus_new(&raw); r < 0)
        return Failed(ErrnoText(-r));
    BusPtr bus(raw);
    int r = sd_bus_set_address(bus.get(), address.c_str());
    if (r < 0)
        return Failed(wxString::Format(_("the session bus address \"%s\" cannot be used: %s"),
                                       DecodeUtf8Lenient(address), ErrnoText(-r)));
    sd_bus_set_bus_client(bus.get(), 1);
    sd_bus_set_method_call_timeout(bus.get(), Microseconds(options.timeout));
    r = sd_bus_start(bus.get());
    if (r < 0) {
        if (IsNoPeer(-r))
            return NoManager();
        return Failed(wxString::Format(_("the session bus cannot be reached: %s"), ErrnoText(-r)));
    }

    sd_bus_message* call = nullptr;
    r = sd_bus_message_new_method_call(bus.get(), &call, "org.freedesktop.systemd1",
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

    // The call is queued while the connection is still being set up, and the loop below waits
    // for both with the one deadline: sd_bus_call would wait for the setup without one.
    Pending pending;
    r = sd_bus_call_async(bus.get(), nullptr, call, OnReply, &pending,
                          Microseconds(deadline - Clock::now()));
    if (r < 0)
        return IsNoPeer(-r) ? NoManager() : Failed(ErrnoText(-r));
    while (!pending.done) {
        r = sd_bus_process(bus.get(), nullptr);
        if (r < 0)
            return IsNoPeer(-r)
                       ? NoManager()
                       : Failed(wxString::Format(_("the session bus failed: %s"), ErrnoText(-r)));
        if (pending.done || r > 0)
            continue;
        if (Clock::now() >= deadline)
            return Failed(wxString::Format(_("the session bus did not answer within %ld ms"),
                                           static_cast<long>(options.timeout.count())));
        r = sd_bus_wait(bus.get(), Microseconds(deadline - Clock::now()));
        if (r < 0 && r != -EINTR)
            return IsNoPeer(-r) ? NoManager() : Failed(ErrnoText(-r));
    }

    sd_bus_message* reply = pending.reply.get();
    if (sd_bus_message_is_method_error(reply, nullptr)) {
        const sd_bus_error* error = sd_bus_message_get_error(reply);
        if (error && IsNoOwner(error->name))
            return NoManager();
        if (error && error->name && std::strcmp(error->name, SD_BUS_ERROR_NO_REPLY) == 0)
            return Failed(
                wxString::Format(_("the systemd user manager did not answer within %ld ms"),
                                 static_cast<long>(options.timeout.count())));
        return Failed(
            wxString::Format(_("the systemd user manager refused the question: %s"),
                             DecodeUtf8Lenient(error && error->message
                                                   ? error->message
                                                   : (error && error->name ? error->name : ""))));
    }
    r = sd_bus_message_enter_container(reply, SD_BUS_TYPE_VARIANT, "as");
    if (r <= 0)
        return Failed(_("the systemd user manager's answer is not a list of texts"));
    r = sd_bus_message_enter_container(reply, SD_BUS_TYPE_ARRAY, "s");
    if (r <= 0)
        return Failed(_("the systemd user manager's answer is not a list of texts"));
    SystemdEnvironment result;
    const char* text = nullptr;
    while ((r = sd_bus_message_read_basic(reply, SD_BUS_TYPE_STRING, &text)) > 0)
        result.assignments.emplace_back(text);
    if (r < 0)
        return Failed(ErrnoText(-r));
    result.outcome = SystemdEnvironment::OK;
    return result;
}
