#include "platform/LinkTarget.h"

#include <climits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel gives up on a chain of links after 40; so do we.
constexpr int kMaxLinks = 40;

bool ReadLinkText(const std::string& path, std::string& text)
{
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), &buffer[0], buffer.size());
        if (n < 0)
            return false;
        if (static_cast<size_t>(n) < buffer.size()) {
            text.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash + 1);
}

} // namespace

wxString FinalLinkTarget(const wxString& path)
{
    const wxCharBuffer original = path.fn_str();
    std::string current(original.data(), original.length());
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return wxString(current.c_str(), *wxConvFileName);
        std::string text;
        if (!ReadLinkText(current, text) || text.empty())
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
