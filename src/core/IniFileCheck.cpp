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

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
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
    std::set<std::string> headers;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        ++lineNumber;
        if (end - start > INI_MAX_LINE)
            return wxString::Format(_("line %lu is longer than %lu characters"), UL(lineNumber),
                                    UL(INI_MAX_LINE));
        size_t pos = start;
        while (pos < end && IsBlank(content[pos]))
            ++pos;
        if (pos < end && content[pos] != ';' && content[pos] != '#') {
            // A group header counts as a whole; an entry only up to its "=".
            size_t nameEnd = end;
            if (content[pos] != '[') {
                const size_t equals = content.find('=', pos);
                if (equals != std::string::npos && equals < end)
                    nameEnd = equals;
                size_t key = nameEnd;
                while (key > pos && IsBlank(content[key - 1]))
                    --key;
                // The INI library takes such a line only with an internal assertion.
                if (key == pos)
                    return wxString::Format(_("line %lu has a value without a name"),
                                            UL(lineNumber));
            } else {
                // A group given twice is merged by the INI library only with an internal
                // assertion, which a damaged file must not reach.
                if (!headers.insert(GroupPath(content, pos + 1, end)).second)
                    return wxString::Format(_("line %lu repeats a group"), UL(lineNumber));
            }
            if (Levels(content, pos, nameEnd) > INI_MAX_NESTING)
                return wxString::Format(_("line %lu nests groups more than %lu levels deep"),
                                        UL(lineNumber), UL(INI_MAX_NESTING));
        }
        start = end + 1;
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
