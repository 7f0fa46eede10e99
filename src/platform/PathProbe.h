// PathProbe: the existence queries the value classification asks of a file system.
#pragma once

#include <wx/string.h>

// The classification never touches the file system itself, so that the Windows rules can be
// checked against a file system that only exists in memory.
class PathProbe {
public:
    // What a path names.
    enum Type { PATH_MISSING, PATH_FILE, PATH_DIRECTORY };

    virtual ~PathProbe() = default;

    // What path names: a directory, another existing object (a file), or nothing. Relative
    // paths are resolved by the probe; a path that cannot be queried does not exist.
    virtual Type Query(const wxString& path) const = 0;

    bool DirExists(const wxString& path) const { return Query(path) == PATH_DIRECTORY; }
    // True when path names an existing file-system object that is not a directory.
    bool FileExists(const wxString& path) const { return Query(path) == PATH_FILE; }
};
