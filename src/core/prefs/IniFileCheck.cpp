#include "core/prefs/IniFileCheck.h"
#include "core/model/Plural.h"
#include "platform/ErrorText.h"

#include "platform/SafeFileRead.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

// The INI library skips white space as the C library classifies it in a UTF-8 locale: the
// ASCII controls and the Unicode spaces. Returns the length in bytes of such a character at
// pos (0 when there is none). The Unicode spaces are looked for only in UTF-8 content: decoded
// as Latin-1, their bytes are three characters that are no space.
size_t BlankAt(const std::string& content, size_t pos, size_t end, bool utf8)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(content[i]); };
    const unsigned char c = byte(pos);
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        return 1;
    if (!utf8)
        return 0;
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

// Where the group header that starts at begin ends: at the first "]" that no backslash
// escapes; npos when the line has none (the library then skips the line and stays in the group
// it was in).
size_t HeaderEnd(const std::string& content, size_t begin, size_t end)
{
    for (size_t i = begin + 1; i < end; ++i) {
        if (content[i] == '\\')
            ++i;
        else if (content[i] == ']')
            return i;
    }
    return std::string::npos;
}

// The name of the entry that starts at begin, as the library takes it: up to the first "=" no
// backslash escapes, ASCII white space at its end trimmed, backslashes removed. False when the
// line has no "=" (the library skips it with a message).
bool EntryName(const std::string& content, size_t begin, size_t end, std::string& name,
               size_t& equals)
{
    size_t i = begin;
    while (i < end && content[i] != '=') {
        if (content[i] == '\\' && i + 1 < end)
            ++i;
        ++i;
    }
    if (i >= end)
        return false;
    equals = i;
    size_t last = i;
    while (last > begin && std::strchr(" \t\n\v\f\r", content[last - 1]))
        --last;
    name.clear();
    for (size_t j = begin; j < last; ++j) {
        if (content[j] == '\\' && ++j == last)
            break;
        name += content[j];
    }
    return true;
}

// One pass over preferences content, line by line, as the INI library will read it.
class ShapeScan {
public:
    explicit ShapeScan(const std::string& content)
        : m_content(content),
          // The library decodes the file as UTF-8 or, when it is not valid UTF-8, as Latin-1.
          // Only whether it would decode is asked: the text itself is not built.
          m_utf8(content.empty() || wxMBConvUTF8().ToWChar(nullptr, 0, content.data(),
                                                           content.size()) != wxCONV_FAILED)
    {
    }

    IniShape Run()
    {
        IniShape shape;
        size_t start = 0;
        while (start < m_content.size() && shape.problem.empty()) {
            size_t next = 0;
            const size_t end = LineEnd(m_content, start, next);
            ++m_lineNumber;
            shape.problem = ScanLine(start, end, next);
            start = next;
        }
        if (!shape.problem.empty())
            return shape;
        std::vector<Cut> cuts = KeptStrayQuotes();
        if (!cuts.empty())
            shape.strayQuote = wxString::Format(_("line %lu has a quote inside a quoted value"),
                                                UL(cuts.front().lineNumber));
        if (!m_dropped.empty())
            shape.repeatedKey = m_firstRepeat;
        for (const Line& line : m_dropped)
            cuts.push_back(Cut{line.start, line.next, line.number});
        if (!cuts.empty())
            shape.repaired = WithoutCuts(std::move(cuts));
        return shape;
    }

private:
    struct Line {
        size_t number;
        size_t start; // first byte of the line
        size_t next;  // first byte of the line after it
    };
    // Bytes [start, end) to leave out of the repaired content, on line lineNumber.
    struct Cut {
        size_t start;
        size_t end;
        size_t lineNumber;
    };

    // A line's trouble in words, or empty; notes a repeated key on the way.
    wxString ScanLine(size_t start, size_t end, size_t next)
    {
        if (m_lineNumber > INI_MAX_LINES)
            return wxString::Format(_("the file has more than %lu lines"), UL(INI_MAX_LINES));
        if (end - start > INI_MAX_LINE)
            return wxString::Format(_("line %lu is longer than %lu characters"), UL(m_lineNumber),
                                    UL(INI_MAX_LINE));
        // The library reads a line only up to a NUL byte, so what follows one would be judged
        // here but not there; a preferences file has no business holding one.
        if (std::memchr(m_content.data() + start, '\0', end - start))
            return wxString::Format(_("line %lu holds a NUL byte"), UL(m_lineNumber));
        const size_t pos = SkipBlanks(start, end);
        if (pos == end || m_content[pos] == ';' || m_content[pos] == '#')
            return wxString();
        return m_content[pos] == '[' ? ScanHeader(pos, end) : ScanEntry(pos, end, start, next);
    }

    wxString ScanHeader(size_t pos, size_t end)
    {
        const std::string path = GroupPath(m_content, pos + 1, end);
        // A group given twice is merged by the INI library only with an internal assertion,
        // which a damaged file must not reach.
        if (!m_headers.insert(Folded(path)).second)
            return wxString::Format(_("line %lu repeats a group"), UL(m_lineNumber));
        if (HeaderEnd(m_content, pos, end) != std::string::npos)
            m_group = Folded(path);
        return NestingProblem(pos, end);
    }

    wxString ScanEntry(size_t pos, size_t end, size_t start, size_t next)
    {
        std::string name;
        size_t equals = end;
        if (EntryName(m_content, pos, end, name, equals)) {
            // The INI library takes such a line only with an internal assertion.
            if (name.empty())
                return wxString::Format(_("line %lu has a value without a name"), UL(m_lineNumber));
            NoteKey(name, start, next);
            NoteStrayQuotes(equals + 1, end);
        }
        return NestingProblem(pos, equals);
    }

    size_t SkipBlanks(size_t pos, size_t end) const
    {
        while (pos < end) {
            const size_t blank = BlankAt(m_content, pos, end, m_utf8);
            if (blank == 0)
                break;
            pos += blank;
        }
        return pos;
    }

    // The library reads a value that starts with a quote as quoted: a backslash takes the
    // character after it along, the quote at the very end closes it, and any other quote is
    // dropped with a warning.
    void NoteStrayQuotes(size_t valueStart, size_t end)
    {
        const size_t pos = SkipBlanks(valueStart, end);
        if (pos == end || m_content[pos] != '"')
            return;
        for (size_t i = pos + 1; i < end; ++i) {
            if (m_content[i] == '\\')
                ++i;
            else if (m_content[i] == '"' && i != end - 1)
                m_strayQuotes.push_back(Cut{i, i + 1, m_lineNumber});
        }
    }

    // A stray quote on a line that is left out for a repeated key needs no repair. Both lists
    // are walked once, in the order of the content.
    std::vector<Cut> KeptStrayQuotes() const
    {
        std::vector<Line> dropped = m_dropped;
        std::sort(dropped.begin(), dropped.end(),
                  [](const Line& a, const Line& b) { return a.start < b.start; });
        std::vector<Cut> kept;
        auto line = dropped.begin();
        for (const Cut& quote : m_strayQuotes) {
            while (line != dropped.end() && line->next <= quote.start)
                ++line;
            if (line == dropped.end() || quote.start < line->start)
                kept.push_back(quote);
        }
        return kept;
    }

    // How many levels a group header or an entry name asks for: every "/" may open one.
    wxString NestingProblem(size_t begin, size_t end) const
    {
        size_t levels = 1;
        for (size_t i = begin; i < end; ++i)
            levels += m_content[i] == '/';
        if (levels > INI_MAX_NESTING)
            return wxString::Format(_("line %lu nests groups more than %lu levels deep"),
                                    UL(m_lineNumber), UL(INI_MAX_NESTING));
        return wxString();
    }

    // The library keeps the last value of a key given twice in a group; only that line stays.
    // A leading "!" marks a key the library takes as the same key without it.
    void NoteKey(const std::string& name, size_t start, size_t next)
    {
        const std::string key = name[0] == '!' ? name.substr(1) : name;
        const Line line{m_lineNumber, start, next};
        const auto [it, added] = m_keys.emplace(std::make_pair(m_group, Folded(key)), line);
        if (added)
            return;
        if (m_dropped.empty())
            m_firstRepeat = wxString::Format(_("line %lu repeats the key of line %lu"),
                                             UL(m_lineNumber), UL(it->second.number));
        m_dropped.push_back(it->second);
        it->second = line;
    }

    // The content without the given stretches, which do not overlap.
    std::string WithoutCuts(std::vector<Cut> cuts) const
    {
        std::sort(cuts.begin(), cuts.end(),
                  [](const Cut& a, const Cut& b) { return a.start < b.start; });
        std::string out;
        out.reserve(m_content.size());
        size_t from = 0;
        for (const Cut& cut : cuts) {
            out.append(m_content, from, cut.start - from);
            from = cut.end;
        }
        out.append(m_content, from, std::string::npos);
        return out;
    }

    // The library compares group and key names without regard to case.
    wxString Folded(const std::string& text) const
    {
        const wxString name = m_utf8 ? wxString::FromUTF8(text.data(), text.size())
                                     : wxString(text.data(), wxConvISO8859_1, text.size());
        return name.Lower();
    }

    const std::string& m_content;
    const bool m_utf8;
    size_t m_lineNumber = 0;
    std::set<wxString> m_headers;
    // The group entries go to; the root group until a header names another.
    wxString m_group;
    // The last line of each key, by group and name.
    std::map<std::pair<wxString, wxString>, Line> m_keys;
    std::vector<Line> m_dropped;
    wxString m_firstRepeat;
    std::vector<Cut> m_strayQuotes;
};

} // namespace

IniShape ReadIniShape(const std::string& content)
{
    return ShapeScan(content).Run();
}

wxString IniShapeProblem(const std::string& content)
{
    return ReadIniShape(content).problem;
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
            check.reason = ErrnoText(errno);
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
    IniShape shape = ReadIniShape(content);
    if (!shape.problem.empty()) {
        check.state = INI_FILE_DAMAGED;
        check.reason = shape.problem;
    } else if (!shape.repeatedKey.empty() || !shape.strayQuote.empty()) {
        check.state = INI_FILE_REPAIRABLE;
        check.dropsRepeats = !shape.repeatedKey.empty();
        check.dropsStrayQuotes = !shape.strayQuote.empty();
        check.reason = shape.repeatedKey;
        if (check.dropsStrayQuotes)
            check.reason += (check.reason.empty() ? "" : "; ") + shape.strayQuote;
        check.repaired = std::move(shape.repaired);
    } else {
        check.state = INI_FILE_USABLE;
    }
    return check;
}
