// StartupScan: what the startup files of a login do to the environment, read and never run: the
// files in the order they are read, each with the kinds of session that read it, and every
// place that sets, edits, exports or removes a variable, in the order they take effect.
#pragma once

#include <vector>

#include <wx/string.h>

// The kinds of session that read a file; a file may be read by several.
enum StartupReader : unsigned {
    STARTUP_PAM = 1u << 0,          // every login: console, ssh, the display manager
    STARTUP_PAM_USER = 1u << 1,     // every login where PAM reads the user's own file
    STARTUP_USER_MANAGER = 1u << 2, // the systemd user manager and the services it starts
    STARTUP_LOGIN_SH = 1u << 3,     // login shells of sh (dash)
    STARTUP_LOGIN_BASH = 1u << 4,   // login shells of bash
    STARTUP_INTERACTIVE_SH = 1u << 5,
    STARTUP_INTERACTIVE_BASH = 1u << 6,
    STARTUP_ZSH = 1u << 7, // every zsh, scripts included
    STARTUP_LOGIN_ZSH = 1u << 8,
    STARTUP_INTERACTIVE_ZSH = 1u << 9,
    STARTUP_X_SESSION = 1u << 10,
};
using StartupReaders = unsigned;

// Who still reads what follows a guard that ends the file for shells that are not interactive.
StartupReaders InteractiveOnly(StartupReaders readers);
// The readers in words: "bash and sh login shells, interactive bash".
wxString StartupReadersText(StartupReaders readers);
// The readers as the JSON report names them ("login-bash", "user-manager", ...).
std::vector<const char*> StartupReaderIds(StartupReaders readers);

// Who sees what a set of readers sets, beyond the sessions themselves.
enum StartupAudience : unsigned {
    STARTUP_SEES_DESKTOP = 1u << 0,  // programs started from the desktop menu
    STARTUP_SEES_SERVICES = 1u << 1, // systemd user services
    STARTUP_SEES_SHELLS = 1u << 2,   // shells on a console or over ssh
};
unsigned StartupAudiences(StartupReaders readers);

struct StartupFile {
    enum Status {
        READ,
        MASKED,     // an environment.d file that masks the files of its name (/dev/null, empty)
        OVERRIDDEN, // an environment.d file that one of the same name in an earlier directory hides
        REFUSED,    // not read: not a regular file, larger than 1 MiB, no permission
    };
    wxString path;  // where it is on this machine
    wxString shown; // as its user knows it: "~/.profile", "/etc/profile"
    Status status = READ;
    wxString note; // MASKED, OVERRIDDEN: the file that does it; REFUSED: why
    StartupReaders readers = 0;
    bool conditional = false; // read only under a condition (a "." inside an if)
    wxString via;             // "~/.profile:12" when first named by "." or "source"
};

enum StartupHow {
    STARTUP_SETS,
    STARTUP_EDITS, // prepends and/or appends to the list it already holds
    STARTUP_EXPORTS,
    STARTUP_UNSETS,
};

struct StartupPlace {
    wxString name;
    StartupHow how = STARTUP_SETS;
    size_t file = 0; // index into StartupScan::files
    unsigned line = 0;
    wxString written; // the value as the file writes it
    wxString value;   // SETS: the value, references that are not known kept as written
    std::vector<wxString> prepended; // EDITS: the entries put in front, expanded
    std::vector<wxString> appended;  // EDITS: the entries put behind, expanded
    // The list entries this place adds: SETS every ":"-separated segment of its value, EDITS the
    // prepended and appended ones.
    std::vector<wxString> entries;
    bool known = true;     // the value is known in full
    bool computed = false; // built by a command: "$(...)", backquotes
    bool conditional = false;
    bool exported = false;
    wxString detail; // pam_env.conf: "DEFAULT" or "OVERRIDE"
    StartupReaders readers = 0;
};

// Something about a file worth telling: a "." too deep to follow, a file refused.
struct StartupNote {
    size_t file = 0;
    unsigned line = 0; // 0: the file as a whole
    wxString message;
};

// An alias or a shell function a startup file defines: what an interactive shell runs by that
// name before it looks for a program.
struct StartupDefinition {
    enum Kind { ALIAS, FUNCTION };
    Kind kind = ALIAS;
    wxString name;
    wxString text; // ALIAS: what it stands for, references that are not known kept as written
    size_t file = 0;
    unsigned line = 0;
    bool conditional = false;
    StartupReaders readers = 0;
};

struct StartupScan {
    std::vector<StartupFile> files;   // in the order they are first read
    std::vector<StartupPlace> places; // in the order they take effect
    std::vector<StartupNote> notes;
    std::vector<StartupDefinition> definitions; // in the order they are read
};

// "~/.profile:27", or "~/.profile" for line 0; the name escaped as EscapeControls does.
wxString StartupLocation(const StartupScan& scan, size_t file, unsigned line);
// What a place does, in words: "prepends ~/bin", "sets and exports /usr/bin:/bin", "unsets".
wxString StartupHowText(const StartupPlace& place);
// One line per place: "~/.profile:27: prepends /home/ann/.local/bin; read by bash and sh login
// shells; under a condition".
wxString StartupPlaceLine(const StartupScan& scan, const StartupPlace& place);
// The how as the JSON report names it: "sets", "prepends", "appends", "edits", "exports", "unsets".
const char* StartupHowId(const StartupPlace& place);
