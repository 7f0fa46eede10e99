// What the running system says about itself, read without the toolkit: the kernel's name,
// release and machine, and the distribution's os-release file.
#pragma once

#include <vector>

#include <wx/string.h>

// The largest os-release file read: real ones hold a few hundred bytes; a larger one is not
// what it claims to be and is not read at all.
constexpr size_t OS_RELEASE_READ_LIMIT = 64 * 1024;

// The kernel's name ("Linux") and release ("6.1.0-18-amd64"); false where the system cannot
// tell them.
bool KernelNameAndRelease(wxString& name, wxString& release);

// The hardware name the kernel reports ("x86_64"); empty where it cannot tell.
wxString KernelMachine();

// The text of the distribution's os-release file (/etc/os-release, else /usr/lib/os-release),
// read as the system variables file is: a regular file of at most OS_RELEASE_READ_LIMIT bytes,
// opened without blocking, so that a FIFO, a device or a huge file cannot stall the caller.
// Empty when none can be read.
wxString ReadOsReleaseText();

// Makes ReadOsReleaseText look at these files instead of the system's; an empty list goes back
// to the system's.
void SetOsReleasePathsForTests(const std::vector<wxString>& paths);
