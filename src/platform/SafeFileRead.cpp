#include "platform/SafeFileRead.h"
#include "platform/ErrorText.h"

#include "platform/LenientUtf8.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

wxString WhatItIs(mode_t mode)
{
    if (S_ISDIR(mode))
        return _("it is a directory, not a regular file");
    if (S_ISFIFO(mode))
        return _("it is a FIFO, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return _("it is a device, not a regular file");
    if (S_ISSOCK(mode))
        return _("it is a socket, not a regular file");
    return _("it is not a regular file");
}

wxString TooLarge(unsigned long long limit)
{
    const unsigned long long mib = 1024 * 1024;
    if (limit % mib == 0)
        return wxString::Format(_("it is larger than %llu MiB"), limit / mib);
    return wxString::Format(_("it is larger than %llu bytes"), limit);
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace

int OpenRegularFile(const wxString& path, unsigned long long limit, wxString& reason)
{
    const std::string bytes = EncodeUtf8Lossless(path);
    if (bytes.find('\0') != std::string::npos) {
        reason = wxSysErrorMsgStr(ENOENT);
        return -1;
    }
    // Opening without blocking: a FIFO with no writer would otherwise wait for one forever.
    Fd fd(::open(bytes.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        reason = ErrnoText(errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0) {
        reason = ErrnoText(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = WhatItIs(st.st_mode);
        return -1;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit) {
        reason = TooLarge(limit);
        return -1;
    }
    return fd.Release();
}

bool ReadRegularFile(const wxString& path, size_t limit, std::string& content, wxString& reason)
{
    content.clear();
    const Fd fd(OpenRegularFile(path, limit, reason));
    if (fd.Get() < 0)
        return false;
    // The size may change while reading; one byte more than the limit tells it grew too far.
    // The buffer grows as the file turns out longer: most files are a few lines, and a buffer
    // of the limit would be filled with zeros first (256 pages for 1 MiB).
    const size_t most = limit + 1;
    content.resize(std::min<size_t>(most, 16 * 1024));
    size_t got = 0;
    for (;;) {
        if (got == content.size()) {
            if (content.size() == most)
                break;
            content.resize(std::min(most, content.size() * 2));
        }
        const ssize_t n = ::read(fd.Get(), &content[got], content.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            reason = ErrnoText(errno);
            content.clear();
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got > limit) {
        content.clear();
        reason = TooLarge(limit);
        return false;
    }
    content.resize(got);
    return true;
}
