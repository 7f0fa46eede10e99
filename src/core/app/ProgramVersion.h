// The running program's own file version: the numbers read from the executable's version
// block, and the texts built from them.
#pragma once

#include "verLib/VersionInfo.h"

#include <wx/string.h>

#include <cstdint>

// Major, minor and build numbers of the running program, filled once by the main window's
// constructor from the executable's version block; zero until then.
extern int32_t g_verMajor;
extern int32_t g_verMinor;
extern int32_t g_verBuild;

struct FileVersionNumbers {
    int major = 0;
    int minor = 0;
    int build = 0;
};

// The major (high word of the most significant half), minor and build (high word of the least
// significant half) numbers of a fixed file information.
FileVersionNumbers VersionNumbersOf(const VS_FIXEDFILEINFO& info);

// "<major>.<minor>.<build>", as reports and the update check's user agent give the version.
wxString VersionNumbersText(const FileVersionNumbers& numbers);
// The running program's, from the numbers the main window read (zero before).
FileVersionNumbers RunningVersionNumbers();

// Reads the running executable's version block through wxFileVersion; false, after the reader
// has reported why, when there is none.
bool ReadProgramVersion(FileVersionNumbers& numbers);

// The text the version switch shows: "<app>, Version <major>.<minor> - Build: <build>, <date>",
// the date being the day this program was compiled.
wxString VersionSwitchText(const wxString& appName, const FileVersionNumbers& numbers);
