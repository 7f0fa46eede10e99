// The systemd user manager's environment, asked over the user's D-Bus session bus.
#pragma once

#include "platform/SourceRead.h"

#include <chrono>
#include <string>
#include <vector>

#include <wx/string.h>

struct SystemdBusOptions {
    // The bus to ask; empty means the user's: DBUS_SESSION_BUS_ADDRESS, else
    // $XDG_RUNTIME_DIR/bus. Only socket addresses are used (see ParseBusAddress).
    std::string address;
    // For the whole exchange: connecting, the D-Bus handshake and the question.
    std::chrono::milliseconds timeout{3000};
};

// The manager's assignments as variables (ok with outcome OK), an error otherwise.
struct SystemdEnvironment : SourceRead {
    enum Outcome {
        OK,
        NO_MANAGER, // no session bus, or nobody on it answers for the manager; error says which
        FAILED,     // error says why
    };
    // error: one sentence without a full stop, why it failed or which of the NO_MANAGER cases.
    Outcome outcome = FAILED;
};

// Reads the Environment property of org.freedesktop.systemd1.Manager at /org/freedesktop/systemd1.
// Never starts a program or a service to answer, never waits longer than the timeout.
SystemdEnvironment
ReadSystemdManagerEnvironment(const SystemdBusOptions& options = SystemdBusOptions());

// The same question over a socket already connected to what should be a bus; the socket is
// taken over and closed. where names the peer in messages.
SystemdEnvironment AskSystemdManager(int socket, const wxString& where,
                                     std::chrono::milliseconds timeout);
