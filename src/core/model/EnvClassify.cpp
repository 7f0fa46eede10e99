#include "core/model/EnvClassify.h"

#include "core/prefs/MorlaConfig.h"
#include "platform/PathProbe.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace {

wxChar PathSeparator(PathRules rules)
{
    return rules == PATH_RULES_WINDOWS ? wxChar('\\') : wxChar('/');
}

bool IsDriveLetter(wxChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A directory is queried without trailing separators; the root separator (and on Windows
// the one right after a drive letter and colon) stays, since without it the path would
// name something else.
wxString WithoutTrailingSeparators(const wxString& path, PathRules rules)
{
    const wxChar sep = PathSeparator(rules);
    size_t keep = 1;
    if (rules == PATH_RULES_WINDOWS && path.length() >= 3 && IsDriveLetter(path[0]) &&
        path[1] == ':')
        keep = 3;
    size_t len = path.length();
    while (len > keep && path[len - 1] == sep)
        --len;
    return path.Left(len);
}

// Whether the piece [begin, end) of text starts like a path a program would use as one.
bool IsPosixPathCandidate(const wxString& text, size_t begin, size_t end)
{
    const size_t len = end - begin;
    if (len == 0)
        return false;
    const wxChar first = text[begin];
    if (first == '/')
        return true;
    if (first != '.' && first != '~')
        return false;
    if (len == 1 || text[begin + 1] == '/')
        return true; // ".", "~", "./", "~/"
    return first == '.' && text[begin + 1] == '.' && (len == 2 || text[begin + 2] == '/');
}

} // namespace

bool IsListValue(const wxString& text, PathRules rules)
{
    if (rules == PATH_RULES_WINDOWS)
        return text.find(';') != wxString::npos;
    // A URL keeps its port and scheme colons; and a colon between words ("en_US:en",
    // "unix:path=/run/bus", a display ":1") is no list unless some piece reads as a path.
    if (text.find(':') == wxString::npos || IsURL(text))
        return false;
    size_t begin = 0;
    for (;;) {
        size_t end = text.find(':', begin);
        if (end == wxString::npos)
            end = text.length();
        if (IsPosixPathCandidate(text, begin, end))
            return true;
        if (end == text.length())
            return false;
        begin = end + 1;
    }
}

namespace {

bool LooksLikePath(const wxString& text, PathRules rules)
{
    if (rules == PATH_RULES_WINDOWS)
        return text.find_first_of(wxS(":\\")) != wxString::npos;
    return IsPosixPathCandidate(text, 0, text.length());
}

// Whether the text has a file-name part, as wxFileName splits it. In POSIX format that part
// is empty exactly when the text ends with "/", which saves building a wxFileName for every
// value and entry: the classification of long lists is dominated by such costs.
bool HasFileNamePart(const wxString& text, PathRules rules)
{
    if (rules == PATH_RULES_POSIX)
        return !text.EndsWith(wxS("/"));
    return !wxFileName(text, wxPATH_WIN).GetFullName().empty();
}

// The directory part, volume included, of a text without a file-name part. In POSIX format
// that is the text itself: wxFileName would only fold repeated slashes, which name the same
// directory.
wxString DirectoryPart(const wxString& text, PathRules rules)
{
    if (rules == PATH_RULES_POSIX)
        return text;
    return wxFileName(text, wxPATH_WIN).GetPath(wxPATH_GET_VOLUME, wxPATH_WIN);
}

} // namespace

namespace {

// What IsPath asks of the file system about a text, decided from the text alone.
enum class PathQuery { List, NotAPath, Directory, Either };

// query is set for a directory, and under the Windows rules; under the POSIX rules the text
// itself is the query of PathQuery::Either, and is not copied.
PathQuery PlanPathQuery(const wxString& text, PathRules rules, wxString& query)
{
    // Only the Windows rules rewrite the text; the POSIX ones read it as it is, and most texts
    // are no path, so they are not copied.
    wxString rewritten;
    if (rules == PATH_RULES_WINDOWS) {
        rewritten = text;
        rewritten.Replace(wxS("/"), wxS("\\"));
    }
    const wxString& copy = rules == PATH_RULES_WINDOWS ? rewritten : text;
    if (IsListValue(copy, rules))
        return PathQuery::List;
    if (!LooksLikePath(copy, rules))
        return PathQuery::NotAPath;
    if (!HasFileNamePart(copy, rules)) {
        // A directory named with a trailing separator, or a bare volume.
        query = WithoutTrailingSeparators(DirectoryPart(copy, rules), rules);
        return PathQuery::Directory;
    }
    if (rules == PATH_RULES_WINDOWS)
        query = copy;
    return PathQuery::Either;
}

} // namespace

const wxString* PathQueryText(const wxString& text, PathRules rules, wxString& storage)
{
    switch (PlanPathQuery(text, rules, storage)) {
    case PathQuery::Directory:
        return &storage;
    case PathQuery::Either:
        return rules == PATH_RULES_POSIX ? &text : &storage;
    case PathQuery::List:
    case PathQuery::NotAPath:
        break;
    }
    return nullptr;
}

bool IsPath(const wxString& text, bool& found, bool& isFile, bool& noSlash, bool& multi,
            PathRules rules, const PathProbe& probe)
{
    multi = false;
    wxString query;
    switch (PlanPathQuery(text, rules, query)) {
    case PathQuery::List:
        multi = true;
        return false;
    case PathQuery::NotAPath:
        return false;
    case PathQuery::Directory:
        noSlash = false;
        found = probe.DirExists(query);
        return true;
    case PathQuery::Either:
        break;
    }
    // With a file-name part, the text is either an existing file, whose directory therefore
    // exists, or it is tested as a directory: the text with a separator appended, which names
    // the same object as the text itself. One query answers both questions.
    noSlash = false;
    const PathProbe::Type type = probe.Query(rules == PATH_RULES_POSIX ? text : query);
    isFile = type == PathProbe::PATH_FILE;
    if (isFile) {
        found = true;
    } else {
        found = type == PathProbe::PATH_DIRECTORY;
        noSlash = true;
    }
    return true;
}

bool IsURL(const wxString& text)
{
    // Compared in place: a prefix given as a literal would be made into a wxString each call.
    const auto startsWith = [&text](const char* prefix) {
        size_t i = 0;
        for (; prefix[i]; ++i) {
            if (i >= text.length() || text[i] != wxUniChar(prefix[i]))
                return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

wxChar ListSeparator(PathRules rules)
{
    return rules == PATH_RULES_WINDOWS ? wxChar(';') : wxChar(':');
}

EnvKind ClassifyValue(const wxString& text, PathRules rules, const PathProbe& probe,
                      bool* isFileOut)
{
    bool found = false, isFile = false, noSlash = false, multi = false;
    const bool path = IsPath(text, found, isFile, noSlash, multi, rules, probe);
    if (isFileOut)
        *isFileOut = path && !multi && isFile;
    if (multi)
        return ENV_KIND_MULTI;
    if (IsURL(text))
        return ENV_KIND_URL;
    if (path) {
        if (!found)
            return ENV_KIND_BAD_PATH;
        return noSlash ? ENV_KIND_PATH : ENV_KIND_PATH_SLASH;
    }
    return ENV_KIND_PLAIN;
}

EnvKind ClassifyEntry(const wxString& text, PathRules rules, const PathProbe& probe,
                      bool* isFileOut)
{
    bool found = false, isFile = false, noSlash = false, multi = false;
    if (isFileOut)
        *isFileOut = false;
    if (!IsPath(text, found, isFile, noSlash, multi, rules, probe))
        return ENV_KIND_PLAIN;
    if (isFileOut)
        *isFileOut = isFile;
    if (!found)
        return ENV_KIND_BAD_PATH;
    return noSlash ? ENV_KIND_PATH : ENV_KIND_PATH_SLASH;
}

std::vector<wxString> SplitEntries(const wxString& text, wxChar separator)
{
    // What wxStringTokenizer gives in its default mode for a separator that is no blank, without
    // its per-token copies: the separators at the end are dropped, unless the text is nothing
    // else, which makes one empty entry.
    std::vector<wxString> entries;
    size_t end = text.length();
    while (end > 0 && text[end - 1] == separator)
        --end;
    if (end == 0) {
        if (!text.empty())
            entries.emplace_back();
        return entries;
    }
    size_t count = 1;
    for (size_t at = text.find(separator); at < end; at = text.find(separator, at + 1))
        ++count;
    entries.reserve(count);
    size_t begin = 0;
    for (;;) {
        size_t next = text.find(separator, begin);
        if (next == wxString::npos || next > end)
            next = end;
        entries.push_back(text.substr(begin, next - begin));
        if (next == end)
            return entries;
        begin = next + 1;
    }
}

PrefRgb RgbFromPref(long value)
{
    const unsigned long bits = static_cast<unsigned long>(value);
    return {static_cast<unsigned char>(bits & 0xFF), static_cast<unsigned char>((bits >> 8) & 0xFF),
            static_cast<unsigned char>((bits >> 16) & 0xFF)};
}

long PrefFromRgb(unsigned char red, unsigned char green, unsigned char blue)
{
    return static_cast<long>(red) | (static_cast<long>(green) << 8) |
           (static_cast<long>(blue) << 16);
}

std::optional<KindColourKeys> KindColourPrefKeys(EnvKind kind)
{
    // In the order of the kinds.
    static constexpr KindColourKeys kKeys[ENV_KIND_COLOURED_COUNT] = {
        {IE_COLOR_PATH_SLASH_BACK, IE_COLOR_PATH_SLASH_TEXT},
        {IE_COLOR_PATH_BACK, IE_COLOR_PATH_TEXT},
        {IE_COLOR_MULTI_PATH_BACK, IE_COLOR_MULTI_PATH_TEXT},
        {IE_COLOR_BAD_PATH, IE_COLOR_BAD_PATH_TEXT},
        {IE_COLOR_URL, IE_COLOR_URL_TEXT},
    };
    if (kind < 0 || kind >= ENV_KIND_COLOURED_COUNT)
        return std::nullopt;
    return kKeys[kind];
}

wxString EnvKindName(EnvKind kind, bool isFile)
{
    if (isFile && kind == ENV_KIND_PATH_SLASH)
        return _("file");
    switch (kind) {
    case ENV_KIND_PATH_SLASH:
        return _("path with trailing slash");
    case ENV_KIND_PATH:
        return _("path without trailing slash");
    case ENV_KIND_MULTI:
        return _("multiple entries");
    case ENV_KIND_BAD_PATH:
        return _("path not found");
    case ENV_KIND_URL:
        return _("URL");
    case ENV_KIND_PLAIN:
        break;
    }
    return _("text");
}

const char* EnvKindId(EnvKind kind, bool isFile)
{
    if (isFile && kind == ENV_KIND_PATH_SLASH)
        return "file";
    switch (kind) {
    case ENV_KIND_PATH_SLASH:
        return "path-with-slash";
    case ENV_KIND_PATH:
        return "path-without-slash";
    case ENV_KIND_MULTI:
        return "list";
    case ENV_KIND_BAD_PATH:
        return "path-not-found";
    case ENV_KIND_URL:
        return "url";
    case ENV_KIND_PLAIN:
        break;
    }
    return "text";
}
