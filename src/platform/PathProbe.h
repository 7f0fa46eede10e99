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

    // What the findings need besides existence: whether the user may enter a directory,
    // whether users other than the owner and root may write to it, and which object it is
    // (device and inode, known when identified), so that two entries leading to the same place
    // are found without resolving every path.
    struct Details {
        Type type = PATH_MISSING;
        bool searchable = true;
        bool writableByOthers = false;
        bool identified = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
    };
    // The default knows only the type: a probe without permissions or links.
    virtual Details Inspect(const wxString& path) const
    {
        Details details;
        details.type = Query(path);
        return details;
    }

    // Where path leads after every link is followed; empty when unknown. Asked only of paths
    // whose details name the same object as another's, to say where both lead.
    virtual wxString Resolved(const wxString& path) const
    {
        (void)path;
        return wxString();
    }

    // True when Query and Inspect may be called from several threads at once (the real file
    // system's probe); a probe that counts or records its questions says no.
    virtual bool AllowsConcurrentUse() const { return false; }

    bool DirExists(const wxString& path) const { return Query(path) == PATH_DIRECTORY; }
    // True when path names an existing file-system object that is not a directory.
    bool FileExists(const wxString& path) const { return Query(path) == PATH_FILE; }
};
