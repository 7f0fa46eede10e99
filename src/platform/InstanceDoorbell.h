// InstanceDoorbell: how a second start asks the running instance to come to the front.
#pragma once

#include <wx/string.h>

// A datagram socket in the user's runtime directory (or home), readable and writable by its
// owner alone. The running instance listens; a second start rings it with a fixed token and
// nothing else, and a datagram that is not exactly that token is dropped unread.
class InstanceDoorbell {
public:
    InstanceDoorbell() = default;
    // Closes the socket and removes its file.
    ~InstanceDoorbell();
    InstanceDoorbell(const InstanceDoorbell&) = delete;
    InstanceDoorbell& operator=(const InstanceDoorbell&) = delete;

    // Starts listening at `name` in `dir` (the home directory when empty), replacing a file
    // left there by an instance that ended; false when no socket can be made there.
    bool Listen(const wxString& name, const wxString& dir = wxString());
    // The socket to watch for rings; -1 when not listening.
    int Fd() const { return m_fd; }
    // Takes every waiting datagram without blocking; true when one of them was a ring.
    bool TakeRings();

    // Rings the instance listening at `name` in `dir`; false when none answers the door.
    static bool Ring(const wxString& name, const wxString& dir = wxString());

private:
    int m_fd = -1;
    wxString m_path;
};
