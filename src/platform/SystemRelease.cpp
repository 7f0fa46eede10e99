/*
 * Asks uname for the kernel's facts, and takes the distribution's text from the first candidate
 * path that can be read; a process-wide list, when not empty, replaces the default candidates.
 */
#include "platform/SystemRelease.h"

#include "platform/LenientUtf8.h"
#include "platform/SafeFileRead.h"

#include <string>

#ifdef __UNIX__
#include <sys/utsname.h>
#endif

namespace {

std::vector<wxString>& TestPaths()
{
    static std::vector<wxString> paths;
    return paths;
}

} // namespace

bool KernelNameAndRelease(wxString& name, wxString& release)
{
#ifdef __UNIX__
    struct utsname info;
    if (uname(&info) != 0)
        return false;
    name = wxString::FromUTF8(info.sysname);
    release = wxString::FromUTF8(info.release);
    return true;
#else
    name.clear();
    release.clear();
    return false;
#endif
}

wxString KernelMachine()
{
#ifdef __UNIX__
    struct utsname info;
    if (uname(&info) == 0)
        return wxString::FromUTF8(info.machine);
#endif
    return wxString();
}

wxString ReadOsReleaseText()
{
    // A copy, so that filling in the defaults leaves the shared list empty.
    std::vector<wxString> paths = TestPaths();
    if (paths.empty())
        paths = {"/etc/os-release", "/usr/lib/os-release"};
    for (const wxString& path : paths) {
        std::string content;
        wxString why;
        // A missing or refused file only moves on to the next path, its reason dropped; an empty
        // but readable one ends the search.
        if (ReadRegularFile(path, OS_RELEASE_READ_LIMIT, content, why))
            return DecodeUtf8Lenient(content);
    }
    return wxString();
}

void SetOsReleasePathsForTests(const std::vector<wxString>& paths)
{
    TestPaths() = paths;
}
