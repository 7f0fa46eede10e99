// PosixMemoryProbe: a Linux file system in memory (directories, files, symbolic links,
// directories the user cannot enter or others can write to), so that the findings can be
// checked on any machine, as any user.
#pragma once

#include "platform/PathProbe.h"

#include <map>
#include <set>

#include <wx/string.h>

class PosixMemoryProbe : public PathProbe {
public:
    // Adds a directory with its parents.
    PosixMemoryProbe& Dir(const wxString& path)
    {
        for (wxString at = path; !at.empty() && at != "/"; at = Parent(at))
            m_dirs.insert(at);
        m_dirs.insert("/");
        return *this;
    }
    PosixMemoryProbe& File(const wxString& path)
    {
        Dir(Parent(path));
        m_files.insert(path);
        return *this;
    }
    // A symbolic link at path to the absolute target, which must exist already.
    PosixMemoryProbe& Link(const wxString& path, const wxString& target)
    {
        Dir(Parent(path));
        m_links[path] = target;
        return *this;
    }
    PosixMemoryProbe& Closed(const wxString& dir)
    {
        Dir(dir);
        m_closed.insert(dir);
        return *this;
    }
    PosixMemoryProbe& OpenToAll(const wxString& dir)
    {
        Dir(dir);
        m_openToAll.insert(dir);
        return *this;
    }

    Type Query(const wxString& path) const override { return Inspect(path).type; }

    Details Inspect(const wxString& path) const override
    {
        Details details;
        const wxString real = Resolve(path);
        if (m_dirs.count(real))
            details.type = PATH_DIRECTORY;
        else if (m_files.count(real))
            details.type = PATH_FILE;
        else
            return details;
        details.searchable = m_closed.count(real) == 0;
        details.writableByOthers = m_openToAll.count(real) != 0;
        // The real path stands for the object: its number is its place among the real paths.
        details.identified = true;
        details.device = 1;
        details.inode = m_objects.emplace(real, m_objects.size() + 1).first->second;
        return details;
    }

    wxString Resolved(const wxString& path) const override { return Resolve(path); }

private:
    static wxString Parent(const wxString& path)
    {
        const size_t cut = path.rfind('/');
        return cut == 0 || cut == wxString::npos ? wxString("/") : path.Left(cut);
    }

    // Without trailing slashes, with each link along the path followed.
    wxString Resolve(const wxString& path) const
    {
        wxString rest = path;
        while (rest.length() > 1 && rest.EndsWith("/"))
            rest.RemoveLast();
        for (const auto& [link, target] : m_links) {
            if (rest == link || rest.StartsWith(link + "/"))
                return Resolve(target + rest.Mid(link.length()));
        }
        return rest;
    }

    std::set<wxString> m_dirs, m_files, m_closed, m_openToAll;
    std::map<wxString, wxString> m_links;
    mutable std::map<wxString, unsigned long long> m_objects;
};
