/*
 * Follows a chain of links one step at a time: lstat looks at the current path itself,
 * ReadLinkBytes gives the next one, and the walk ends at the first path that is missing or no
 * link.
 */
#include "platform/LinkTarget.h"

#include <climits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel gives up on a chain of links after 40; so do we.
constexpr int kMaxLinks = 40;

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // The slash is kept so that a relative link text can be appended directly: /a/b linking to c
    // gives /a/c.
    return path.substr(0, slash + 1);
}

} // namespace

bool ReadLinkBytes(const std::string& path, std::string& text)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), &buffer[0], buffer.size());
        if (n < 0)
            return false;
        // readlink cuts a long text without an error, so a completely filled buffer may be
        // incomplete and is read again at twice the size.
        if (static_cast<size_t>(n) < buffer.size()) {
            text.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        if (buffer.size() >= (1u << 20))
            return false;
        buffer.resize(buffer.size() * 2);
    }
}

wxString FinalLinkTarget(const wxString& path)
{
    const wxCharBuffer original = path.fn_str();
    std::string current(original.data(), original.length());
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return wxString(current.c_str(), *wxConvFileName);
        std::string text;
        if (!ReadLinkBytes(current, text) || text.empty())
            return path;
        current = text[0] == '/' ? text : DirectoryOf(current) + text;
    }
    return path;
}

bool PathEntryExists(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0;
}
