// Classification of variable values (paths, lists, URLs, plain text) and the colours of the
// kinds; pure logic, no window needed.
#pragma once

#include "core/prefs/MorlaConfig.h"

#include <optional>
#include <vector>

#include <wx/string.h>

class PathProbe;

// The kinds of a value. The first five are in the order the colour preferences and the
// Options colour page list them; plain text has no colours of its own.
enum EnvKind {
    ENV_KIND_PATH_SLASH = 0, // path with trailing slash (or naming an existing file)
    ENV_KIND_PATH = 1,       // path without trailing slash
    ENV_KIND_MULTI = 2,      // list of several entries
    ENV_KIND_BAD_PATH = 3,   // path that does not exist
    ENV_KIND_URL = 4,        // web address
    ENV_KIND_PLAIN = 5,      // anything else
};
constexpr int ENV_KIND_COLOURED_COUNT = 5;

// Where the values come from decides how a path and a list are written.
enum PathRules {
    // ";" separates entries, "/" counts as "\", a path needs ":" or "\", drive letters.
    PATH_RULES_WINDOWS,
    // ":" separates entries of a value that is no URL and has at least one piece that reads
    // as a path; a path begins with "/", "./", "../" or "~/" (or is ".", ".." or "~"), and
    // "~" is taken literally, as every program but the shell takes it.
    PATH_RULES_POSIX,
};

// Decides whether text is to be treated as a path and reports the flags below. The caller
// sets the four flags to false first; multi is always set, the others only as far as the
// test gets (a list stops the test before any file-system query). At most one query of
// probe per call.
//   multi:   the text is a list of entries;
//   found:   the directory the text designates exists;
//   isFile:  the text names an existing file;
//   noSlash: the text has a file-name part, is no existing file, and was therefore tested as
//            a directory with a separator appended.
bool IsPath(const wxString& text, bool& found, bool& isFile, bool& noSlash, bool& multi,
            PathRules rules, const PathProbe& probe);

// The one path IsPath asks the probe about for text: text itself, or storage holding the text
// rewritten (a directory without its trailing separators); null when it asks nothing (a list,
// no path). Lets a reader ask the file system ahead of the classification without copying the
// texts that are asked as they are.
const wxString* PathQueryText(const wxString& text, PathRules rules, wxString& storage);

// True when text is a list of entries under rules (for the Windows rules, after "/" has been
// turned into "\\"); no file-system query.
bool IsListValue(const wxString& text, PathRules rules);

// True when text begins with "http://" or "https://" (case-sensitive, no trimming).
bool IsURL(const wxString& text);

// The character that separates the entries of a list under rules.
wxChar ListSeparator(PathRules rules);

// The kind of a variable's value: IsPath and IsURL combined by the fixed rule order (a list
// first, then a URL, then the path kinds). isFile, when given, says whether the text names an
// existing file.
EnvKind ClassifyValue(const wxString& text, PathRules rules, const PathProbe& probe,
                      bool* isFile = nullptr);

// The kind of one entry of a list: entries are only tested as paths, never as URLs, so the
// result is one of the three path kinds or plain text. The text is never split: a value the
// catalogue knows as a single path is classified this way too.
EnvKind ClassifyEntry(const wxString& text, PathRules rules, const PathProbe& probe,
                      bool* isFile = nullptr);

// Splits a list value into its entries as wxStringTokenizer does in its default mode:
// empty pieces are kept (a leading one included), separators at the end produce no entries,
// a text made only of separators gives one empty entry, nothing is trimmed.
std::vector<wxString> SplitEntries(const wxString& text, wxChar separator);

// The three channels of a colour preference: red in bits 0-7, green 8-15, blue 16-23; higher
// bits (and the sign) are ignored.
struct PrefRgb {
    unsigned char red, green, blue;
};
PrefRgb RgbFromPref(long value);
// The preference value of three channels (higher bits zero).
long PrefFromRgb(unsigned char red, unsigned char green, unsigned char blue);

// The background and text colour preferences of a kind.
struct KindColourKeys {
    PrefKey<int32_t> back;
    PrefKey<int32_t> text;
};
// The colour preferences of a coloured kind; none for plain text or a number out of range.
std::optional<KindColourKeys> KindColourPrefKeys(EnvKind kind);

// The kind in words, as the text report prints it; an existing file is called one, not a path
// with trailing slash.
wxString EnvKindName(EnvKind kind, bool isFile = false);
// The kind's stable id in the JSON report ("file", "path-not-found", "list", ...).
const char* EnvKindId(EnvKind kind, bool isFile);
