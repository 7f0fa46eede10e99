#include "core/sources/EnvFileScanner.h"

#include "core/sources/ShellNames.h"

#include "platform/LenientUtf8.h"

#include <algorithm>
#include <optional>

namespace {

// Nested "${A:-${B:-...}}" in an environment.d value is read this deep, the rest as written.
constexpr int kMaxDepth = 16;

// A line of a PAM file as pam_env assembles it: blank and comment lines skipped, everything
// from "#" on dropped, a backslash at the end joining the next line.
struct PamLine {
    unsigned number;
    std::string text;
};

std::vector<PamLine> PamLines(const std::string& text)
{
    std::vector<PamLine> lines;
    std::string pending;
    unsigned pendingStart = 0;
    unsigned number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        size_t first = 0;
        while (first < line.size() && (IsLineBlank(line[first])))
            ++first;
        if (first == line.size() || line[first] == '#')
            continue;
        line = line.substr(first);
        const size_t hash = line.find('#');
        bool more = false;
        if (hash != std::string::npos) {
            line.resize(hash);
        } else {
            size_t last = line.size();
            while (last > 0 && (IsLineBlank(line[last - 1]) || line[last - 1] == '\r'))
                --last;
            if (last > 0 && line[last - 1] == '\\') {
                line.resize(last - 1);
                more = true;
            }
        }
        if (pending.empty() && !more) {
            lines.push_back({number, line});
            continue;
        }
        if (pending.empty())
            pendingStart = number;
        pending += line;
        if (!more) {
            lines.push_back({pendingStart, pending});
            pending.clear();
        }
    }
    if (!pending.empty())
        lines.push_back({pendingStart, pending});
    return lines;
}

StartupStatement Statement(StartupStatement::Kind kind, unsigned line, const std::string& name)
{
    StartupStatement statement;
    statement.kind = kind;
    statement.line = line;
    statement.name = DecodeUtf8Lossless(name);
    return statement;
}

// "${NAME}" and "@{ITEM}" as pam_env expands them; "$" or "@" without a brace stays.
StartupValue PamValue(const std::string& text)
{
    std::vector<StartupValuePiece> pieces;
    std::string literal;
    auto flush = [&]() {
        if (!literal.empty())
            pieces.push_back(StartupValuePiece::Text(DecodeUtf8Lossless(literal)));
        literal.clear();
    };
    for (size_t p = 0; p < text.size();) {
        const char c = text[p];
        if (c == '\\') {
            // "\$" and "\@" are the characters; any other escaped character is kept alone.
            if (p + 1 < text.size())
                literal.push_back(text[p + 1]);
            p += 2;
            continue;
        }
        if ((c == '$' || c == '@') && p + 1 < text.size() && text[p + 1] == '{') {
            const size_t close = text.find('}', p + 2);
            if (close == std::string::npos) {
                literal += text.substr(p);
                break;
            }
            const std::string name = text.substr(p + 2, close - p - 2);
            const std::string written = text.substr(p, close + 1 - p);
            flush();
            if (c == '@' && name == "HOME") {
                StartupValuePiece home;
                home.kind = StartupValuePiece::HOME;
                home.written = DecodeUtf8Lossless(written);
                pieces.push_back(home);
            } else {
                pieces.push_back(StartupValuePiece::Variable(
                    DecodeUtf8Lossless((c == '@' ? "@" : "") + name), DecodeUtf8Lossless(written)));
            }
            p = close + 1;
            continue;
        }
        literal.push_back(c);
        ++p;
    }
    flush();
    return StartupValue(std::move(pieces), DecodeUtf8Lossless(text));
}

// environment.d: "$NAME", "${NAME}", "${NAME:-word}", "${NAME:+word}"; anything else as it is.
std::vector<StartupValuePiece> SystemdPieces(const std::string& text, size_t& p, int depth,
                                             bool inWord)
{
    std::vector<StartupValuePiece> pieces;
    std::string literal;
    auto flush = [&]() {
        if (!literal.empty())
            pieces.push_back(StartupValuePiece::Text(DecodeUtf8Lossless(literal)));
        literal.clear();
    };
    while (p < text.size()) {
        const char c = text[p];
        if (inWord && c == '}')
            break;
        if (c != '$' || p + 1 >= text.size()) {
            literal.push_back(c);
            ++p;
            continue;
        }
        const size_t start = p;
        if (IsShellNameStart(text[p + 1])) {
            size_t end = p + 1;
            while (end < text.size() && IsShellNameChar(text[end]))
                ++end;
            flush();
            pieces.push_back(
                StartupValuePiece::Variable(DecodeUtf8Lossless(text.substr(p + 1, end - p - 1)),
                                            DecodeUtf8Lossless(text.substr(start, end - start))));
            p = end;
            continue;
        }
        if (text[p + 1] != '{' || p + 2 >= text.size() || !IsShellNameStart(text[p + 2])) {
            literal.push_back(c);
            ++p;
            continue;
        }
        size_t end = p + 2;
        while (end < text.size() && IsShellNameChar(text[end]))
            ++end;
        StartupValuePiece piece = StartupValuePiece::Variable(
            DecodeUtf8Lossless(text.substr(p + 2, end - p - 2)), wxString());
        if (end < text.size() && text[end] == '}') {
            p = end + 1;
        } else if (end + 1 < text.size() && text[end] == ':' &&
                   (text[end + 1] == '-' || text[end + 1] == '+')) {
            piece.op = DecodeUtf8Lossless(text.substr(end, 2));
            p = end + 2;
            if (depth < kMaxDepth) {
                piece.word = SystemdPieces(text, p, depth + 1, true);
            } else {
                piece.opaque = true;
                while (p < text.size() && text[p] != '}')
                    ++p;
            }
            if (p < text.size())
                ++p;
        } else {
            literal.push_back(c); // not an expansion systemd knows: kept as written
            ++p;
            continue;
        }
        piece.written = p - start <= kMaxWrittenBytes
                            ? DecodeUtf8Lossless(text.substr(start, p - start))
                            : DecodeUtf8Lossless(text.substr(start, kMaxWrittenBytes)) +
                                  wxString::FromUTF8("\u2026");
        flush();
        pieces.push_back(std::move(piece));
    }
    flush();
    return pieces;
}

} // namespace

std::vector<StartupStatement> EnvFileScanner::ScanPamEnvironment(const std::string& text)
{
    std::vector<StartupStatement> out;
    for (const PamLine& line : PamLines(text)) {
        std::string key = line.text;
        if (key.compare(0, 7, "export ") == 0)
            key = key.substr(7);
        if (key.empty() || key[0] == '=')
            continue;
        size_t i = 0;
        while (i < key.size() && key[i] != '=' && IsShellNameChar(key[i]))
            ++i;
        if (i < key.size() && key[i] != '=')
            continue; // pam_env refuses a name of other characters
        if (i == key.size()) {
            out.push_back(Statement(StartupStatement::UNSET, line.number, key));
            continue;
        }
        std::string value = key.substr(i + 1);
        if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
            // The opening quote goes, and a quote that ends the value; others stay.
            std::string unquoted;
            for (size_t t = 1; t < value.size(); ++t) {
                const bool quote = value[t] == '"' || value[t] == '\'';
                if (!quote || t + 1 < value.size())
                    unquoted.push_back(value[t]);
            }
            value = unquoted;
        }
        StartupStatement statement =
            Statement(StartupStatement::ASSIGN, line.number, key.substr(0, i));
        statement.value = StartupValue::Literal(DecodeUtf8Lossless(value));
        out.push_back(std::move(statement));
    }
    return out;
}

std::vector<StartupStatement> EnvFileScanner::ScanPamEnvConf(const std::string& text)
{
    std::vector<StartupStatement> out;
    for (const PamLine& line : PamLines(text)) {
        const std::string& s = line.text;
        size_t p = 0;
        while (p < s.size() && !IsLineBlank(s[p]) && s[p] != '\r')
            ++p;
        const std::string name = s.substr(0, p);
        std::optional<std::string> fallback, override;
        bool bad = false;
        for (;;) {
            const size_t blanks = p;
            while (p < s.size() && (IsLineBlank(s[p]) || s[p] == '\r'))
                ++p;
            if (p == s.size() || p == blanks)
                break;
            std::optional<std::string>* target = nullptr;
            if (s.compare(p, 8, "DEFAULT=") == 0) {
                p += 8;
                target = &fallback;
            } else if (s.compare(p, 9, "OVERRIDE=") == 0) {
                p += 9;
                target = &override;
            } else {
                bad = true;
                break;
            }
            std::string value;
            bool quoted = false;
            if (p < s.size() && s[p] == '"') {
                const size_t close = s.find('"', p + 1);
                if (close == std::string::npos ||
                    (close + 1 < s.size() && !IsLineBlank(s[close + 1]) && s[close + 1] != '\r')) {
                    bad = true; // unterminated, or the quotes do not cover the whole value
                    break;
                }
                value = s.substr(p + 1, close - p - 1);
                p = close + 1;
                quoted = true;
            } else {
                const size_t start = p;
                while (p < s.size() && !IsLineBlank(s[p]) && s[p] != '\r')
                    ++p;
                value = s.substr(start, p - start);
            }
            // An empty value counts only when quoted: DEFAULT="" sets the empty string.
            if (!value.empty() || quoted)
                *target = value;
        }
        if (bad || name.empty())
            continue;
        // OVERRIDE="" is no override at all.
        if (override && override->empty())
            override.reset();
        if (!override && !fallback) {
            out.push_back(Statement(StartupStatement::UNSET, line.number, name));
            continue;
        }
        StartupStatement statement = Statement(StartupStatement::ASSIGN, line.number, name);
        if (fallback) {
            statement.hasFallback = true;
            statement.fallback = PamValue(*fallback);
        }
        if (override) {
            statement.hasOverride = true;
            statement.value = PamValue(*override);
        } else {
            statement.value = statement.fallback;
        }
        out.push_back(std::move(statement));
    }
    return out;
}

std::vector<StartupStatement> EnvFileScanner::ScanEnvironmentD(const std::string& text)
{
    std::vector<StartupStatement> out;
    size_t p = 0;
    unsigned line = 1;
    while (p < text.size()) {
        // Before a key: blanks, empty lines, comments.
        const char c = text[p];
        if (c == '\n') {
            ++line;
            ++p;
            continue;
        }
        if (IsLineBlank(c) || c == '\r') {
            ++p;
            continue;
        }
        if (c == '#' || c == ';') {
            while (p < text.size() && text[p] != '\n')
                ++p;
            continue;
        }
        const unsigned keyLine = line;
        const size_t keyStart = p;
        while (p < text.size() && text[p] != '=' && text[p] != '\n')
            ++p;
        if (p >= text.size() || text[p] == '\n')
            continue; // no "=": not an assignment
        std::string key = text.substr(keyStart, p - keyStart);
        while (!key.empty() && (IsLineBlank(key.back()) || key.back() == '\r'))
            key.pop_back();
        ++p;
        while (p < text.size() && IsLineBlank(text[p]))
            ++p;
        // The value: unquoted up to the end of the line (trailing blanks dropped), or quoted.
        const size_t valueStart = p;
        size_t writtenEnd = p;
        std::string value;
        size_t keep = 0; // length of value without trailing blanks
        while (p < text.size() && text[p] != '\n') {
            const char v = text[p];
            if (v == '\'') {
                ++p;
                while (p < text.size() && text[p] != '\'') {
                    if (text[p] == '\n')
                        ++line;
                    value.push_back(text[p++]);
                }
                ++p;
                keep = value.size();
                writtenEnd = p;
            } else if (v == '"') {
                ++p;
                while (p < text.size() && text[p] != '"') {
                    if (text[p] == '\\' && p + 1 < text.size()) {
                        const char e = text[p + 1];
                        if (e == '\n') {
                            ++line;
                        } else if (e == '"' || e == '\\' || e == '`' || e == '$') {
                            value.push_back(e);
                        } else {
                            value.push_back('\\');
                            value.push_back(e);
                        }
                        p += 2;
                        continue;
                    }
                    if (text[p] == '\n')
                        ++line;
                    value.push_back(text[p++]);
                }
                ++p;
                keep = value.size();
                writtenEnd = p;
            } else if (v == '\\' && p + 1 < text.size()) {
                if (text[p + 1] == '\n')
                    ++line;
                else
                    value.push_back(text[p + 1]);
                p += 2;
                keep = value.size();
                writtenEnd = p;
            } else {
                value.push_back(v);
                ++p;
                if (!IsLineBlank(v) && v != '\r') {
                    keep = value.size();
                    writtenEnd = p;
                }
            }
        }
        value.resize(keep);
        if (!IsShellName(DecodeUtf8Lossless(key)))
            continue;
        size_t at = 0;
        StartupStatement statement = Statement(StartupStatement::ASSIGN, keyLine, key);
        const std::string written =
            text.substr(valueStart, std::min(writtenEnd, text.size()) - valueStart);
        statement.value =
            StartupValue(SystemdPieces(value, at, 0, false), DecodeUtf8Lossless(written));
        out.push_back(std::move(statement));
    }
    return out;
}
