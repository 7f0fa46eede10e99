// What environment.d gives the systemd user manager, read from its directories without
// running anything.
#pragma once

#include "platform/SourceRead.h"

#include "core/sources/EnvFileScanner.h"
#include "platform/EnvironBlock.h"

#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

// The directory that stands for "/": MORLA_STARTUP_ROOT when it is set (the tests'), else "/".
std::string StartupRootDirectory();

struct EnvironmentDOptions {
    // The system directories are read below this directory.
    std::string root = StartupRootDirectory();
    // The user's configuration directory; unset: $XDG_CONFIG_HOME, else $HOME/.config.
    std::optional<std::string> configHome;
    // What a reference may name besides the variables the files set: the manager's own
    // variables (HOME, USER, PATH, ...). A name in neither is empty, as the manager has it.
    EnvPairs base;
};

// A file that took part, or was masked.
struct EnvironmentDFile {
    std::string path;
    bool masked = false; // see EnvironmentDChoice
};

// variables: in the order first set, each with its last value; notes: the lines and files left
// out, and why. Reading environment.d never fails as a whole: ok is always set.
struct EnvironmentDResult : SourceRead {
    std::vector<EnvironmentDFile> files; // in the order read (by file name)
};

// The directories in their precedence, highest first: the user's, then /etc, /run,
// /usr/local/lib, /usr/lib and /lib, each with "environment.d" below it.
std::vector<std::string> EnvironmentDDirectories(const EnvironmentDOptions& options);

// Where path leads, following links as the machine would (at most 40); with rootLinks, a link to
// an absolute path leads below root instead (root "/" changes nothing). Empty for a link to
// /dev/null.
std::string FollowLinks(const std::string& path, const std::string& root, bool rootLinks);

// The files of one name across the directories.
struct EnvironmentDChoice {
    std::vector<std::string> paths; // in the directories' precedence: the first is the one read
    std::string resolved;           // where the first leads (FollowLinks, below the root)
    bool masked = false; // a link to /dev/null, a device or an empty file: none of them is read
};

// Every "*.conf" name of the directories (not hidden), in the order of the names' bytes, as the
// context and provenance both take them; a directory that is an earlier one under another name
// (/lib for /usr/lib) counts once.
std::vector<EnvironmentDChoice> ChooseEnvironmentDFiles(const EnvironmentDOptions& options);

// The PATH the systemd user manager starts with and environment.d's references see:
// DEFAULT_USER_PATH of systemd as Debian 12 builds it (with /usr and / apart).
constexpr const char* SYSTEMD_USER_MANAGER_PATH =
    "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

// The rules of the systemd the root holds, known from the version in the name of its shared
// library (libsystemd-shared-252.so); today's when there is none.
EnvironmentDSyntax EnvironmentDSyntaxOf(const std::string& root);

// Reads every "*.conf" file of the directories: a file name in a higher directory hides the
// same name in the lower ones, and the files are read in the order of their names, each with
// EnvFileScanner::ScanEnvironmentD; the value's references are expanded with what was set
// before, else options.base, else the empty text.
EnvironmentDResult ReadEnvironmentD(const EnvironmentDOptions& options = EnvironmentDOptions());

// No program can be handed a longer value (the kernel's limit on one string of an
// environment); a file whose references make a value grow past it, as a line such as
// "Y=$Y$Y" repeated does, gets the value cut there instead of taking all memory.
constexpr size_t ENVIRONMENT_D_MAX_VALUE = 128 * 1024;
