// WindowsDrivesProbe: a Windows-like file system in memory (drive letters, a current drive and
// directory, case-insensitive names) for testing the Windows path rules on any machine.
#pragma once

#include "platform/PathProbe.h"

#include <optional>
#include <set>
#include <vector>

#include <wx/string.h>
#include <wx/tokenzr.h>

class WindowsDrivesProbe : public PathProbe {
public:
    // currentDir is absolute, e.g. "C:\\Work"; its drive is the current drive.
    explicit WindowsDrivesProbe(const wxString& currentDir)
    {
        m_currentDrive = wxString(currentDir[0]).Upper()[0];
        m_currentDir = Components(currentDir.Mid(2));
        AddDir(currentDir);
    }

    // Adds a directory given by absolute path, with its parents and its drive.
    void AddDir(const wxString& absolutePath)
    {
        const wxChar drive = wxString(absolutePath[0]).Upper()[0];
        std::vector<wxString> parts = Components(absolutePath.Mid(2));
        m_dirs.insert(Key(drive, {}));
        std::vector<wxString> prefix;
        for (const wxString& part : parts) {
            prefix.push_back(part);
            m_dirs.insert(Key(drive, prefix));
        }
    }

    // Adds a file given by absolute path, with its directory.
    void AddFile(const wxString& absolutePath)
    {
        const size_t cut = absolutePath.rfind('\\');
        AddDir(absolutePath.Left(cut == 2 ? 3 : cut));
        if (auto key = Resolve(absolutePath))
            m_files.insert(*key);
    }

    Type Query(const wxString& path) const override
    {
        m_queries.push_back(path);
        const auto key = Resolve(path);
        if (!key)
            return PATH_MISSING;
        if (m_dirs.count(*key))
            return PATH_DIRECTORY;
        return m_files.count(*key) ? PATH_FILE : PATH_MISSING;
    }

    // The path of every query since the last ClearQueries.
    const std::vector<wxString>& Queries() const { return m_queries; }
    void ClearQueries() { m_queries.clear(); }

private:
    static std::vector<wxString> Components(const wxString& rest)
    {
        std::vector<wxString> parts;
        wxStringTokenizer tokens(rest, "\\", wxTOKEN_STRTOK);
        while (tokens.HasMoreTokens())
            parts.push_back(tokens.GetNextToken().Upper());
        return parts;
    }

    static wxString Key(wxChar drive, const std::vector<wxString>& parts)
    {
        wxString key = wxString(drive) + ":\\";
        for (size_t i = 0; i < parts.size(); ++i)
            key << (i ? "\\" : "") << parts[i];
        return key;
    }

    static bool IsLetter(wxChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

    // The absolute, upper-case form of path, or nothing for a path Windows cannot query
    // (network names, ":" or wildcards inside a name, the empty text).
    std::optional<wxString> Resolve(const wxString& path) const
    {
        if (path.empty() || path.StartsWith("\\\\"))
            return std::nullopt;
        wxChar drive = m_currentDrive;
        wxString rest = path;
        std::vector<wxString> parts = m_currentDir;
        if (path.length() >= 2 && IsLetter(path[0]) && path[1] == ':') {
            drive = wxString(path[0]).Upper()[0];
            rest = path.Mid(2);
            if (drive != m_currentDrive)
                parts.clear();
        }
        if (rest.StartsWith("\\"))
            parts.clear();
        if (rest.find_first_of(":*?\"<>|") != wxString::npos)
            return std::nullopt;
        for (const wxString& part : Components(rest)) {
            if (part == ".")
                continue;
            if (part == "..") {
                if (!parts.empty())
                    parts.pop_back();
                continue;
            }
            parts.push_back(part);
        }
        return Key(drive, parts);
    }

    wxChar m_currentDrive;
    std::vector<wxString> m_currentDir;
    std::set<wxString> m_dirs;
    std::set<wxString> m_files;
    mutable std::vector<wxString> m_queries;
};
