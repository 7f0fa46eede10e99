// What the running system says about itself, read without the toolkit: the kernel's name and
// release, and the distribution's os-release file.
#pragma once

#include <wx/string.h>

// The kernel's name ("Linux") and release ("6.1.0-18-amd64"); false where the system cannot
// tell them.
bool KernelNameAndRelease(wxString& name, wxString& release);

// The text of the distribution's os-release file (/etc/os-release, else /usr/lib/os-release);
// empty when neither can be read.
wxString ReadOsReleaseText();
