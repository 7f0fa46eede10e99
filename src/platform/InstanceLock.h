// InstanceLock: the single-instance guard, a lock file held with a kernel lock.
#pragma once

#include <wx/string.h>

// The kernel releases the lock when its holder ends, however it ends, so a crash never leaves
// a lock that refuses the next start; what the file holds does not matter. The same
// operations as the toolkit's single-instance checker.
class InstanceLock {
public:
    InstanceLock() = default;
    // Releases the lock and removes the file.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Opens (creating it when missing) the lock file `name` in `dir` (the home directory when
    // empty) and tries to lock it. A file that cannot be opened (a directory, or one that is
    // not ours to write) is replaced once. False when no lock file can be used at all.
    bool Create(const wxString& name, const wxString& dir = wxString());

    // True when another process holds the lock.
    bool IsAnotherRunning() const { return m_fd >= 0 && !m_locked; }

    const wxString& FileName() const { return m_path; }

private:
    int m_fd = -1;
    bool m_locked = false;
    wxString m_path;
};
