// Where the help book and the tips file are looked for; no window needed.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

// The full path of the running executable. Tests may put another path in its place so that
// the files "beside the executable" can be moved or removed without touching the build tree.
wxString ProgramExecutablePath();
// An empty path gives the real executable again.
void SetProgramExecutablePathForTests(const wxString& path);

// The folder of the help book. Without a debugger it is the executable's own folder. Under a
// debugger a trailing "DebUniStat" or "RelUniStat" and then a trailing "Win32" or "x64" are
// dropped from exeFolder (exact letter case, and only while a folder name is left), and the
// folder named appName followed by the translated "Help" is appended: a developer runs the
// program from its build folder and keeps the help sources next to the project.
wxString HelpBookFolder(const wxString& exeFolder, const wxString& appName, bool debugger);

// The help book in folder: appName followed by "Help", extension "htb".
wxString HelpBookPath(const wxString& folder, const wxString& appName);

// The folders a file shipped with the program is looked for in, in order: the executable's own
// (a build tree, or a copy of the program with its files), then installedFromExe taken from it
// ("../share/morla" for <prefix>/bin/morla, "../../share/morla" for
// <prefix>/libexec/morla/morla-gui; ".." at the root stays at the root).
std::vector<wxString> ShippedFileFolders(const wxString& exeFolder,
                                         const wxString& installedFromExe);
// The same with the running program's own place, as SetInstalledFilesFromExecutable said
// ("../share/morla" until then).
std::vector<wxString> ShippedFileFolders(const wxString& exeFolder);
// Where the running program's installed files are, relative to its executable's folder; each
// program's main() says it, the build knowing where it installs each executable.
void SetInstalledFilesFromExecutable(const wxString& installedFromExe);

// The first of the candidates that isFile accepts; the first candidate when none does, so that
// a message about a missing file names the usual place. Empty for no candidates.
wxString FirstExistingFile(const std::vector<wxString>& candidates,
                           const std::function<bool(const wxString&)>& isFile);

// The help book to open: under a debugger the one in HelpBookFolder; otherwise the first book
// found in ShippedFileFolders, or the one beside the executable when there is none.
wxString FindHelpBook(const wxString& exeFolder, const wxString& appName, bool debugger,
                      const std::function<bool(const wxString&)>& isFile);

// The tips file's name: appName followed by the translated "-Tips.txt".
wxString TipsFileName(const wxString& appName);

// The outcome of looking for the tips file.
struct TipsFileSearch {
    wxString found;                 // the file to use, empty when there is none
    std::vector<wxString> lookedAt; // every candidate, in the order they were tried
};

// A user's own tips file in the data directory wins; otherwise the shipped one, looked for in
// ShippedFileFolders. isFile tells whether a path names an existing regular file.
TipsFileSearch FindTipsFile(const wxString& dataDir, const wxString& exeFolder,
                            const wxString& appName,
                            const std::function<bool(const wxString&)>& isFile);
