// LaunchVariables: the variables an environment has because of how it was started (by the
// display manager and the desktop session, a terminal, ssh, systemd, the shell itself) rather
// than because a startup file set them; a comparison of two environments lists them apart.
#pragma once

#include <wx/string.h>

#include <optional>
#include <vector>

// Who puts such a variable into an environment.
enum LaunchSource {
    LAUNCH_DESKTOP,  // the display manager and the desktop session
    LAUNCH_TERMINAL, // the terminal emulator (or a multiplexer inside it)
    LAUNCH_SSH,      // sshd, or an agent reached through ssh's variables
    LAUNCH_SYSTEMD,  // systemd, for the service or the session it starts
    LAUNCH_SHELL,    // the shell, as it starts
    LAUNCH_LOGIN,    // the login program and PAM, for every session
};

// One row of the table: a name, or a name with one "*" at its start or end, as the catalogue
// writes them.
struct LaunchVariable {
    const char* pattern;
    LaunchSource source;
};

// The whole table, in its order: the first row that matches a name decides.
const std::vector<LaunchVariable>& LaunchVariables();

// Who puts name into an environment as it starts; nothing for a name the table does not know.
std::optional<LaunchSource> LaunchSourceOf(const wxString& name);

// The source in words: "the display manager or the desktop session", "the terminal", ...
wxString LaunchSourceText(LaunchSource source);
// As the JSON report names it: "desktop", "terminal", "ssh", "systemd", "shell", "login".
const char* LaunchSourceId(LaunchSource source);
