// Where the update check asks and how it introduces itself; the check itself is
// MyFrame::Check4Update.
#pragma once

#include <wx/string.h>

// The address asked for the latest version: the environment variable MORLA_UPDATE_URL when it
// is set and not empty, else "http://" + the build's update host + "/MorlaVer/Morlaversion.php".
wxString UpdateCheckAddress();

// The download page the update dialog links to: on the server the check asked (see
// DownloadAddressFor), page "/MorlaVer/MorlaVersion.php" (note the letter case, unlike the
// check's page).
wxString UpdateDownloadAddress();

// The download page on the server that checkAddress names: the same scheme, host and port, the
// download page's path. User name and password are left out, since the link is shown. An
// address that names no usable http or https server gives the build's own download page.
wxString DownloadAddressFor(const wxString& checkAddress);

// An address as it may be shown to the user: a user name and password in it are left out.
wxString ShownAddress(const wxString& address);

// The user-agent text of the request: "Morla-<major>.<minor>.<build>" of the running program.
wxString UpdateUserAgent();
