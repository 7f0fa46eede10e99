/*
 * Works out where the program, its help book and its tips file lie. Paths are composed from given
 * folders and names; only FindTipsFile tests for existence, through the callback it is handed.
 */
#include "core/HelpFiles.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

namespace {

// An empty string means no override, so setting an empty path brings back the real executable's
// path.
wxString& ExecutablePathOverride()
{
    static wxString path;
    return path;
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

// Under a debugger the build folders are stripped and a help folder beside them is used: with
// appName "Foo" and "Help" untranslated, /proj/x64/DebUniStat becomes /proj/FooHelp.
wxString HelpBookFolder(const wxString& exeFolder, const wxString& appName, bool debugger)
{
    if (!debugger)
        return exeFolder;
    wxFileName folder = wxFileName::DirName(exeFolder);
    auto dropLastIf = [&folder](const wxString& a, const wxString& b) {
        const size_t count = folder.GetDirCount();
        if (count == 0)
            return;
        const wxString& last = folder.GetDirs()[count - 1];
        if (last == a || last == b)
            folder.RemoveLastDir();
    };
    // The configuration folder is innermost and must go first, since only the last folder is
    // compared.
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

wxString TipsFileName(const wxString& appName)
{
    return appName + _("-Tips.txt");
}

TipsFileSearch FindTipsFile(const wxString& dataDir, const wxString& exeFolder,
                            const wxString& appName,
                            const std::function<bool(const wxString&)>& isFile)
{
    TipsFileSearch search;
    for (const wxString& folder : {dataDir, exeFolder}) {
        if (folder.empty())
            continue;
        const wxString candidate = Join(folder, TipsFileName(appName));
        // Recorded before the test, so lookedAt names failed candidates too; found stays empty
        // when none exists.
        search.lookedAt.push_back(candidate);
        if (isFile(candidate)) {
            search.found = candidate;
            break;
        }
    }
    return search;
}
