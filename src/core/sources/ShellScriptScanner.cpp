/*
 * Reads a shell script without running it and lists what in it bears on the environment:
 * assignments, exports, unsets, aliases, functions, sourced files and guards against shells that
 * are not interactive. The Lexer cuts the text into tokens on demand, with the quotes and
 * expansions of a word already split into pieces. The Parser takes them one at a time, collects a
 * command's words in m_words, and at a separator Finish hands them to Command. A stack of open
 * blocks, kept along the way, tells whether a statement is conditional and which shell it is for.
 */
#include "core/sources/ShellScriptScanner.h"

#include "core/sources/ShellNames.h"

#include "platform/LenientUtf8.h"

#include <algorithm>
#include <deque>

namespace {

// These characters end an unquoted word, so "A=1;B=2" is two words and an operator. "#" is not
// among them: Next tests for it only where a token begins, which keeps "a#b" one word.
bool IsMeta(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == ';' || c == '&' || c == '|' || c == '(' ||
           c == ')' || c == '<' || c == '>';
}

// One character each, so "$10" is the parameter 1 followed by the text 0.
bool IsSpecialParameter(char c)
{
    return c == '@' || c == '*' || c == '#' || c == '?' || c == '-' || c == '$' || c == '!' ||
           (c >= '0' && c <= '9');
}

// The text of script from start to end as written, bounded.
wxString Written(const std::string& script, size_t start, size_t end)
{
    // The bound keeps a long or unclosed construct from putting a copy of the rest of the script
    // into a piece. start must not be beyond end, as the difference is unsigned.
    if (end - start <= kMaxWrittenBytes)
        return DecodeUtf8Lossless(script.data() + start, end - start);
    return DecodeUtf8Lossless(script.data() + start, kMaxWrittenBytes) +
           wxString::FromUTF8("\u2026");
}

// An operator fills op; a word fills raw, the pieces and the flags. line is where the token
// begins, also when quotes carry it over several lines. plain and assignment are never both set.
struct Token {
    enum Type { WORD, OP, NEWLINE, END };
    Type type = END;
    unsigned line = 0;
    std::string op;  // OP
    std::string raw; // WORD: as written
    // WORD: the pieces; for an assignment those of the value only.
    std::vector<StartupValuePiece> pieces;
    bool plain = false; // WORD: no quote, escape or expansion in it
    bool assignment = false;
    bool append = false;
    std::string name;  // assignment: the name
    std::string value; // assignment: the value as written
    bool fd = false;   // WORD: the digits of "2>", "1<&0"
};

// Collects the pieces of a word; consecutive characters make one TEXT piece.
class PieceBuilder {
public:
    void Text(char c) { m_text.push_back(c); }
    void Text(const std::string& text) { m_text += text; }
    void Add(StartupValuePiece piece)
    {
        // The text collected so far must go in first to keep the order: a$B"c"d gives the text a,
        // the variable B and the text cd.
        Flush();
        m_pieces.push_back(std::move(piece));
    }
    std::vector<StartupValuePiece> Take()
    {
        // The flush takes in the text after the last expansion. Afterwards the builder is spent,
        // as its pieces have been moved out.
        Flush();
        return std::move(m_pieces);
    }

private:
    void Flush()
    {
        if (!m_text.empty())
            m_pieces.push_back(StartupValuePiece::Text(DecodeUtf8Lossless(m_text)));
        m_text.clear();
    }
    std::string m_text;
    std::vector<StartupValuePiece> m_pieces;
};

// Goes through the script once, one token for each call of Next. It keeps a reference to the
// script, which must outlive it. m_p is the next character to read, and m_line gives tokens their
// line.
class Lexer {
public:
    explicit Lexer(const std::string& script) : m_s(script) {}

    Token Next()
    {
        for (;;) {
            SkipBlanks();
            if (m_p >= m_s.size()) {
                Token end;
                end.type = Token::END;
                end.line = m_line;
                return end;
            }
            const char c = m_s[m_p];
            if (c == '#') {
                // The newline is left in place: it must still come out as a token, since it ends
                // the command in front of the comment.
                while (m_p < m_s.size() && m_s[m_p] != '\n')
                    ++m_p;
                continue;
            }
            if (c == '\n') {
                Token newline;
                newline.type = Token::NEWLINE;
                newline.line = m_line;
                ++m_p;
                ++m_line;
                // Bodies begin on the line after the one with "<<", so they are passed over here,
                // before the Parser could take their lines for commands.
                SkipHereDocuments();
                return newline;
            }
            if (c == ';' || c == '&' || c == '|' || c == '(' || c == ')' || c == '<' || c == '>')
                return Operator();
            return Word();
        }
    }

private:
    struct HereDocument {
        std::string delimiter;
        bool stripTabs;
    };

    void SkipBlanks()
    {
        while (m_p < m_s.size()) {
            if (m_s[m_p] == ' ' || m_s[m_p] == '\t' || m_s[m_p] == '\r') {
                ++m_p;
            } else if (m_s[m_p] == '\\' && m_p + 1 < m_s.size() && m_s[m_p + 1] == '\n') {
                m_p += 2;
                ++m_line;
            } else {
                break;
            }
        }
    }

    // The bodies of the here-documents begun on the line just ended.
    void SkipHereDocuments()
    {
        while (!m_hereDocuments.empty()) {
            // Several here-documents begun on one line have their bodies one after another in that
            // order, hence the queue. A body whose delimiter is not found runs to the end of the
            // script.
            const HereDocument document = m_hereDocuments.front();
            m_hereDocuments.pop_front();
            while (m_p < m_s.size()) {
                size_t end = m_s.find('\n', m_p);
                if (end == std::string::npos)
                    end = m_s.size();
                std::string line = m_s.substr(m_p, end - m_p);
                m_p = end < m_s.size() ? end + 1 : end;
                ++m_line;
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                size_t from = 0;
                if (document.stripTabs) {
                    while (from < line.size() && line[from] == '\t')
                        ++from;
                }
                // All that is left of the line must equal the delimiter: "EOF2" does not end a
                // body begun with "EOF".
                if (line.compare(from, std::string::npos, document.delimiter) == 0)
                    break;
            }
        }
    }

    Token Operator()
    {
        // The first match wins, so of operators with a common start the longer one stands first.
        // With "<" in front, "<<" would come out as two redirections and its body would be read as
        // commands.
        static const char* const kOperators[] = {
            ";;&", ";;",  ";&", ";",  "&&", "&>>", "&>", "&",  "||", "|&", "|",  "(", ")",
            "<<<", "<<-", "<<", "<&", "<>", "<(",  "<",  ">>", ">&", ">|", ">(", ">",
        };
        Token token;
        token.type = Token::OP;
        token.line = m_line;
        for (const char* op : kOperators) {
            const std::string text(op);
            if (m_s.compare(m_p, text.size(), text) != 0)
                continue;
            if (text == "<(" || text == ">(") {
                // A process substitution is a word whose text only a command knows.
                const size_t start = m_p;
                // m_p + 1 is the "(", which MatchParens counts as the first level. All of "<(cmd
                // arg)" becomes one token, so the command inside gives no statements.
                m_p = MatchParens(m_p + 1);
                token.type = Token::WORD;
                token.raw = m_s.substr(start, m_p - start);
                StartupValuePiece piece;
                piece.kind = StartupValuePiece::COMMAND;
                piece.text = Written(m_s, start, m_p);
                token.pieces.push_back(piece);
                return token;
            }
            m_p += text.size();
            token.op = text;
            if (text == "<<" || text == "<<-") {
                m_hereDocumentNext = true;
                m_stripTabs = text == "<<-";
            }
            return token;
        }
        token.op = std::string(1, m_s[m_p++]);
        return token;
    }

    // The index after the ")" matching the "(" at open, quotes and nesting respected; the end
    // of the script when there is none.
    size_t MatchParens(size_t open)
    {
        // Starts at 0 because open is the "(" itself. For the parentheses of "$((1+2))" it rises
        // to 2, and the index after the second ")" is returned.
        int depth = 0;
        size_t p = open;
        while (p < m_s.size()) {
            const char c = m_s[p];
            if (c == '\n') {
                ++m_line;
            } else if (c == '\\') {
                if (p + 1 < m_s.size() && m_s[p + 1] == '\n')
                    ++m_line;
                p += 2;
                continue;
            } else if (c == '\'') {
                p = SkipSingleQuoted(p + 1);
                continue;
            } else if (c == '"') {
                p = SkipDoubleQuoted(p + 1);
                continue;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0)
                    return p + 1;
            }
            ++p;
        }
        return m_s.size();
    }

    // The index after the "}" closing the "${" before from.
    size_t MatchBrace(size_t from)
    {
        // Starts at 1, as "${" has already been passed. In "${A%{x}}" it rises to 2 at the inner
        // brace, and the last "}" ends the expansion.
        int depth = 1;
        size_t p = from;
        while (p < m_s.size()) {
            const char c = m_s[p];
            if (c == '\n') {
                ++m_line;
            } else if (c == '\\') {
                if (p + 1 < m_s.size() && m_s[p + 1] == '\n')
                    ++m_line;
                p += 2;
                continue;
            } else if (c == '\'') {
                p = SkipSingleQuoted(p + 1);
                continue;
            } else if (c == '"') {
                p = SkipDoubleQuoted(p + 1);
                continue;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0)
                    return p + 1;
            }
            ++p;
        }
        return m_s.size();
    }

    // p is the index after the opening quote; the result is the index after the closing one, or
    // the script's length when the quote is never closed. A backslash has no meaning in here.
    size_t SkipSingleQuoted(size_t p)
    {
        while (p < m_s.size() && m_s[p] != '\'') {
            if (m_s[p] == '\n')
                ++m_line;
            ++p;
        }
        return p < m_s.size() ? p + 1 : p;
    }

    // Takes and returns the same indices as SkipSingleQuoted, but a backslash takes the next
    // character along, so an escaped quote does not end the string.
    size_t SkipDoubleQuoted(size_t p)
    {
        while (p < m_s.size() && m_s[p] != '"') {
            if (m_s[p] == '\n')
                ++m_line;
            if (m_s[p] == '\\' && p + 1 < m_s.size()) {
                if (m_s[p + 1] == '\n')
                    ++m_line;
                ++p;
            }
            ++p;
        }
        return p < m_s.size() ? p + 1 : p;
    }

    // Reads up to the first unquoted character of IsMeta, building the pieces while raw keeps the
    // text as written. Next calls it only with a character left to read, so m_p is in range at the
    // start.
    Token Word()
    {
        Token token;
        token.type = Token::WORD;
        token.line = m_line;
        const size_t start = m_p;

        // NAME= or NAME+= at the start makes an assignment word.
        size_t valueStart = std::string::npos;
        if (IsShellNameStart(m_s[m_p])) {
            size_t q = m_p;
            while (q < m_s.size() && IsShellNameChar(m_s[q]))
                ++q;
            // q is on the character after the name. "PATH+=:/x" gives the name PATH, append set
            // and a value that begins at ":"; "a-b=1" has no "=" right after its name part "a" and
            // stays an ordinary word.
            if (q < m_s.size() && m_s[q] == '=') {
                valueStart = q + 1;
            } else if (q + 1 < m_s.size() && m_s[q] == '+' && m_s[q + 1] == '=') {
                valueStart = q + 2;
                token.append = true;
            }
            if (valueStart != std::string::npos) {
                token.name = m_s.substr(m_p, q - m_p);
                m_p = valueStart;
                token.assignment = true;
            }
        }
        if (token.assignment && m_p < m_s.size() && m_s[m_p] == '(') {
            // An array: never in the environment.
            m_p = MatchParens(m_p);
            // With assignment taken back and plain unset, Command and Named both pass over the
            // word.
            token.assignment = false;
            token.raw = m_s.substr(start, m_p - start);
            return token;
        }

        PieceBuilder builder;
        bool plain = true;
        bool tildeHere = true; // at the word's start, or after ":" in an assignment
        while (m_p < m_s.size()) {
            const char c = m_s[m_p];
            if (IsMeta(c))
                break;
            // The flag holds for one character, but a line joined by a backslash hands it on
            // unchanged. "PATH=~/a:~/b" gives the home, the text "/a:", the home again and the
            // text "/b".
            const bool tildeBefore = tildeHere;
            tildeHere = false;
            if (c == '\\') {
                plain = false;
                if (m_p + 1 < m_s.size() && m_s[m_p + 1] == '\n') {
                    m_p += 2;
                    ++m_line;
                    tildeHere = tildeBefore;
                    continue;
                }
                if (m_p + 1 < m_s.size())
                    builder.Text(m_s[m_p + 1]);
                m_p = std::min(m_p + 2, m_s.size());
            } else if (c == '\'') {
                plain = false;
                const size_t end = SkipSingleQuoted(m_p + 1);
                // Tells a closed string from one cut off by the end of the script, so that a
                // closing quote is left out of the text but a last ordinary character is not. The
                // test end > m_p + 1 keeps the opening quote from being taken for the closing one.
                const size_t close = end > m_p + 1 && m_s[end - 1] == '\'' ? end - 1 : end;
                builder.Text(m_s.substr(m_p + 1, close - m_p - 1));
                m_p = end;
            } else if (c == '"') {
                plain = false;
                ++m_p;
                DoubleQuoted(builder, 0);
            } else if (c == '$') {
                plain = false;
                Dollar(builder, 0, false);
            } else if (c == '`') {
                plain = false;
                Backquoted(builder);
            } else if (c == '~' && tildeBefore && TildeEnds(m_p + 1, token.assignment)) {
                plain = false;
                StartupValuePiece home;
                home.kind = StartupValuePiece::HOME;
                home.written = "~";
                builder.Add(home);
                ++m_p;
            } else {
                builder.Text(c);
                ++m_p;
                tildeHere = token.assignment && c == ':';
            }
        }
        token.raw = m_s.substr(start, m_p - start);
        token.pieces = builder.Take();
        token.plain = plain && !token.assignment;
        if (token.assignment)
            token.value = m_s.substr(valueStart, m_p - valueStart);
        // Digits are a descriptor only when they touch the redirection: in "echo a 2>f" the 2 is
        // one, in "echo 2 >f" it is an argument.
        if (token.plain && m_p < m_s.size() && (m_s[m_p] == '<' || m_s[m_p] == '>') &&
            token.raw.find_first_not_of("0123456789") == std::string::npos)
            token.fd = true;
        if (m_hereDocumentNext) {
            m_hereDocumentNext = false;
            std::string delimiter;
            // Quotes and backslashes are not part of the delimiter: the body after <<'EOF' ends at
            // the line EOF.
            for (const char d : token.raw) {
                if (d != '\'' && d != '"' && d != '\\')
                    delimiter.push_back(d);
            }
            m_hereDocuments.push_back({delimiter, m_stripTabs});
        }
        return token;
    }

    bool TildeEnds(size_t p, bool assignment) const
    {
        // A "~" followed by other text, as in "~name", stays text. In an assignment ":" ends it as
        // well, for lists such as PATH.
        return p >= m_s.size() || m_s[p] == '/' || IsMeta(m_s[p]) || (assignment && m_s[p] == ':');
    }

    // From after the opening quote to after the closing one.
    void DoubleQuoted(PieceBuilder& builder, int depth)
    {
        while (m_p < m_s.size() && m_s[m_p] != '"') {
            const char c = m_s[m_p];
            if (c == '\\' && m_p + 1 < m_s.size()) {
                // Within double quotes a backslash is special only before these characters and a
                // newline: "\$" gives a single "$", while "\n" keeps both its characters.
                const char next = m_s[m_p + 1];
                if (next == '\n') {
                    ++m_line;
                } else if (next == '$' || next == '`' || next == '"' || next == '\\') {
                    builder.Text(next);
                } else {
                    builder.Text(c);
                    builder.Text(next);
                }
                m_p += 2;
            } else if (c == '$') {
                Dollar(builder, depth, true);
            } else if (c == '`') {
                Backquoted(builder);
            } else {
                if (c == '\n')
                    ++m_line;
                builder.Text(c);
                ++m_p;
            }
        }
        if (m_p < m_s.size())
            ++m_p;
    }

    void Command(PieceBuilder& builder, size_t start)
    {
        // start is at the construct's first character and m_p must already be after its last one,
        // so callers move m_p first. What the command would print cannot be known, so its text is
        // kept.
        StartupValuePiece piece;
        piece.kind = StartupValuePiece::COMMAND;
        piece.text = Written(m_s, start, m_p);
        piece.written = piece.text;
        builder.Add(piece);
    }

    void Backquoted(PieceBuilder& builder)
    {
        const size_t start = m_p++;
        while (m_p < m_s.size() && m_s[m_p] != '`') {
            if (m_s[m_p] == '\n')
                ++m_line;
            if (m_s[m_p] == '\\' && m_p + 1 < m_s.size())
                ++m_p;
            ++m_p;
        }
        if (m_p < m_s.size())
            ++m_p;
        Command(builder, start);
    }

    // At a "$": an expansion, an ANSI-C string, or the character itself.
    void Dollar(PieceBuilder& builder, int depth, bool inDouble)
    {
        // m_p is at the "$" and ends at least one character further on, so the loops that call
        // this cannot stand still. The two quote branches need inDouble unset: within double
        // quotes a "$" before a quote is just text.
        const size_t start = m_p;
        const size_t q = m_p + 1;
        if (q >= m_s.size()) {
            builder.Text('$');
            ++m_p;
            return;
        }
        const char c = m_s[q];
        if (c == '(') {
            // Arithmetic such as "$((1+2))" comes this way too and is kept as a command.
            m_p = MatchParens(q);
            Command(builder, start);
        } else if (c == '{') {
            Braced(builder, depth, inDouble);
        } else if (c == '\'' && !inDouble) {
            m_p = q + 1;
            AnsiC(builder);
        } else if (c == '"' && !inDouble) {
            m_p = q + 1; // a translatable string: read as a quoted one
            DoubleQuoted(builder, depth);
        } else if (IsShellNameStart(c)) {
            size_t end = q;
            while (end < m_s.size() && IsShellNameChar(m_s[end]))
                ++end;
            m_p = end;
            builder.Add(StartupValuePiece::Variable(DecodeUtf8Lossless(m_s.substr(q, end - q)),
                                                    Written(m_s, start, end)));
        } else if (IsSpecialParameter(c)) {
            m_p = q + 1;
            builder.Add(StartupValuePiece::Variable(DecodeUtf8Lossless(std::string(1, c)),
                                                    DecodeUtf8Lossless(m_s.substr(start, 2))));
        } else {
            builder.Text('$');
            ++m_p;
        }
    }

    // At "${": "${NAME}", "${NAME<op>word}", or an expansion kept as written.
    void Braced(PieceBuilder& builder, int depth, bool inDouble)
    {
        const size_t start = m_p;
        size_t p = m_p + 2;
        StartupValuePiece piece;
        piece.kind = StartupValuePiece::VARIABLE;
        // Keeps an expansion that is not taken apart as one piece in its written form. It looks
        // for the end from m_p, so it has to be called while m_p is still on the "$".
        auto opaque = [&]() {
            m_p = MatchBrace(m_p + 2);
            piece.opaque = true;
            piece.written = Written(m_s, start, m_p);
            builder.Add(piece);
        };
        // The depth bound limits the recursion through Dollar and DoubleQuoted, and so the stack
        // that a deeply nested script can use.
        if (depth >= kMaxWordDepth || p >= m_s.size()) {
            opaque();
            return;
        }
        size_t nameEnd = p;
        if (IsShellNameStart(m_s[p])) {
            while (nameEnd < m_s.size() && IsShellNameChar(m_s[nameEnd]))
                ++nameEnd;
        } else if (IsSpecialParameter(m_s[p]) && m_s[p] != '#' && m_s[p] != '!') {
            nameEnd = p + 1;
        } else if (m_s[p] == '#' && p + 1 < m_s.size() && m_s[p + 1] == '}') {
            nameEnd = p + 1; // "${#}": the number of arguments
        } else {
            opaque(); // "${#NAME}", "${!NAME}", ...
            return;
        }
        piece.text = DecodeUtf8Lossless(m_s.substr(p, nameEnd - p));
        p = nameEnd;
        if (p < m_s.size() && m_s[p] == '}') {
            m_p = p + 1;
            piece.written = Written(m_s, start, m_p);
            builder.Add(piece);
            return;
        }
        std::string op;
        // A ":" counts only with one of the four signs after it: "${A:-b}" has the operator ":-",
        // while "${A:1:2}" has none and is kept as written.
        if (p + 1 < m_s.size() && m_s[p] == ':' &&
            std::string("-=+?").find(m_s[p + 1]) != std::string::npos)
            op = m_s.substr(p, 2);
        else if (p < m_s.size() && std::string("-=+?").find(m_s[p]) != std::string::npos)
            op = m_s.substr(p, 1);
        if (op.empty()) {
            opaque(); // "${NAME%.*}", "${NAME:1:2}", "${NAME/a/b}", ...
            return;
        }
        piece.op = DecodeUtf8Lossless(op);
        m_p = p + op.size();
        PieceBuilder word;
        // The word has its own builder, and its expansions are one level deeper. "${A:-${B:-c}}"
        // gives the variable A whose word is the variable B, whose word is the text c.
        while (m_p < m_s.size() && m_s[m_p] != '}') {
            const char c = m_s[m_p];
            if (c == '\\' && m_p + 1 < m_s.size()) {
                if (m_s[m_p + 1] == '\n')
                    ++m_line;
                else
                    word.Text(m_s[m_p + 1]);
                m_p += 2;
            } else if (c == '\'' && !inDouble) {
                const size_t end = SkipSingleQuoted(m_p + 1);
                const size_t close = end > m_p + 1 && m_s[end - 1] == '\'' ? end - 1 : end;
                word.Text(m_s.substr(m_p + 1, close - m_p - 1));
                m_p = end;
            } else if (c == '"') {
                ++m_p;
                DoubleQuoted(word, depth + 1);
            } else if (c == '$') {
                Dollar(word, depth + 1, inDouble);
            } else if (c == '`') {
                Backquoted(word);
            } else {
                if (c == '\n')
                    ++m_line;
                word.Text(c);
                ++m_p;
            }
        }
        if (m_p < m_s.size())
            ++m_p;
        // The word can be empty, as in "${A:-}"; op then still tells it from "${A}".
        piece.word = word.Take();
        piece.written = Written(m_s, start, m_p);
        builder.Add(piece);
    }

    // From after "$'" to after the closing quote, with the escapes bash knows.
    void AnsiC(PieceBuilder& builder)
    {
        while (m_p < m_s.size() && m_s[m_p] != '\'') {
            char c = m_s[m_p++];
            if (c == '\n')
                ++m_line;
            if (c != '\\' || m_p >= m_s.size()) {
                builder.Text(c);
                continue;
            }
            c = m_s[m_p++];
            switch (c) {
            case 'n':
                builder.Text('\n');
                break;
            case 't':
                builder.Text('\t');
                break;
            case 'r':
                builder.Text('\r');
                break;
            case 'a':
                builder.Text('\a');
                break;
            case 'b':
                builder.Text('\b');
                break;
            case 'e':
            case 'E':
                builder.Text('\x1b');
                break;
            case 'f':
                builder.Text('\f');
                break;
            case 'v':
                builder.Text('\v');
                break;
            case 'x': {
                int value = 0, digits = 0;
                while (digits < 2 && m_p < m_s.size() &&
                       isxdigit(static_cast<unsigned char>(m_s[m_p]))) {
                    const char h = m_s[m_p++];
                    // Setting the bit 0x20 turns A to F into a to f, so one formula serves both:
                    // "\x4A" gives 4 * 16 + 10 = 74, the letter J.
                    value = value * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                    ++digits;
                }
                builder.Text(static_cast<char>(value));
                break;
            }
            default:
                if (c >= '0' && c <= '7') {
                    int value = c - '0', digits = 1;
                    while (digits < 3 && m_p < m_s.size() && m_s[m_p] >= '0' && m_s[m_p] <= '7') {
                        value = value * 8 + (m_s[m_p++] - '0');
                        ++digits;
                    }
                    // Three octal digits reach 511, more than a byte holds: "\101" gives 65, the
                    // letter A, and "\777" is cut to 255.
                    builder.Text(static_cast<char>(value & 0xFF));
                } else {
                    builder.Text(c); // \\, \', \" and anything else: the character
                }
                break;
            }
        }
        if (m_p < m_s.size())
            ++m_p;
    }

    const std::string& m_s;
    size_t m_p = 0;
    unsigned m_line = 1;
    bool m_hereDocumentNext = false;
    bool m_stripTabs = false;
    // Begun on the current line; their bodies follow its newline.
    std::deque<HereDocument> m_hereDocuments;
};

// Groups tokens into commands and writes statements for those that matter. Between tokens, m_words
// holds the command being read, m_pending what the next word means, m_blocks the open blocks, and
// m_afterAndOr and m_inPipe how the command hangs on the one before. Operators end commands and
// open or close blocks; Emit is the one way into m_out.
class Parser {
public:
    explicit Parser(const std::string& script) : m_lexer(script) {}

    std::vector<StartupStatement> Run()
    {
        for (;;) {
            Token token = Take();
            if (token.type == Token::END) {
                Finish(false);
                break;
            }
            if (token.type == Token::NEWLINE) {
                Finish(false);
                EndList();
                continue;
            }
            if (token.type == Token::OP) {
                Operator(token);
                continue;
            }
            Word(std::move(token));
        }
        return std::move(m_out);
    }

private:
    enum BlockKind { IF, CASE, LOOP, FUNCTION, BRACE, SUBSHELL };
    struct Block {
        BlockKind kind;
        char closer = 0;             // FUNCTION, BRACE, SUBSHELL: "}" or ")"
        bool underCondition = false; // begun after && or ||
        std::string condition;       // IF: the tests; CASE: the word tested
        bool inCondition = false;    // IF: between if (or elif) and then
        bool inElse = false;         // IF: past else or elif
        // IF: the shell its test is for ("$BASH_VERSION"), and the one of the blocks around it.
        StartupStatement::Shell own = StartupStatement::ANY_SHELL;
        StartupStatement::Shell inherited = StartupStatement::ANY_SHELL;
        bool pattern = false; // CASE: reading a pattern
        std::string arm;      // CASE: the pattern of the arm being read
    };
    // What the coming words mean: after "case" the subject and then "in", after "function" a name.
    // After "for" or "select" everything is skipped until a separator outside parentheses.
    enum Pending { NONE, CASE_SUBJECT, CASE_IN, FUNCTION_NAME, SKIP_REST };

    // Take and Peek share one token of lookahead. Peek's reference is to m_peek, whose content the
    // next Take moves away.
    Token Take()
    {
        if (m_hasPeek) {
            m_hasPeek = false;
            return std::move(m_peek);
        }
        return m_lexer.Next();
    }
    const Token& Peek()
    {
        if (!m_hasPeek) {
            m_peek = m_lexer.Next();
            m_hasPeek = true;
        }
        return m_peek;
    }

    // Forgets what tied the next command to the one before it. Callers run Finish first, since
    // Finish still asks Conditional about the old state.
    void EndList()
    {
        m_afterAndOr = false;
        m_inPipe = false;
        m_andOrCondition.clear();
    }

    // Blocks are found by kind and by closing character through stacks of their indices, and
    // what every question asks of the whole nesting is counted as blocks come and go: a script
    // nested a hundred thousand deep costs no more per line than a flat one.
    void Push(BlockKind kind, char closer = 0)
    {
        Block block;
        block.kind = kind;
        block.closer = closer;
        // Kept in the block because a separator inside clears the flags: in "test && { A=1; B=2;
        // }" the first ";" resets m_afterAndOr, and B is conditional only through this field.
        block.underCondition = m_afterAndOr || m_inPipe;
        // Asked before the block is added, as OnlyShell looks at the top of the stack and must see
        // the surroundings here.
        block.inherited = OnlyShell();
        const size_t index = m_blocks.size();
        m_byKind[kind].push_back(index);
        if (closer)
            m_byCloser[closer == '}' ? 0 : 1].push_back(index);
        Count(block, 1);
        m_blocks.push_back(std::move(block));
    }

    void Count(const Block& block, int delta)
    {
        // A "{ }" group runs where it stands and adds no condition of its own; a block of any
        // other kind does, a subshell included. The fields read here do not change while a block
        // is open, so PopBack takes off exactly what Push added.
        if (block.kind != BRACE || block.underCondition)
            m_conditionalBlocks += delta;
        if (block.kind != IF && block.kind != CASE)
            m_otherBlocks += delta;
    }

    void PopBack()
    {
        // The index stacks grow in the order of m_blocks, so the last entry for this kind is this
        // block. The reference dies with pop_back and must be used before it.
        const Block& block = m_blocks.back();
        m_byKind[block.kind].pop_back();
        if (block.closer)
            m_byCloser[block.closer == '}' ? 0 : 1].pop_back();
        Count(block, -1);
        m_blocks.pop_back();
    }

    // Ends the innermost block of the kind, or the one a closing character ends, with every
    // block inside it (a "fi" without "if" is ignored).
    void PopTo(BlockKind kind, char closer = 0)
    {
        // With a closing character the kind is not looked at, so "}" ends a function's body as
        // well as a group. When a loop is still open inside an if, "fi" finds the index of the if
        // and removes both.
        const std::vector<size_t>& open =
            closer ? m_byCloser[closer == '}' ? 0 : 1] : m_byKind[kind];
        if (open.empty())
            return;
        const size_t index = open.back();
        while (m_blocks.size() > index)
            PopBack();
    }

    Block* Top() { return m_blocks.empty() ? nullptr : &m_blocks.back(); }

    bool InCasePattern()
    {
        const Block* top = Top();
        return top && top->kind == CASE && top->pattern;
    }

    void Word(Token token)
    {
        if (m_redirectNext) {
            m_redirectNext = false;
            return;
        }
        if ((m_pending == CASE_SUBJECT || m_pending == CASE_IN) &&
            (m_blocks.empty() || m_blocks.back().kind != CASE))
            m_pending = NONE; // the case was ended before its "in" (a stray ")")
        switch (m_pending) {
        case SKIP_REST:
            return;
        case CASE_SUBJECT:
            m_blocks.back().condition = token.raw;
            m_pending = CASE_IN;
            return;
        case CASE_IN:
            if (token.plain && token.raw == "in") {
                m_blocks.back().pattern = true;
                m_pending = NONE;
            }
            return;
        case FUNCTION_NAME:
            m_pending = NONE;
            // Makes the next "{" or "(" open a FUNCTION block. Newlines leave the flag alone, so
            // the brace may stand on a line of its own; another word drops it.
            m_expectBody = true;
            Defined(token);
            return;
        case NONE:
            break;
        }
        if (m_expectBody && !(token.plain && token.raw == "{"))
            m_expectBody = false;
        if (InCasePattern()) {
            Block& top = m_blocks.back();
            // Only where a pattern would begin does "esac" end the case. Otherwise the parts of
            // the pattern are joined without blanks, so "a | b" becomes "a|b".
            if (token.plain && token.raw == "esac" && top.arm.empty())
                PopBack();
            else
                top.arm += token.raw;
            return;
        }
        // A keyword counts only as the first word and unquoted: "echo if" is an ordinary command.
        // It is not stored, so the word after "then" or "do" is a first word again.
        if (m_words.empty() && token.plain && Keyword(token.raw))
            return;
        if (token.fd)
            return; // the redirection that follows takes it
        m_words.push_back(std::move(token));
    }

    bool Keyword(const std::string& word)
    {
        Block* top = Top();
        if (word == "if") {
            Push(IF);
            m_blocks.back().inCondition = true;
        } else if (word == "then") {
            if (top && top->kind == IF) {
                top->inCondition = false;
                // Only the first test decides the shell; after an "elif" the collected text also
                // holds the tests before it.
                if (!top->inElse)
                    top->own = ShellTested(top->condition);
            }
        } else if (word == "elif") {
            if (top && top->kind == IF) {
                top->inCondition = true;
                top->inElse = true;
            }
        } else if (word == "else") {
            if (top && top->kind == IF)
                top->inElse = true;
        } else if (word == "fi") {
            PopTo(IF);
        } else if (word == "while" || word == "until") {
            Push(LOOP);
        } else if (word == "for" || word == "select") {
            Push(LOOP);
            m_pending = SKIP_REST;
            m_skipDepth = 0;
        } else if (word == "done") {
            PopTo(LOOP);
        } else if (word == "case") {
            Push(CASE);
            m_pending = CASE_SUBJECT;
        } else if (word == "esac") {
            PopTo(CASE);
        } else if (word == "{") {
            Push(m_expectBody ? FUNCTION : BRACE, '}');
            m_expectBody = false;
        } else if (word == "}") {
            PopTo(BRACE, '}');
        } else if (word == "function") {
            m_pending = FUNCTION_NAME;
        } else if (word != "do" && word != "!" && word != "time") {
            return false;
        }
        return true;
    }

    static bool IsRedirection(const std::string& op)
    {
        return op == "<" || op == ">" || op == ">>" || op == "<&" || op == ">&" || op == "<>" ||
               op == ">|" || op == "&>" || op == "&>>" || op == "<<" || op == "<<-" || op == "<<<";
    }

    void Operator(const Token& token)
    {
        const std::string& op = token.op;
        if (m_pending == SKIP_REST) {
            // "for NAME in WORDS" and "for ((...))" run nothing before their "do".
            if (op == "(") {
                // In "for ((i=0;i<3;i++)); do" each ";" between the parentheses stands at depth 2
                // and is passed over; the one after them stands at 0 and ends the skipping.
                ++m_skipDepth;
            } else if (op == ")") {
                if (m_skipDepth > 0)
                    --m_skipDepth;
            } else if (m_skipDepth == 0 && !IsRedirection(op)) {
                m_pending = NONE;
                m_words.clear();
            }
            return;
        }
        if (InCasePattern()) {
            Block& top = m_blocks.back();
            // The "(" that may stand in front of a pattern is dropped, while "|" becomes part of
            // the arm.
            if (op == ")") {
                top.pattern = false;
                m_words.clear();
            } else if (op != "(") {
                top.arm += op;
            }
            return;
        }
        if (IsRedirection(op)) {
            // Word drops the target that follows, so "echo a 2>&1" leaves the words echo and a.
            m_redirectNext = true;
            return;
        }
        if (op == "(") {
            // An empty "()" after a word makes that word a function's name. The next token is only
            // peeked at, since in the other cases it is still needed.
            if (!m_words.empty() && Peek().type == Token::OP && Peek().op == ")") {
                Take(); // "name ()": a function's body follows
                if (m_words.size() == 1)
                    Defined(m_words.front());
                m_words.clear();
                m_expectBody = true;
            } else if (m_expectBody && Peek().type == Token::OP && Peek().op == ")") {
                Take(); // "function name ()"
            } else if (m_words.empty()) {
                // A function's body may stand in parentheses too; ")" then closes it, but it still
                // counts as a function.
                Push(m_expectBody ? FUNCTION : SUBSHELL, ')');
                m_expectBody = false;
            }
            return;
        }
        if (op == ")") {
            // The last command in parentheses needs no ";", so it is finished here while its block
            // is still open and counts as inside it.
            Finish(false);
            PopTo(SUBSHELL, ')');
            return;
        }
        if (op == ";;" || op == ";&" || op == ";;&") {
            Finish(false);
            EndList();
            Block* top = Top();
            if (top && top->kind == CASE) {
                // Finish ran above, so a "return" in this arm was judged by its pattern before the
                // pattern is cleared.
                top->pattern = true;
                top->arm.clear();
            }
            return;
        }
        if (op == "&&" || op == "||") {
            // Copied before Finish takes the words. For [ -z "$PS1" ] && return the test is kept
            // here, and IsInteractiveGuard reads it when the return is finished. The flag is set
            // after Finish, as the command in front does not depend on its own result.
            const std::string condition = Raw(m_words);
            Finish(false);
            m_andOrCondition = condition;
            m_afterAndOr = true;
            return;
        }
        if (op == "|" || op == "|&") {
            // Both sides of a pipe are marked conditional: the left one by this argument, what
            // follows by m_inPipe.
            Finish(true);
            m_inPipe = true;
            return;
        }
        // ";", "&" and anything unknown end the list.
        Finish(op == "&");
        EndList();
    }

    static std::string Raw(const std::vector<Token>& words)
    {
        std::string raw;
        for (const Token& word : words) {
            if (!raw.empty())
                raw += ' ';
            raw += word.raw;
        }
        return raw;
    }

    bool Conditional() const { return m_conditionalBlocks > 0 || m_afterAndOr || m_inPipe; }

    static bool TestsInteractive(const std::string& text)
    {
        return text.find("PS1") != std::string::npos || text.find("$-") != std::string::npos ||
               text.find("${-") != std::string::npos;
    }

    // A "return" here ends the file for shells that are not interactive.
    bool IsInteractiveGuard() const
    {
        if (m_otherBlocks > 0)
            return false; // a function's return, or inside a loop
        if (m_afterAndOr && TestsInteractive(m_andOrCondition))
            return true;
        if (m_blocks.empty())
            return false;
        // With m_otherBlocks at zero, the block is an if or a case. In the example below the arm
        // "*i*" is cleared at the first ";;"; the next arm is "*", which has no "i", so its return
        // is the guard.
        const Block& top = m_blocks.back();
        if (top.kind == IF)
            return TestsInteractive(top.condition);
        // "case $- in *i*) ;; *) return;; esac": the arm for shells without "i".
        return TestsInteractive(top.condition) && top.arm.find('i') == std::string::npos;
    }

    void Finish(bool background)
    {
        // A newline ends the skipped part of a "for" as ";" does, but not inside "((...))".
        if (m_pending == SKIP_REST && m_skipDepth == 0)
            m_pending = NONE;
        if (m_words.empty())
            return;
        std::vector<Token> words = std::move(m_words);
        m_words.clear();
        Block* top = Top();
        // The commands of a test are gathered as text for ShellTested and TestsInteractive, and
        // are still passed on, as a test may hold statements too.
        if (top && top->kind == IF && top->inCondition)
            top->condition += " " + Raw(words);
        Command(words, Conditional() || background);
    }

    // The shell a test is for: "[ -n "$BASH_VERSION" ]", "[ "${BASH-}" ]"; none for a test
    // that may be negated.
    static StartupStatement::Shell ShellTested(const std::string& test)
    {
        // This is a search in the text: [ -n "$BASH_VERSION" ] gives BASH_ONLY, while [ -z
        // "$BASH_VERSION" ] holds where bash is not running and so names no shell.
        if (test.find("-z ") != std::string::npos || test.find("! ") != std::string::npos)
            return StartupStatement::ANY_SHELL;
        if (test.find("BASH_VERSION") != std::string::npos ||
            test.find("$BASH") != std::string::npos || test.find("${BASH") != std::string::npos)
            return StartupStatement::BASH_ONLY;
        if (test.find("ZSH_VERSION") != std::string::npos)
            return StartupStatement::ZSH_ONLY;
        return StartupStatement::ANY_SHELL;
    }

    // Inside "if <a test for bash>; then" (not its else) only bash runs what follows.
    StartupStatement::Shell OnlyShell() const
    {
        if (m_blocks.empty())
            return StartupStatement::ANY_SHELL;
        // One look at the top is enough, since each block stored the answer for its surroundings
        // when it was pushed. In an else the test did not hold, so the inherited shell counts.
        const Block& top = m_blocks.back();
        if (top.kind == IF && !top.inElse && !top.inCondition &&
            top.own != StartupStatement::ANY_SHELL)
            return top.own;
        return top.inherited;
    }

    void Emit(StartupStatement statement)
    {
        // Taken from the open blocks, so a statement has to be emitted before its block is popped.
        statement.shell = OnlyShell();
        m_out.push_back(std::move(statement));
    }

    void Assign(const Token& word, bool exported, bool conditional)
    {
        StartupStatement statement;
        statement.kind = StartupStatement::ASSIGN;
        statement.line = word.line;
        statement.name = DecodeUtf8Lossless(word.name);
        statement.value = StartupValue(word.pieces, DecodeUtf8Lossless(word.value));
        statement.append = word.append;
        statement.exported = exported;
        statement.conditional = conditional;
        Emit(std::move(statement));
    }

    void Named(StartupStatement::Kind kind, const Token& word, bool conditional)
    {
        // A name made by an expansion, as in "export $X", cannot be known, and "a[1]" is not a
        // variable's name; neither gives a statement.
        if (!word.plain || !IsShellName(DecodeUtf8Lossless(word.raw)))
            return;
        StartupStatement statement;
        statement.kind = kind;
        statement.line = word.line;
        statement.name = DecodeUtf8Lossless(word.raw);
        statement.exported = kind == StartupStatement::EXPORT;
        statement.conditional = conditional;
        Emit(std::move(statement));
    }

    // A function's name, as "name ()" or "function name" gives it.
    void Defined(const Token& name)
    {
        if (!name.plain || name.raw.empty())
            return;
        StartupStatement statement;
        statement.kind = StartupStatement::FUNCTION;
        statement.line = name.line;
        statement.name = DecodeUtf8Lossless(name.raw);
        // Asked here because a definition does not come through Finish. The body's block is not
        // open yet, so the answer is that of the place around it.
        statement.conditional = Conditional();
        Emit(std::move(statement));
    }

    // "alias NAME=value ...": a name the shell's own names allow ("ll") reads as an assignment;
    // any other ("..", "g++") is split at its first "=", its value taken as written.
    void Alias(const std::vector<Token>& words, size_t first, bool conditional)
    {
        for (size_t a = first; a < words.size(); ++a) {
            const Token& word = words[a];
            StartupStatement statement;
            statement.kind = StartupStatement::ALIAS;
            statement.line = word.line;
            statement.conditional = conditional;
            if (word.assignment && !word.append) {
                statement.name = DecodeUtf8Lossless(word.name);
                statement.value = StartupValue(word.pieces, DecodeUtf8Lossless(word.value));
            } else {
                const size_t equals = word.raw.find('=');
                if (equals == std::string::npos || equals == 0 || word.raw[0] == '-')
                    continue; // "alias ll" shows one, "alias -p" lists them
                const std::string name = word.raw.substr(0, equals);
                if (name.find_first_of("'\"\\$`") != std::string::npos)
                    continue;
                std::string value = word.raw.substr(equals + 1);
                // For ..='cd ..' the name is two dots, and the value loses its pair of quotes to
                // become cd and two dots.
                if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') &&
                    value.back() == value.front())
                    value = value.substr(1, value.size() - 2);
                statement.name = DecodeUtf8Lossless(name);
                statement.value = StartupValue::Literal(DecodeUtf8Lossless(value));
            }
            Emit(std::move(statement));
        }
    }

    void Command(const std::vector<Token>& words, bool conditional)
    {
        // Assignments alone set variables of the shell. In front of a command, as in "LANG=C
        // sort", they hold for that command only and give no statement.
        size_t i = 0;
        while (i < words.size() && words[i].assignment)
            ++i;
        if (i == words.size()) {
            for (const Token& word : words)
                Assign(word, false, conditional);
            return;
        }
        if (!words[i].plain)
            return;
        std::string command = words[i].raw;
        // One such prefix is passed: "command -v x" then has the command name "-v", which matches
        // nothing below.
        if (command == "builtin" || command == "command") {
            if (++i >= words.size() || !words[i].plain)
                return;
            command = words[i].raw;
        }
        const size_t first = i + 1;
        if (command == "export" || command == "declare" || command == "typeset" ||
            command == "readonly") {
            Declaration(command, words, first, conditional);
        } else if (command == "alias") {
            Alias(words, first, conditional);
        } else if (command == "unset") {
            for (size_t a = first; a < words.size(); ++a) {
                // With -f the names are those of functions, so the variables of the same names are
                // left alone.
                if (words[a].plain && words[a].raw == "-f")
                    return;
                if (words[a].raw.rfind("-", 0) != 0)
                    Named(StartupStatement::UNSET, words[a], conditional);
            }
        } else if (command == "." || command == "source") {
            size_t a = first;
            if (a < words.size() && words[a].plain && words[a].raw == "--")
                ++a;
            if (a >= words.size() || words[a].assignment)
                return;
            StartupStatement statement;
            statement.kind = StartupStatement::SOURCE;
            statement.line = words[i].line;
            statement.value = StartupValue(words[a].pieces, DecodeUtf8Lossless(words[a].raw));
            statement.conditional = conditional;
            Emit(std::move(statement));
        } else if (command == "return" && IsInteractiveGuard()) {
            StartupStatement statement;
            statement.kind = StartupStatement::INTERACTIVE_GUARD;
            statement.line = words[i].line;
            Emit(std::move(statement));
        }
    }

    void Declaration(const std::string& command, const std::vector<Token>& words, size_t first,
                     bool conditional)
    {
        // Set from the start for export alone; declare, typeset and readonly need an option with
        // x. "declare -x A=1" gives an exported A, "declare A=1" one that is not, and "declare A"
        // gives nothing.
        bool exported = command == "export";
        bool options = true;
        for (size_t a = first; a < words.size(); ++a) {
            const Token& word = words[a];
            if (options && !word.assignment && word.plain && word.raw == "--") {
                options = false;
                continue;
            }
            if (options && !word.assignment &&
                (word.raw.rfind("-", 0) == 0 ||
                 (command != "export" && word.raw.rfind("+", 0) == 0))) {
                const std::string letters = word.raw.substr(1);
                if (command == "export" && letters.find_first_of("nf") != std::string::npos)
                    return; // removes the export, or exports functions
                if (command != "export") {
                    if (letters.find_first_of("fF") != std::string::npos)
                        return;
                    if (letters.find('x') != std::string::npos) {
                        if (word.raw[0] == '+')
                            return; // declare +x: takes the export away
                        exported = true;
                    }
                }
                continue;
            }
            // The first word that is no option ends the options, so a later word beginning with
            // "-" is tried as a name, which Named refuses.
            options = false;
            if (word.assignment)
                Assign(word, exported, conditional);
            else if (exported)
                Named(StartupStatement::EXPORT, word, conditional);
        }
    }

    Lexer m_lexer;
    Token m_peek;
    bool m_hasPeek = false;
    std::vector<Block> m_blocks;
    std::vector<size_t> m_byKind[SUBSHELL + 1]; // indices of the open blocks of each kind
    std::vector<size_t> m_byCloser[2];          // of those "}" and ")" close
    int m_conditionalBlocks = 0; // open blocks that make what is inside them conditional
    int m_otherBlocks = 0;       // open blocks other than if and case
    std::vector<Token> m_words;
    std::vector<StartupStatement> m_out;
    Pending m_pending = NONE;
    int m_skipDepth = 0;
    bool m_afterAndOr = false;
    bool m_inPipe = false;
    // A function's name has been read and its body has not begun.
    bool m_expectBody = false;
    bool m_redirectNext = false;
    std::string m_andOrCondition; // the command before the last && or ||
};

} // namespace

std::vector<StartupStatement> ShellScriptScanner::Scan(const std::string& script)
{
    // Each call has a Parser and Lexer of its own, so nothing carries over from one script to the
    // next.
    return Parser(script).Run();
}
