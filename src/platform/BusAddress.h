// A D-Bus address, reduced to what Morla connects to: a local socket, never a program, a
// network peer or an address found by asking someone else.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

// One socket a bus address names.
struct BusSocket {
    bool abstract = false; // Linux's abstract namespace rather than a file
    std::string name;      // the file's absolute path, or the abstract name without its NUL
};

struct BusAddress {
    // The sockets to try, in the address's order; empty when none of it can be used.
    std::vector<BusSocket> sockets;
    // When sockets is empty: why, one sentence without a full stop.
    wxString error;
};

// Reads a D-Bus address (entries "transport:key=value,..." separated by ";", values
// %-escaped). Only unix:path=, unix:abstract= and unix:runtime=yes (the socket "bus" in
// runtimeDir) are used; an entry of any other transport is passed over, and when nothing else
// is left the error names it. An address that is not written as D-Bus addresses are is refused
// as a whole.
BusAddress ParseBusAddress(const std::string& address, const std::string& runtimeDir);

// The socket as messages name it: its path, or "@" and the abstract name.
wxString BusSocketName(const BusSocket& socket);
