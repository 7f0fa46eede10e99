#include "platform/FileSystemProbe.h"

#include <sys/stat.h>

#include <string>

PathProbe::Type FileSystemProbe::Query(const wxString& path) const
{
    if (path.empty())
        return PATH_MISSING;
    const wxScopedCharBuffer bytes = path.utf8_str();
    // A path with an embedded NUL would name a different, shorter path.
    if (bytes.length() != std::char_traits<char>::length(bytes.data()))
        return PATH_MISSING;
    struct stat st;
    if (::stat(bytes.data(), &st) != 0)
        return PATH_MISSING;
    return S_ISDIR(st.st_mode) ? PATH_DIRECTORY : PATH_FILE;
}

const FileSystemProbe& FileSystemProbe::Get()
{
    static const FileSystemProbe probe;
    return probe;
}
