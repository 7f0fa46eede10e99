#include "platform/InstanceLock.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenLockFile(const char* path)
{
    // O_NOFOLLOW: a link planted in the lock's place must not make us create files elsewhere.
    return ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
}

// The lock file must be a regular file of this user; anything else is not ours to lock.
bool IsUsableLockFile(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

InstanceLock::~InstanceLock()
{
    if (m_fd < 0)
        return;
    if (m_locked) {
        // Removed while still locked, so that a start racing with this exit locks a new file.
        ::unlink(m_path.fn_str());
    }
    ::close(m_fd);
}

bool InstanceLock::Create(const wxString& name, const wxString& dir)
{
    const wxString folder = dir.empty() ? wxGetHomeDir() : dir;
    m_path = folder + wxFileName::GetPathSeparator() + name;
    const wxCharBuffer path = m_path.fn_str();

    m_fd = OpenLockFile(path);
    if (m_fd >= 0 && !IsUsableLockFile(m_fd)) {
        ::close(m_fd);
        m_fd = -1;
        errno = EPERM;
    }
    if (m_fd < 0 && errno != ENOENT && errno != ENOTDIR) {
        // An unusable file in the lock's place (left by a crash, or of the wrong kind or mode):
        // replace it once. A directory cannot be unlinked and stays unusable.
        if (::unlink(path) == 0)
            m_fd = OpenLockFile(path);
        if (m_fd >= 0 && !IsUsableLockFile(m_fd)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    if (m_fd < 0)
        return false;

    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_locked = true;
        // The holder's process number, for a person who looks; never trusted when locking.
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(m_fd, 0) == 0)
            (void)!::pwrite(m_fd, pid.data(), pid.size(), 0);
        return true;
    }
    if (errno == EWOULDBLOCK)
        return true; // held by a live process: another instance
    ::close(m_fd);
    m_fd = -1;
    return false;
}
