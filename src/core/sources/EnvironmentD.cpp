#include "core/sources/EnvironmentD.h"

#include "core/sources/ShellNames.h"

#include "platform/LenientUtf8.h"
#include "platform/SafeFileRead.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsValidName(const std::string& name)
{
    return !name.empty() && IsShellNameStart(name[0]) &&
           std::all_of(name.begin(), name.end(), IsShellNameChar);
}

bool IsBlankOrReturn(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string Join(const std::string& dir, const std::string& rest)
{
    if (!dir.empty() && dir.back() == '/')
        return dir + rest;
    return dir + "/" + rest;
}

// A file name of the directory that counts: "*.conf", not hidden.
bool IsConfName(const std::string& name)
{
    return name.size() > 5 && name[0] != '.' && name.compare(name.size() - 5, 5, ".conf") == 0;
}

// Masked: a link to /dev/null, or an empty file, hides the name in every lower directory.
bool IsMasked(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char target[64];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n == 9 && std::string(target, 9) == "/dev/null")
            return true;
    }
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return S_ISCHR(st.st_mode) || (S_ISREG(st.st_mode) && st.st_size == 0);
}

// Finds the end of a ${...} reference that begins at open (the "{"), counting nested braces;
// npos when it is not closed.
size_t ClosingBrace(const std::string& text, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{')
            ++depth;
        else if (text[i] == '}' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

} // namespace

std::vector<std::string> EnvironmentDDirectories(const EnvironmentDOptions& options)
{
    std::string config;
    if (options.configHome) {
        config = *options.configHome;
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        config = Join(home, ".config");
    }
    std::vector<std::string> dirs;
    if (!config.empty())
        dirs.push_back(Join(config, "environment.d"));
    for (const char* system : {"etc", "run", "usr/local/lib", "usr/lib", "lib"})
        dirs.push_back(Join(Join(options.root, system), "environment.d"));
    return dirs;
}

EnvPairs ParseEnvironmentDFile(const std::string& content, const wxString& fileName,
                               std::vector<wxString>& notes)
{
    enum State {
        PRE_KEY,
        KEY,
        PRE_VALUE,
        VALUE,
        VALUE_ESCAPE,
        SINGLE_QUOTE,
        DOUBLE_QUOTE,
        DOUBLE_QUOTE_ESCAPE,
        COMMENT,
        COMMENT_ESCAPE,
    };
    EnvPairs pairs;
    State state = PRE_KEY;
    std::string key, value;
    size_t keptValue = 0; // the value's length without its trailing unescaped blanks
    size_t line = 1, keyLine = 1;

    auto assign = [&]() {
        while (!key.empty() && IsBlankOrReturn(key.back()))
            key.pop_back();
        if (IsValidName(key)) {
            pairs.emplace_back(key, value);
        } else {
            notes.push_back(wxString::Format(
                _("%s, line %lu: \"%s\" is not a variable name; the line is left out."), fileName,
                static_cast<unsigned long>(keyLine), DecodeUtf8Lenient(key)));
        }
        key.clear();
        value.clear();
        keptValue = 0;
    };

    for (size_t i = 0; i <= content.size(); ++i) {
        // The end of the file ends the last line.
        const char c = i < content.size() ? content[i] : '\n';
        const bool newline = c == '\n';
        switch (state) {
        case PRE_KEY:
            if (c == '#' || c == ';') {
                state = COMMENT;
            } else if (!newline && !IsBlankOrReturn(c)) {
                state = KEY;
                key.assign(1, c);
                keyLine = line;
            }
            break;
        case KEY:
            if (newline) {
                notes.push_back(wxString::Format(
                    _("%s, line %lu: not of the form KEY=VALUE; the line is left out."), fileName,
                    static_cast<unsigned long>(keyLine)));
                key.clear();
                state = PRE_KEY;
            } else if (c == '=') {
                state = PRE_VALUE;
            } else {
                key += c;
            }
            break;
        case PRE_VALUE:
            if (newline) {
                value.resize(keptValue);
                assign();
                state = PRE_KEY;
            } else if (c == '\'') {
                state = SINGLE_QUOTE;
            } else if (c == '"') {
                state = DOUBLE_QUOTE;
            } else if (c == '\\') {
                state = VALUE_ESCAPE;
            } else if (!IsBlankOrReturn(c)) {
                value += c;
                keptValue = value.size();
                state = VALUE;
            }
            break;
        case VALUE:
            if (newline) {
                value.resize(keptValue);
                assign();
                state = PRE_KEY;
            } else if (c == '\\') {
                state = VALUE_ESCAPE;
            } else {
                value += c;
                if (!IsBlankOrReturn(c))
                    keptValue = value.size();
            }
            break;
        case VALUE_ESCAPE:
            // A backslash before the end of a line continues the value on the next one.
            if (!newline) {
                value += c;
                keptValue = value.size();
            }
            state = VALUE;
            break;
        case SINGLE_QUOTE:
            if (c == '\'') {
                keptValue = value.size();
                state = PRE_VALUE;
            } else {
                value += c;
            }
            break;
        case DOUBLE_QUOTE:
            if (c == '"') {
                keptValue = value.size();
                state = PRE_VALUE;
            } else if (c == '\\') {
                state = DOUBLE_QUOTE_ESCAPE;
            } else {
                value += c;
            }
            break;
        case DOUBLE_QUOTE_ESCAPE:
            if (c == '"' || c == '\\' || c == '`' || c == '$') {
                value += c;
            } else if (!newline) {
                value += '\\';
                value += c;
            }
            state = DOUBLE_QUOTE;
            break;
        case COMMENT:
            if (c == '\\')
                state = COMMENT_ESCAPE;
            else if (newline)
                state = PRE_KEY;
            break;
        case COMMENT_ESCAPE:
            state = COMMENT;
            break;
        }
        if (newline)
            ++line;
    }
    if (state == SINGLE_QUOTE || state == DOUBLE_QUOTE || state == DOUBLE_QUOTE_ESCAPE) {
        notes.push_back(
            wxString::Format(_("%s, line %lu: a quote is not closed; the line is left out."),
                             fileName, static_cast<unsigned long>(keyLine)));
    }
    return pairs;
}

namespace {

// Appends what fits below the limit on a value.
void AppendBounded(std::string& out, const char* text, size_t size)
{
    out.append(text, std::min(size, ENVIRONMENT_D_MAX_VALUE -
                                        std::min(out.size(), ENVIRONMENT_D_MAX_VALUE)));
}

void AppendBounded(std::string& out, const std::string& text)
{
    AppendBounded(out, text.data(), text.size());
}

} // namespace

std::string
ExpandEnvironmentDValue(const std::string& value,
                        const std::function<const std::string*(const std::string&)>& lookup)
{
    static const std::string unset;
    const auto current = [&](const std::string& name) -> const std::string& {
        const std::string* found = lookup(name);
        return found ? *found : unset;
    };
    std::string out;
    size_t i = 0;
    while (i < value.size() && out.size() < ENVIRONMENT_D_MAX_VALUE) {
        const char c = value[i];
        if (c != '$' || i + 1 >= value.size()) {
            out += c;
            ++i;
            continue;
        }
        if (value[i + 1] == '{') {
            const size_t close = ClosingBrace(value, i + 1);
            size_t end = i + 2;
            while (end < value.size() && IsShellNameChar(value[end]))
                ++end;
            const std::string name = value.substr(i + 2, end - i - 2);
            if (close == std::string::npos || !IsValidName(name)) {
                out += c; // not a reference: kept as written
                ++i;
                continue;
            }
            const std::string& now = current(name);
            if (end == close) {
                AppendBounded(out, now);
            } else if (value.compare(end, 2, ":-") == 0) {
                const std::string word = value.substr(end + 2, close - end - 2);
                AppendBounded(out, now.empty() ? ExpandEnvironmentDValue(word, lookup) : now);
            } else if (value.compare(end, 2, ":+") == 0) {
                const std::string word = value.substr(end + 2, close - end - 2);
                if (!now.empty())
                    AppendBounded(out, ExpandEnvironmentDValue(word, lookup));
            } else {
                // no other forms: kept as written
                AppendBounded(out, value.data() + i, close - i + 1);
            }
            i = close + 1;
        } else if (IsShellNameStart(value[i + 1])) {
            size_t end = i + 1;
            while (end < value.size() && IsShellNameChar(value[end]))
                ++end;
            AppendBounded(out, current(value.substr(i + 1, end - i - 1)));
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

EnvironmentDResult ReadEnvironmentD(const EnvironmentDOptions& options)
{
    EnvironmentDResult result;
    // The highest directory that has a name wins it.
    std::map<std::string, std::string> chosen;
    for (const std::string& dir : EnvironmentDDirectories(options)) {
        DIR* handle = ::opendir(dir.c_str());
        if (!handle)
            continue;
        while (const dirent* entry = ::readdir(handle)) {
            const std::string name = entry->d_name;
            if (IsConfName(name))
                chosen.emplace(name, Join(dir, name));
        }
        ::closedir(handle);
    }

    std::unordered_map<std::string, size_t> index;
    std::set<std::string> cutNoted;
    auto lookup = [&](const std::string& name) -> const std::string* {
        if (const auto it = index.find(name); it != index.end())
            return &result.variables[it->second].second;
        for (const auto& [baseName, baseValue] : options.base) {
            if (baseName == name)
                return &baseValue;
        }
        return nullptr;
    };

    for (const auto& [name, path] : chosen) {
        EnvironmentDFile file{path, IsMasked(path)};
        result.files.push_back(file);
        if (file.masked)
            continue;
        const wxString shownPath = DecodeUtf8Lenient(path);
        std::string content;
        wxString why;
        if (!ReadRegularFile(DecodeUtf8Lossless(path), SAFE_FILE_READ_LIMIT, content, why)) {
            result.notes.push_back(
                wxString::Format(_("%s cannot be read: %s; it is left out."), shownPath, why));
            continue;
        }
        for (auto& [key, raw] : ParseEnvironmentDFile(content, shownPath, result.notes)) {
            std::string expanded = ExpandEnvironmentDValue(raw, lookup);
            if (expanded.size() >= ENVIRONMENT_D_MAX_VALUE && !cutNoted.count(key)) {
                cutNoted.insert(key);
                result.notes.push_back(wxString::Format(
                    _("%s: the value of %s grows to %lu bytes, the most a program can be "
                      "handed; it is cut there."),
                    shownPath, DecodeUtf8Lenient(key),
                    static_cast<unsigned long>(ENVIRONMENT_D_MAX_VALUE)));
            }
            if (const auto it = index.find(key); it != index.end()) {
                result.variables[it->second].second = std::move(expanded);
            } else {
                index.emplace(key, result.variables.size());
                result.variables.emplace_back(key, std::move(expanded));
            }
        }
    }
    return result;
}
