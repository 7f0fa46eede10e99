// Deciding whether the preferences file may be handed to the INI library at all.
#pragma once

#include <string>

#include <wx/string.h>

// Groups nested deeper than this make the INI library recurse once per level when the file is
// written and freed; no file of this program has more than one level.
constexpr size_t INI_MAX_NESTING = 64;
// A line longer than this is no preference of this program; the longest real one, the saved
// layout, is a few kilobytes.
constexpr size_t INI_MAX_LINE = 64 * 1024;
// The largest preferences file read at all.
constexpr size_t INI_MAX_FILE = 1024 * 1024;
// The INI library takes microseconds per line, seconds for a megabyte of short lines; no file
// of this program has more than a few dozen.
constexpr size_t INI_MAX_LINES = 10000;

// What the INI library would make of preferences content, found before it sees the content.
struct IniShape {
    // What stands in the way of parsing the content at all: a group or key nested deeper than
    // INI_MAX_NESTING, a line longer than INI_MAX_LINE, more than INI_MAX_LINES lines, a NUL
    // byte, a group header given twice
    // or a value without a name (both of which the INI library meets with an internal
    // assertion), in words with its line number; empty when there is nothing.
    wxString problem;
    // The first key given again in its group (the INI library compares keys without regard to
    // case, keeps the last value and warns about it at every start), in words; empty when none.
    wxString repeatedKey;
    // The first quote inside a quoted value that no backslash escapes and that does not end
    // it (the INI library drops such a quote, and its warning about it trips an internal
    // assertion), in words; empty when none.
    wxString strayQuote;
    // The content with every line of a repeated key left out but its last one, and every stray
    // quote left out, so that each key keeps the value the INI library would read; filled only
    // when repeatedKey or strayQuote is set.
    std::string repaired;
};

IniShape ReadIniShape(const std::string& content);

// ReadIniShape's problem alone.
wxString IniShapeProblem(const std::string& content);

// How the preferences file at path can be used.
enum IniFileState {
    INI_FILE_MISSING,     // nothing there yet: it is created
    INI_FILE_USABLE,      // a regular file of a sane shape
    INI_FILE_DAMAGED,     // readable, but too large or of an absurd shape: kept as a copy
    INI_FILE_REPAIRABLE,  // sane but for a key given twice in a group or a stray quote in a
                          // value: kept as a copy, and written without them
    INI_FILE_UNREADABLE,  // it exists but cannot be read (permissions, a loop of links)
    INI_FILE_NOT_REGULAR, // a directory, FIFO, device or socket: neither read nor written
};

struct IniFileCheck {
    IniFileState state = INI_FILE_MISSING;
    // Why the file cannot be used as it is, in words; empty for the first two states.
    wxString reason;
    // For INI_FILE_REPAIRABLE: the content to write in its place, and what it leaves out.
    std::string repaired;
    bool dropsRepeats = false;
    bool dropsStrayQuotes = false;
};

// Looks at the file at path without blocking on it (a FIFO is never opened for a read that
// waits) and reads it only to check its size and shape.
IniFileCheck CheckIniFile(const wxString& path);
