#include "platform/FileSystemProbe.h"

#include "platform/LenientUtf8.h"

#include <sys/stat.h>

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
