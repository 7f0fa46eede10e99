// The systemd user manager's environment, asked over the user's D-Bus session bus.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <wx/string.h>

struct SystemdBusOptions {
    // The bus to ask; empty means the user's: DBUS_SESSION_BUS_ADDRESS, else
    // $XDG_RUNTIME_DIR/bus.
    std::string address;
    // For the whole exchange, connecting included.
    std::chrono::milliseconds timeout{3000};
};

struct SystemdEnvironment {
    enum Outcome {
        OK,
        NO_MANAGER, // no session bus, or nobody on it answers for the manager
        FAILED,     // error says why
    };
    Outcome outcome = FAILED;
    wxString error;
    // The manager's "NAME=value" assignments, in its order.
    std::vector<std::string> assignments;
};

// Reads the Environment property of org.freedesktop.systemd1.Manager at /org/freedesktop/systemd1.
// Never starts a service to answer, never waits longer than the timeout.
SystemdEnvironment
ReadSystemdManagerEnvironment(const SystemdBusOptions& options = SystemdBusOptions());
