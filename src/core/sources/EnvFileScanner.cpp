#include "core/sources/EnvFileScanner.h"

#include "core/sources/ShellNames.h"

#include "platform/LenientUtf8.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// A line of a PAM file as pam_env assembles it (_assemble_line): blank and comment lines
// skipped, everything from "#" on dropped, a "\" at the end (blanks after it aside) joining the
// next line. The blanks in front of each line stay: the reader of the system file skips those of
// the first, the reader of pam_env.conf does not.
struct PamLine {
    unsigned number;
    std::string text;
};

// The last line, when the file ends while it waits for its continuation, goes into unfinished.
std::vector<PamLine> PamLines(const std::string& text, std::vector<StartupLeftOut>& unfinished)
{
    std::vector<PamLine> lines;
    std::string pending;
    bool continued = false;
    unsigned pendingStart = 0;
    unsigned number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        size_t first = start;
        while (first < end && IsLineBlank(text[first]))
            ++first;
        if (first == end || text[first] == '#') {
            start = end + 1;
            continue; // a line continued goes on past it
        }
        size_t stop = end;
        bool more = false;
        // Looked for within the line only: a search to the end of the text for every line of a
        // file without "#" would cost the square of its length.
        const size_t hash =
            static_cast<size_t>(std::find(text.begin() + static_cast<std::ptrdiff_t>(first),
                                          text.begin() + static_cast<std::ptrdiff_t>(end), '#') -
                                text.begin());
        if (hash < end) {
            stop = hash;
        } else {
            size_t last = end;
            while (last > first && IsLineBlank(text[last - 1]))
                --last;
            if (text[last - 1] == '\\') {
                stop = last - 1;
                more = true;
            }
        }
        if (!continued)
            pendingStart = number;
        pending.append(text, start, stop - start);
        continued = more;
        if (!more) {
            lines.push_back({pendingStart, std::move(pending)});
            pending.clear();
        }
        start = end + 1;
    }
    // pam_env drops a line still waiting for its continuation at the end of the file.
    if (continued)
        unfinished.push_back({StartupLeftOut::UNFINISHED, pendingStart, pending});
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

// For each "{" of text the index of the "}" that closes it, counting nested braces as systemd
// does for a default or an alternate; npos for one never closed. One pass, so that finding the
// end of each of many references costs nothing.
std::vector<size_t> ClosingBraces(const std::string& text)
{
    std::vector<size_t> closing(text.size(), std::string::npos);
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            open.push_back(i);
        } else if (text[i] == '}' && !open.empty()) {
            closing[open.back()] = i;
            open.pop_back();
        }
    }
    return closing;
}

wxString WrittenBetween(const std::string& text, size_t start, size_t end)
{
    if (end - start <= kMaxWrittenBytes)
        return DecodeUtf8Lossless(text.data() + start, end - start);
    return DecodeUtf8Lossless(text.data() + start, kMaxWrittenBytes) + wxString::FromUTF8("\u2026");
}

// environment.d between begin and end: "$NAME", "${NAME}", "${NAME:-word}", "${NAME:+word}";
// anything else, a reference never closed among it, as it is written. Each character is looked
// at once per level of nesting it is in, and there are at most kMaxWordDepth of those.
std::vector<StartupValuePiece> SystemdPieces(const std::string& text,
                                             const std::vector<size_t>& closing, size_t begin,
                                             size_t end, int depth)
{
    std::vector<StartupValuePiece> pieces;
    std::string literal;
    auto flush = [&]() {
        if (!literal.empty())
            pieces.push_back(StartupValuePiece::Text(DecodeUtf8Lossless(literal)));
        literal.clear();
    };
    size_t p = begin;
    while (p < end) {
        const char c = text[p];
        if (c != '$' || p + 1 >= end) {
            literal.push_back(c);
            ++p;
            continue;
        }
        if (IsShellNameStart(text[p + 1])) {
            size_t nameEnd = p + 1;
            while (nameEnd < end && IsShellNameChar(text[nameEnd]))
                ++nameEnd;
            flush();
            pieces.push_back(StartupValuePiece::Variable(
                DecodeUtf8Lossless(text.data() + p + 1, nameEnd - p - 1),
                DecodeUtf8Lossless(text.data() + p, nameEnd - p)));
            p = nameEnd;
            continue;
        }
        const size_t close = text[p + 1] == '{' ? closing[p + 1] : std::string::npos;
        if (close == std::string::npos || close >= end || !IsShellNameStart(text[p + 2])) {
            literal.push_back(c); // not a reference systemd knows: kept as written
            ++p;
            continue;
        }
        size_t nameEnd = p + 2;
        while (nameEnd < close && IsShellNameChar(text[nameEnd]))
            ++nameEnd;
        StartupValuePiece piece = StartupValuePiece::Variable(
            DecodeUtf8Lossless(text.data() + p + 2, nameEnd - p - 2), wxString());
        if (nameEnd + 1 < close && text[nameEnd] == ':' &&
            (text[nameEnd + 1] == '-' || text[nameEnd + 1] == '+')) {
            piece.op = text[nameEnd + 1] == '-' ? wxString(":-") : wxString(":+");
            if (depth < kMaxWordDepth)
                piece.word = SystemdPieces(text, closing, nameEnd + 2, close, depth + 1);
            else
                piece.opaque = true;
        } else if (nameEnd != close) {
            literal.push_back(c);
            ++p;
            continue;
        }
        piece.written = WrittenBetween(text, p, close + 1);
        flush();
        pieces.push_back(std::move(piece));
        p = close + 1;
    }
    flush();
    return pieces;
}

} // namespace

std::vector<StartupStatement>
EnvFileScanner::ScanPamEnvironment(const std::string& text, std::vector<StartupLeftOut>* leftOut)
{
    std::vector<StartupStatement> out;
    std::vector<StartupLeftOut> unfinished;
    for (const PamLine& line : PamLines(text, unfinished)) {
        size_t from = 0;
        while (from < line.text.size() && IsLineBlank(line.text[from]))
            ++from;
        // Only "export" and one space: "export<TAB>A=1" is a name with a tab in it.
        if (line.text.compare(from, 7, "export ") == 0)
            from += 7;
        const std::string_view key(line.text.data() + from, line.text.size() - from);
        if (key.empty())
            continue; // removes the variable without a name: nothing
        size_t i = 0;
        while (i < key.size() && key[i] != '=' && IsShellNameChar(key[i]))
            ++i;
        if (i == 0 || (i < key.size() && key[i] != '=')) {
            // pam_env refuses a name of other characters, and a line without one.
            if (leftOut)
                leftOut->push_back({StartupLeftOut::NOT_A_NAME, line.number, line.text});
            continue;
        }
        if (i == key.size()) {
            out.push_back(Statement(StartupStatement::UNSET, line.number, std::string(key)));
            continue;
        }
        std::string value(key.substr(i + 1));
        if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
            // The opening quote goes, and a quote that ends the value; others stay.
            std::string unquoted;
            for (size_t t = 1; t < value.size(); ++t) {
                const bool quote = value[t] == '"' || value[t] == '\'';
                if (!quote || t + 1 < value.size())
                    unquoted.push_back(value[t]);
            }
            value = std::move(unquoted);
        }
        StartupStatement statement =
            Statement(StartupStatement::ASSIGN, line.number, std::string(key.substr(0, i)));
        statement.value = StartupValue::Literal(DecodeUtf8Lossless(value));
        out.push_back(std::move(statement));
    }
    if (leftOut)
        leftOut->insert(leftOut->end(), unfinished.begin(), unfinished.end());
    return out;
}

std::vector<StartupStatement> EnvFileScanner::ScanPamEnvConf(const std::string& text,
                                                             std::vector<StartupLeftOut>* leftOut)
{
    std::vector<StartupStatement> out;
    std::vector<StartupLeftOut> unfinished;
    for (const PamLine& line : PamLines(text, unfinished)) {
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
        // A line with blanks in front has an empty name to pam_env, which refuses it.
        if (bad || name.empty()) {
            if (leftOut)
                leftOut->push_back(
                    {name.empty() ? StartupLeftOut::NOT_A_NAME : StartupLeftOut::BAD_OPTION,
                     line.number, s});
            continue;
        }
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
    if (leftOut)
        leftOut->insert(leftOut->end(), unfinished.begin(), unfinished.end());
    return out;
}

std::vector<StartupStatement> EnvFileScanner::ScanEnvironmentD(const std::string& content,
                                                               const EnvironmentDSyntax& syntax,
                                                               std::vector<StartupLeftOut>* leftOut)
{
    // systemd's parse_env_file_internal(), state for state. Its blanks are " \t\n\r", and "\r"
    // ends a line as "\n" does; lines are counted by "\n", as an editor shows them.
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
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const auto isNewline = [](char c) { return c == '\n' || c == '\r'; };
    // systemd reads the file as a C string.
    const std::string_view text(content.data(), std::min(content.size(), content.find('\0')));

    std::vector<StartupStatement> out;
    State state = PRE_KEY;
    std::string key, value;
    size_t keyBlanks = std::string::npos;   // where the key's trailing blanks begin
    size_t valueBlanks = std::string::npos; // where the value's trailing blanks begin
    size_t writtenStart = std::string::npos, writtenEnd = 0;
    unsigned line = 1, keyLine = 1;

    const auto note = [&](StartupLeftOut::Why why, const std::string& what) {
        if (leftOut)
            leftOut->push_back({why, keyLine, what});
    };
    const auto push = [&](bool chomp) {
        if (keyBlanks != std::string::npos)
            key.resize(keyBlanks);
        if (chomp && valueBlanks != std::string::npos)
            value.resize(valueBlanks);
        if (!IsShellNameBytes(key)) {
            note(StartupLeftOut::NOT_A_NAME, key);
        } else {
            StartupStatement statement = Statement(StartupStatement::ASSIGN, keyLine, key);
            const std::vector<size_t> closing = ClosingBraces(value);
            const wxString written =
                writtenStart == std::string::npos
                    ? wxString()
                    : DecodeUtf8Lossless(text.data() + writtenStart, writtenEnd - writtenStart);
            statement.value =
                StartupValue(SystemdPieces(value, closing, 0, value.size(), 0), written);
            out.push_back(std::move(statement));
        }
        key.clear();
        value.clear();
    };
    const auto startValue = [&](size_t i) {
        if (writtenStart == std::string::npos)
            writtenStart = i;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (state) {
        case PRE_KEY:
            if (c == '#' || c == ';') {
                state = COMMENT;
            } else if (!isBlank(c)) {
                state = KEY;
                key.assign(1, c);
                keyBlanks = std::string::npos;
                keyLine = line;
            }
            break;
        case KEY:
            if (isNewline(c)) {
                note(StartupLeftOut::NOT_AN_ASSIGNMENT, key);
                key.clear();
                state = PRE_KEY;
            } else if (c == '=') {
                state = PRE_VALUE;
                valueBlanks = std::string::npos;
                writtenStart = std::string::npos;
                writtenEnd = i + 1;
            } else {
                if (!isBlank(c))
                    keyBlanks = std::string::npos;
                else if (keyBlanks == std::string::npos)
                    keyBlanks = key.size();
                key.push_back(c);
            }
            break;
        case PRE_VALUE:
            // Also after a closing quote: blanks between the pieces of a value are dropped.
            if (isNewline(c)) {
                push(false);
                state = PRE_KEY;
            } else if (c == '\'') {
                startValue(i);
                state = SINGLE_QUOTE;
            } else if (c == '"') {
                startValue(i);
                state = DOUBLE_QUOTE;
            } else if (c == '\\') {
                startValue(i);
                state = VALUE_ESCAPE;
            } else if (!isBlank(c)) {
                startValue(i);
                writtenEnd = i + 1;
                valueBlanks = std::string::npos;
                value.push_back(c);
                state = VALUE;
            }
            break;
        case VALUE:
            if (isNewline(c)) {
                push(true);
                state = PRE_KEY;
            } else if (c == '\\') {
                valueBlanks = std::string::npos;
                state = VALUE_ESCAPE;
            } else {
                if (!isBlank(c)) {
                    valueBlanks = std::string::npos;
                    writtenEnd = i + 1;
                } else if (valueBlanks == std::string::npos) {
                    valueBlanks = value.size();
                }
                value.push_back(c);
            }
            break;
        case VALUE_ESCAPE:
            // An escaped end of line joins the next one.
            if (!isNewline(c))
                value.push_back(c);
            writtenEnd = i + 1;
            state = VALUE;
            break;
        case SINGLE_QUOTE:
            if (c == '\'') {
                writtenEnd = i + 1;
                state = PRE_VALUE;
            } else {
                value.push_back(c);
            }
            break;
        case DOUBLE_QUOTE:
            if (c == '"') {
                writtenEnd = i + 1;
                state = PRE_VALUE;
            } else if (c == '\\') {
                state = DOUBLE_QUOTE_ESCAPE;
            } else {
                value.push_back(c);
            }
            break;
        case DOUBLE_QUOTE_ESCAPE:
            // The characters a shell escapes between double quotes lose the backslash; an end
            // of line goes with it; any other keeps it.
            if (c == '"' || c == '\\' || c == '`' || c == '$') {
                value.push_back(c);
            } else if (c != '\n') {
                value.push_back('\\');
                value.push_back(c);
            }
            state = DOUBLE_QUOTE;
            break;
        case COMMENT:
            if (c == '\\')
                state = COMMENT_ESCAPE;
            else if (isNewline(c))
                state = PRE_KEY;
            break;
        case COMMENT_ESCAPE:
            state = isNewline(c) && !syntax.commentContinues ? PRE_KEY : COMMENT;
            break;
        }
        if (c == '\n')
            ++line;
    }
    switch (state) {
    case SINGLE_QUOTE:
    case DOUBLE_QUOTE:
    case DOUBLE_QUOTE_ESCAPE:
        // systemd takes the value as far as the file goes.
        note(StartupLeftOut::QUOTE_NOT_CLOSED, key);
        writtenEnd = text.size();
        push(false);
        break;
    case PRE_VALUE:
    case VALUE_ESCAPE:
        push(false);
        break;
    case VALUE:
        push(true);
        break;
    case KEY:
        note(StartupLeftOut::NOT_AN_ASSIGNMENT, key);
        break;
    case PRE_KEY:
    case COMMENT:
    case COMMENT_ESCAPE:
        break;
    }
    return out;
}
