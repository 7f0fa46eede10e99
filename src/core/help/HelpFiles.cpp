/*
 * Builds candidate paths for the help book and the tips file and lets the caller's isFile choose
 * among them, so the searches never look at the disk themselves. Both take their folders from
 * ShippedFileFolders, except the book under a debugger, whose one path is computed and returned
 * untested. Two strings kept for the life of the program steer the results, the executable
 * override and the relative installed folder, so a setter must run before the calls it is meant to
 * affect.
 */
#include "core/help/HelpFiles.h"

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

namespace {

wxString& ExecutablePathOverride()
{
    // Built on the first call, so it can be used whatever the order in which other globals are
    // initialised. Empty means no override.
    static wxString path;
    return path;
}

wxString& InstalledFilesFromExecutable()
{
    static wxString relative = "../share/morla";
    return relative;
}

wxString Join(const wxString& folder, const wxString& name)
{
    wxFileName file(folder, name);
    return file.GetFullPath();
}

} // namespace

wxString ProgramExecutablePath()
{
    if (!ExecutablePathOverride().empty())
        return ExecutablePathOverride();
    return wxStandardPaths::Get().GetExecutablePath();
}

void SetProgramExecutablePathForTests(const wxString& path)
{
    ExecutablePathOverride() = path;
}

wxString HelpBookFolder(const wxString& exeFolder, const wxString& appName, bool debugger)
{
    if (!debugger)
        return exeFolder;
    // DirName reads the whole string as a folder; the plain constructor would take the last
    // component for a file name.
    wxFileName folder = wxFileName::DirName(exeFolder);
    auto dropLastIf = [&folder](const wxString& a, const wxString& b) {
        const size_t count = folder.GetDirCount();
        if (count == 0)
            return;
        const wxString& last = folder.GetDirs()[count - 1];
        if (last == a || last == b)
            folder.RemoveLastDir();
    };
    // The order matters: "morla/x64/DebUniStat" loses both names, but "morla/DebUniStat/x64" loses
    // only "x64".
    dropLastIf("DebUniStat", "RelUniStat");
    dropLastIf("Win32", "x64");
    folder.AppendDir(appName + _("Help"));
    return folder.GetPath(wxPATH_GET_VOLUME);
}

wxString HelpBookPath(const wxString& folder, const wxString& appName)
{
    wxFileName file(folder, appName + "Help", "htb");
    return file.GetFullPath();
}

std::vector<wxString> ShippedFileFolders(const wxString& exeFolder,
                                         const wxString& installedFromExe)
{
    std::vector<wxString> folders{exeFolder};
    wxFileName installed = wxFileName::DirName(exeFolder);
    // The '\0' turns off wxSplit's escape character, by default a backslash, so a backslash in the
    // text stays as written.
    for (const wxString& part : wxSplit(installedFromExe, '/', '\0')) {
        if (part.empty() || part == ".")
            continue;
        // From "/usr/bin", "../share/morla" removes "bin", then appends "share" and "morla",
        // giving "/usr/share/morla".
        if (part != "..")
            installed.AppendDir(part);
        // An executable at the root has no parent to go up to.
        else if (installed.GetDirCount() > 0)
            installed.RemoveLastDir();
    }
    folders.push_back(installed.GetPath(wxPATH_GET_VOLUME));
    return folders;
}

std::vector<wxString> ShippedFileFolders(const wxString& exeFolder)
{
    return ShippedFileFolders(exeFolder, InstalledFilesFromExecutable());
}

void SetInstalledFilesFromExecutable(const wxString& installedFromExe)
{
    InstalledFilesFromExecutable() = installedFromExe;
}

wxString FirstExistingFile(const std::vector<wxString>& candidates,
                           const std::function<bool(const wxString&)>& isFile)
{
    for (const wxString& candidate : candidates) {
        if (isFile(candidate))
            return candidate;
    }
    return candidates.empty() ? wxString() : candidates.front();
}

wxString FindHelpBook(const wxString& exeFolder, const wxString& appName, bool debugger,
                      const std::function<bool(const wxString&)>& isFile)
{
    if (debugger)
        return HelpBookPath(HelpBookFolder(exeFolder, appName, true), appName);
    std::vector<wxString> candidates;
    for (const wxString& folder : ShippedFileFolders(exeFolder))
        candidates.push_back(HelpBookPath(folder, appName));
    return FirstExistingFile(candidates, isFile);
}

wxString TipsFileName(const wxString& appName)
{
    return appName + _("-Tips.txt");
}

TipsFileSearch FindTipsFile(const wxString& dataDir, const wxString& exeFolder,
                            const wxString& appName,
                            const std::function<bool(const wxString&)>& isFile)
{
    TipsFileSearch search;
    std::vector<wxString> folders{dataDir};
    for (const wxString& folder : ShippedFileFolders(exeFolder))
        folders.push_back(folder);
    for (const wxString& folder : folders) {
        // Joined to an empty folder, the bare file name would be looked for in the current
        // directory.
        if (folder.empty())
            continue;
        const wxString candidate = Join(folder, TipsFileName(appName));
        // Recorded before the test, so a file that is found is also the last one listed.
        search.lookedAt.push_back(candidate);
        if (isFile(candidate)) {
            search.found = candidate;
            break;
        }
    }
    return search;
}
