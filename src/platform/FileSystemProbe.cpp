#include "platform/FileSystemProbe.h"

#include "platform/LenientUtf8.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

PathProbe::Type FileSystemProbe::Query(const wxString& path) const
{
    if (path.empty())
        return PATH_MISSING;
    // The path's own bytes, those that were not UTF-8 included: a directory whose name has
    // such a byte exists under exactly those bytes.
    const std::string bytes = EncodeUtf8Lossless(path);
    // A path with an embedded NUL would name a different, shorter path.
    if (bytes.find('\0') != std::string::npos)
        return PATH_MISSING;
    struct stat st;
    if (::stat(bytes.c_str(), &st) != 0)
        return PATH_MISSING;
    return S_ISDIR(st.st_mode) ? PATH_DIRECTORY : PATH_FILE;
}

const FileSystemProbe& FileSystemProbe::Get()
{
    static const FileSystemProbe probe;
    return probe;
}

PathProbe::Details FileSystemProbe::Inspect(const wxString& path) const
{
    Details details;
    const std::string bytes = EncodeUtf8Lossless(path);
    struct stat st;
    if (path.empty() || bytes.find('\0') != std::string::npos || ::stat(bytes.c_str(), &st) != 0)
        return details;
    details.type = S_ISDIR(st.st_mode) ? PATH_DIRECTORY : PATH_FILE;
    if (details.type == PATH_DIRECTORY)
        details.searchable = ::access(bytes.c_str(), X_OK) == 0;
    // Anyone may write, or a user other than root and this one owns it: either can put a
    // program there that a search finds before the system's.
    details.writableByOthers =
        (st.st_mode & S_IWOTH) != 0 ||
        (st.st_uid != 0 && st.st_uid != ::geteuid() && (st.st_mode & S_IWUSR) != 0);
    details.identified = true;
    details.device = st.st_dev;
    details.inode = st.st_ino;
    return details;
}

wxString FileSystemProbe::Resolved(const wxString& path) const
{
    const std::string bytes = EncodeUtf8Lossless(path);
    if (path.empty() || bytes.find('\0') != std::string::npos)
        return wxString();
    wxString resolved;
    if (char* real = ::realpath(bytes.c_str(), nullptr)) {
        resolved = DecodeUtf8Lossless(real, std::strlen(real));
        std::free(real);
    }
    return resolved;
}
