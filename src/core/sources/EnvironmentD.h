// What environment.d gives the systemd user manager, read from its directories without
// running anything.
#pragma once

#include "platform/EnvironBlock.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

struct EnvironmentDOptions {
    // The system directories are read below this directory ("/" on the machine).
    std::string root = "/";
    // The user's configuration directory; unset: $XDG_CONFIG_HOME, else $HOME/.config.
    std::optional<std::string> configHome;
    // What a reference may name besides the variables the files set: the manager's own
    // variables (HOME, USER, ...). A name in neither is empty, as the manager has it.
    EnvPairs base;
};

// A file that took part, or was masked.
struct EnvironmentDFile {
    std::string path;
    bool masked = false; // a link to /dev/null or an empty file hides every file of its name
};

struct EnvironmentDResult {
    EnvPairs variables;                  // in the order first set, each with its last value
    std::vector<EnvironmentDFile> files; // in the order read (by file name)
    std::vector<wxString> notes;         // lines and files left out, and why
};

// The directories in their precedence, highest first: the user's, then /etc, /run,
// /usr/local/lib, /usr/lib and /lib, each with "environment.d" below it.
std::vector<std::string> EnvironmentDDirectories(const EnvironmentDOptions& options);

// Reads every "*.conf" file of the directories: a file name in a higher directory hides the
// same name in the lower ones, and the files are read in the order of their names. Each line is
// KEY=VALUE (blank lines and "#" or ";" comments skipped, quotes and backslashes as in a shell);
// the value's references $VAR, ${VAR}, ${VAR:-default} and ${VAR:+alternate} are expanded
// with what was set before.
EnvironmentDResult ReadEnvironmentD(const EnvironmentDOptions& options = EnvironmentDOptions());

// The assignments of one file, in order, without expansion; bad lines in notes.
EnvPairs ParseEnvironmentDFile(const std::string& content, const wxString& fileName,
                               std::vector<wxString>& notes);

// No program can be handed a longer value (the kernel's limit on one string of an
// environment); a file whose references make a value grow past it, as a line such as
// "Y=$Y$Y" repeated does, gets the value cut there instead of taking all memory.
constexpr size_t ENVIRONMENT_D_MAX_VALUE = 128 * 1024;

// Expands the references of value: names are looked up with lookup (nullptr: not set). The
// result is cut at ENVIRONMENT_D_MAX_VALUE bytes.
std::string
ExpandEnvironmentDValue(const std::string& value,
                        const std::function<const std::string*(const std::string&)>& lookup);
