/*
 * Unpacks the version words of the executable into three plain numbers and formats them as text.
 * ReadProgramVersion reads the version block, while RunningVersionNumbers only copies the globals.
 */
#include "core/app/ProgramVersion.h"

#include "verLib/fileVer.h"

int32_t g_verMajor = 0;
int32_t g_verMinor = 0;
int32_t g_verBuild = 0;

FileVersionNumbers VersionNumbersOf(const VS_FIXEDFILEINFO& info)
{
    FileVersionNumbers numbers;
    // Each word packs two 16-bit numbers: 0x00020005 gives major 2 and minor 5.
    numbers.major = static_cast<int>(info.dwFileVersionMS >> 16);
    numbers.minor = static_cast<int>(info.dwFileVersionMS & 0xFFFF);
    numbers.build = static_cast<int>(info.dwFileVersionLS >> 16);
    return numbers;
}

bool ReadProgramVersion(FileVersionNumbers& numbers)
{
    wxFileVersion version;
    VS_FIXEDFILEINFO info;
    // Open must succeed before the block is asked for; on failure the caller's numbers stay
    // unchanged.
    if (!version.Open(wxEmptyString) || !version.GetFixedInfo(&info))
        return false;
    numbers = VersionNumbersOf(info);
    return true;
}

wxString VersionSwitchText(const wxString& appName, const FileVersionNumbers& numbers)
{
    return wxString::Format("%s, Version %d.%d - Build: %d, %s", appName, numbers.major,
                            numbers.minor, numbers.build, __DATE__);
}

wxString VersionNumbersText(const FileVersionNumbers& numbers)
{
    return wxString::Format("%d.%d.%d", numbers.major, numbers.minor, numbers.build);
}

FileVersionNumbers RunningVersionNumbers()
{
    return FileVersionNumbers{g_verMajor, g_verMinor, g_verBuild};
}
