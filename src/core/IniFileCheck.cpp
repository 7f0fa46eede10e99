#include "core/IniFileCheck.h"

#include "platform/SafeFileRead.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <set>
#include <vector>

#include <sys/stat.h>

namespace {

unsigned long UL(size_t n)
{
    return static_cast<unsigned long>(n);
}

// The INI library skips white space as the C library classifies it in a UTF-8 locale: the
// ASCII controls and the Unicode spaces. Returns the length in bytes of such a character at
// pos (0 when there is none).
size_t BlankAt(const std::string& content, size_t pos, size_t end)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(content[i]); };
    const unsigned char c = byte(pos);
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        return 1;
    if (c == 0xE1 && pos + 2 < end && byte(pos + 1) == 0x9A && byte(pos + 2) == 0x80)
        return 3; // U+1680
    if (c == 0xE3 && pos + 2 < end && byte(pos + 1) == 0x80 && byte(pos + 2) == 0x80)
        return 3; // U+3000
    if (c == 0xE2 && pos + 2 < end) {
        const unsigned char b1 = byte(pos + 1), b2 = byte(pos + 2);
        // U+2000-2006, U+2008-200A, U+2028, U+2029, U+205F
        if (b1 == 0x80 &&
            ((b2 >= 0x80 && b2 <= 0x86) || (b2 >= 0x88 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9))
            return 3;
        if (b1 == 0x81 && b2 == 0x9F)
            return 3;
    }
    return 0;
}

// The length of a white-space character that ends just before pos (0 when there is none).
size_t BlankBefore(const std::string& content, size_t begin, size_t pos)
{
    if (pos > begin && BlankAt(content, pos - 1, pos) == 1)
        return 1;
    if (pos >= begin + 3 && BlankAt(content, pos - 3, pos) == 3)
        return 3;
    return 0;
}

// The end of the line that starts at start: the library ends a line at "\n", "\r\n" or a lone
// "\r". Sets next to where the following line starts.
size_t LineEnd(const std::string& content, size_t start, size_t& next)
{
    const size_t end = content.find_first_of("\r\n", start);
    if (end == std::string::npos) {
        next = content.size();
        return content.size();
    }
    next = end + 1;
    if (content[end] == '\r' && next < content.size() && content[next] == '\n')
        ++next;
    return end;
}

// How many levels a group header or an entry name asks for: every "/" may open one.
size_t Levels(const std::string& content, size_t begin, size_t end)
{
    size_t levels = 1;
    for (size_t i = begin; i < end; ++i)
        levels += content[i] == '/';
    return levels;
}

// The group a header names, as the INI library takes it: up to the first "]" that no
// backslash escapes, with empty, "." and ".." components resolved.
std::string GroupPath(const std::string& content, size_t begin, size_t end)
{
    std::vector<std::string> parts(1);
    for (size_t i = begin; i < end && content[i] != ']'; ++i) {
        char c = content[i];
        if (c == '\\' && i + 1 < end)
            c = content[++i];
        else if (c == '/') {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    std::string path;
    std::vector<std::string> stack;
    for (const std::string& part : parts) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!stack.empty())
                stack.pop_back();
            continue;
        }
        stack.push_back(part);
    }
    for (const std::string& part : stack)
        path += "/" + part;
    return path;
}

} // namespace

wxString IniShapeProblem(const std::string& content)
{
    // The library compares group names without regard to case, after decoding the file as
    // UTF-8 or, when it is not valid UTF-8, as Latin-1.
    const bool utf8 =
        content.empty() || !wxString::FromUTF8(content.data(), content.size()).empty();
    const auto groupKey = [&](const std::string& path) {
        wxString name = utf8 ? wxString::FromUTF8(path.data(), path.size())
                             : wxString(path.data(), wxConvISO8859_1, path.size());
        return name.Lower();
    };
    std::set<wxString> headers;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < content.size()) {
        size_t next = 0;
        const size_t end = LineEnd(content, start, next);
        ++lineNumber;
        if (end - start > INI_MAX_LINE)
            return wxString::Format(_("line %lu is longer than %lu characters"), UL(lineNumber),
                                    UL(INI_MAX_LINE));
        // The library reads a line only up to a NUL byte, so what follows one would be judged
        // here but not there; a preferences file has no business holding one.
        if (content.find('\0', start) < end)
            return wxString::Format(_("line %lu holds a NUL byte"), UL(lineNumber));
        size_t pos = start;
        while (pos < end) {
            const size_t blank = BlankAt(content, pos, end);
            if (blank == 0)
                break;
            pos += blank;
        }
        if (pos < end && content[pos] != ';' && content[pos] != '#') {
            // A group header counts as a whole; an entry only up to its "=".
            size_t nameEnd = end;
            if (content[pos] != '[') {
                const size_t equals = content.find('=', pos);
                if (equals != std::string::npos && equals < end)
                    nameEnd = equals;
                size_t key = nameEnd;
                while (key > pos) {
                    const size_t blank = BlankBefore(content, pos, key);
                    if (blank == 0)
                        break;
                    key -= blank;
                }
                // The INI library takes such a line only with an internal assertion.
                if (key == pos)
                    return wxString::Format(_("line %lu has a value without a name"),
                                            UL(lineNumber));
            } else {
                // A group given twice is merged by the INI library only with an internal
                // assertion, which a damaged file must not reach.
                if (!headers.insert(groupKey(GroupPath(content, pos + 1, end))).second)
                    return wxString::Format(_("line %lu repeats a group"), UL(lineNumber));
            }
            if (Levels(content, pos, nameEnd) > INI_MAX_NESTING)
                return wxString::Format(_("line %lu nests groups more than %lu levels deep"),
                                        UL(lineNumber), UL(INI_MAX_NESTING));
        }
        start = next;
    }
    return wxString();
}

IniFileCheck CheckIniFile(const wxString& path)
{
    IniFileCheck check;
    struct stat st;
    if (::stat(path.fn_str(), &st) != 0) {
        if (errno == ENOENT) {
            // A dangling link counts as missing: writing creates the file it names.
            check.state = INI_FILE_MISSING;
        } else {
            check.state = INI_FILE_UNREADABLE;
            check.reason = wxSysErrorMsgStr(errno);
        }
        return check;
    }
    std::string content;
    wxString why;
    if (!S_ISREG(st.st_mode)) {
        // ReadRegularFile names the kind of object without reading from it.
        ReadRegularFile(path, INI_MAX_FILE, content, why);
        check.state = INI_FILE_NOT_REGULAR;
        check.reason = why;
        return check;
    }
    if (!ReadRegularFile(path, INI_MAX_FILE, content, why)) {
        check.state = static_cast<unsigned long long>(st.st_size) > INI_MAX_FILE
                          ? INI_FILE_DAMAGED
                          : INI_FILE_UNREADABLE;
        check.reason = why;
        return check;
    }
    check.reason = IniShapeProblem(content);
    check.state = check.reason.empty() ? INI_FILE_USABLE : INI_FILE_DAMAGED;
    return check;
}
