// InstanceDoorbell: how a second start asks the running instance to come to the front.
#pragma once

#include "platform/RingRateLimit.h"

#include <wx/string.h>

// How many rings a second bring the window to the front.
constexpr size_t INSTANCE_RINGS_PER_SECOND = 3;
// Datagrams taken at one wake-up; more wait for the next, so that a flood cannot keep the
// caller from everything else.
constexpr size_t INSTANCE_RINGS_PER_TAKE = 256;

// A datagram socket in the user's runtime directory (or home), readable and writable by its
// owner alone. The running instance listens; a second start rings it with a fixed token and
// nothing else, and a datagram that is not exactly that token is dropped unread. Rings count
// at most INSTANCE_RINGS_PER_SECOND times a second; the rest of a flood is taken and dropped.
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
    // Takes the waiting datagrams (at most INSTANCE_RINGS_PER_TAKE) without blocking; true
    // when one of them was a ring that the rate allows now.
    bool TakeRings(RingRateLimit::Clock::time_point now = RingRateLimit::Clock::now());
    // Rings dropped because they came too fast.
    size_t DroppedRings() const { return m_rate.Dropped(); }

    // Rings the instance listening at `name` in `dir`; false when none answers the door.
    static bool Ring(const wxString& name, const wxString& dir = wxString());

private:
    int m_fd = -1;
    wxString m_path;
    RingRateLimit m_rate{INSTANCE_RINGS_PER_SECOND};
};
