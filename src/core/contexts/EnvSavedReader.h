// Reading an environment back from a file: a JSON report of the program's own, an `env -0`
// dump or NAME=value lines, told apart by their content.
#pragma once

#include "platform/SourceRead.h"

#include "platform/EnvironBlock.h"

#include <optional>
#include <string>

#include <wx/string.h>

enum EnvSavedFormat {
    ENV_SAVED_REPORT, // what `morla -s --format json` and Save write
    ENV_SAVED_DUMP,   // NUL-separated, as `env -0` prints
    ENV_SAVED_LINES,  // NAME=value, one a line, as `env` prints
};

// The largest file read: reports of very large environments fit, a wrong file cannot fill the
// memory.
constexpr size_t ENV_SAVED_LIMIT = 16 * 1024 * 1024;
// How deeply a report may nest its objects and arrays: the program's own reports go 11 levels
// deep; a deeper file is refused as soon as the reading gets there.
constexpr size_t ENV_SAVED_DEPTH_LIMIT = 16;

// variables: the User section of a report, every variable of a dump.
struct EnvSavedEnvironment : SourceRead {
    EnvSavedFormat format = ENV_SAVED_LINES;
    std::optional<wxString> userId;       // the report's user
    std::optional<wxString> contextLabel; // what the report was of, when it says
};

// Tells the format from the content and reads it: a document starting with "{" is a report,
// one holding a NUL a dump, anything else lines. Lines without "=" or with a blank in the name
// are left out (counted); a file with nothing but such lines is refused.
EnvSavedEnvironment ParseSavedEnvironment(const std::string& content);

// Reads the file (a regular file of at most limit bytes) and parses it; the messages name it.
EnvSavedEnvironment ReadSavedEnvironment(const wxString& path, size_t limit = ENV_SAVED_LIMIT);

// The format in words ("report", "env -0 dump", "NAME=value lines"), translated.
wxString EnvSavedFormatName(EnvSavedFormat format);
