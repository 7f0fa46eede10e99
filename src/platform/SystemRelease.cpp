#include "platform/SystemRelease.h"

#include <fstream>
#include <sstream>

#ifdef __UNIX__
#include <sys/utsname.h>
#endif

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

wxString ReadOsReleaseText()
{
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        if (!in)
            continue;
        std::ostringstream text;
        text << in.rdbuf();
        return wxString::FromUTF8(text.str());
    }
    return wxString();
}
