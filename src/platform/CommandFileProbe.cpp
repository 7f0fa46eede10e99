/*
 * Answers questions about paths and directories with direct system calls, turning text into the
 * original bytes on the way in and back on the way out. The two listing methods share ForEachName,
 * which owns the open directory and hands each name to a callback, so that names can be checked
 * relative to its descriptor. Failures are not reported as errors: they show as fields left at
 * their defaults or as an empty list.
 */
#include "platform/CommandFileProbe.h"

#include "platform/LinkTarget.h"

#include "platform/LenientUtf8.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A path with an embedded NUL would name a different, shorter path: it names nothing.
bool ToBytes(const wxString& path, std::string& bytes)
{
    bytes = EncodeUtf8Lossless(path);
    return !bytes.empty() && bytes.find('\0') == std::string::npos;
}

// Not a directory and executable as the shell decides it: eaccess(2) with the effective ids.
bool Runnable(int dirFd, const char* name, const struct stat& st)
{
    // Directories are ruled out first because their execute bit means permission to search, and
    // faccessat would say yes to it.
    return !S_ISDIR(st.st_mode) && ::faccessat(dirFd, name, X_OK, AT_EACCESS) == 0;
}

class SystemCommandFileProbe : public CommandFileProbe {
public:
    Info Inspect(const wxString& path) const override
    {
        Info info;
        std::string bytes;
        struct stat st;
        // lstat looks at the name itself, so a dangling link still counts as present.
        if (!ToBytes(path, bytes) || ::lstat(bytes.c_str(), &st) != 0)
            return info;
        info.present = true;
        info.isLink = S_ISLNK(st.st_mode);
        if (info.isLink) {
            std::string text;
            if (ReadLinkBytes(bytes, text))
                info.linkText = DecodeUtf8Lossless(text);
            // Overwrites st with what the link leads to, so everything below describes the target,
            // while isLink and linkText keep describing the link.
            if (::stat(bytes.c_str(), &st) != 0)
                return info; // dangling, or a loop
        }
        info.targetExists = true;
        info.isDirectory = S_ISDIR(st.st_mode);
        info.executable = Runnable(AT_FDCWD, bytes.c_str(), st);
        // realpath allocates the result, which has to be freed here. When it fails, finalTarget
        // stays empty though targetExists is already true.
        if (char* real = ::realpath(bytes.c_str(), nullptr)) {
            info.finalTarget = DecodeUtf8Lossless(real, std::strlen(real));
            std::free(real);
        }
        return info;
    }

    std::vector<wxString> ExecutableNames(const wxString& directory) const override
    {
        std::vector<wxString> names;
        ForEachName(directory, [&](int fd, const char* name) {
            struct stat st;
            // The flag 0 follows links, so a link to a program is listed and a dangling one is
            // not.
            if (::fstatat(fd, name, &st, 0) == 0 && Runnable(fd, name, st))
                names.push_back(DecodeUtf8Lossless(name, std::strlen(name)));
            return true;
        });
        return names;
    }

    std::vector<wxString> Names(const wxString& directory, size_t limit, bool& cut) const override
    {
        std::vector<wxString> names;
        cut = false;
        ForEachName(directory, [&](int, const char* name) {
            // Tested before adding, so cut is set only once a further name has been seen: with
            // limit 2, two entries leave it false and three set it.
            if (names.size() >= limit) {
                cut = true;
                return false;
            }
            names.push_back(DecodeUtf8Lossless(name, std::strlen(name)));
            return true;
        });
        return names;
    }

private:
    // Calls take(directory's descriptor, name) for each entry but "." and "..", until it
    // returns false.
    template <typename Take> static void ForEachName(const wxString& directory, Take take)
    {
        std::string bytes;
        if (!ToBytes(directory, bytes))
            return;
        const int fd = ::open(bytes.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        DIR* dir = ::fdopendir(fd);
        // Only a failed fdopendir leaves the descriptor to be closed here. After success it
        // belongs to dir, and closer closes both on every way out, so take must not close or keep
        // fd.
        if (!dir) {
            ::close(fd);
            return;
        }
        std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
        while (const struct dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            if (!take(fd, name))
                break;
        }
    }
};

} // namespace

// Built on the first call and shared from then on; it holds no state, so callers can use it at the
// same time.
const CommandFileProbe& CommandFileProbe::System()
{
    static const SystemCommandFileProbe probe;
    return probe;
}
