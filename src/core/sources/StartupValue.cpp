/*
 * Answers two questions about a value that a scanner has cut into pieces: what text it gives under
 * a lookup, and whether it adds entries to the variable's own old list. Expand walks the pieces in
 * order, calls itself for the word of an operator such as ":-", and reports whether the text is
 * known, computed or cut. ListEdit first flattens the optional-separator forms, then splits at
 * literal colons and looks for a segment that is the variable alone. The pieces are not changed by
 * either, so one value can be expanded under different lookups.
 */
#include "core/sources/StartupValue.h"

#include <algorithm>

namespace {

// "${PATH:-/bin}" still counts as the old list, because the word matters just when there is none.
// An opaque piece or another operator does not count.
bool IsSelfPiece(const StartupValuePiece& piece, const wxString& name)
{
    return piece.kind == StartupValuePiece::VARIABLE && !piece.opaque && piece.text == name &&
           (piece.op.empty() || piece.op == "-" || piece.op == ":-");
}

bool IsColon(const StartupValuePiece& piece)
{
    return piece.kind == StartupValuePiece::TEXT && piece.text == ":";
}

// "${NAME:+:$NAME}" and "${NAME:+$NAME:}" add a separator only when the list is not empty;
// for the list they read as ":$NAME" and "$NAME:".
std::vector<StartupValuePiece> Flattened(const std::vector<StartupValuePiece>& pieces,
                                         const wxString& name)
{
    std::vector<StartupValuePiece> out;
    out.reserve(pieces.size() + 2);
    for (const StartupValuePiece& piece : pieces) {
        const bool alternative = piece.kind == StartupValuePiece::VARIABLE && !piece.opaque &&
                                 piece.text == name && (piece.op == ":+" || piece.op == "+") &&
                                 piece.word.size() == 2;
        // The splitter does not look inside a piece's word, so the colon has to be lifted out.
        // "/a${PATH:+:$PATH}" becomes "/a", ":" and "$PATH", which splits into two segments, the
        // second being the variable alone.
        if (alternative && IsColon(piece.word[0]) && IsSelfPiece(piece.word[1], name)) {
            out.push_back(StartupValuePiece::Text(":"));
            out.push_back(piece.word[1]);
        } else if (alternative && IsSelfPiece(piece.word[0], name) && IsColon(piece.word[1])) {
            out.push_back(piece.word[0]);
            out.push_back(StartupValuePiece::Text(":"));
        } else {
            out.push_back(piece);
        }
    }
    return out;
}

std::vector<std::vector<StartupValuePiece>>
SplitSegments(const std::vector<StartupValuePiece>& pieces)
{
    // Starts with one segment, so even a value without pieces gives one empty segment. "/a::$X/b"
    // gives three: "/a", an empty one, and "$X" with "/b".
    std::vector<std::vector<StartupValuePiece>> segments(1);
    for (const StartupValuePiece& piece : pieces) {
        // Other pieces are kept whole: a colon in a variable's value or a command's text does not
        // start a new segment.
        if (piece.kind != StartupValuePiece::TEXT) {
            segments.back().push_back(piece);
            continue;
        }
        size_t start = 0;
        for (;;) {
            const size_t colon = piece.text.find(':', start);
            const wxString chunk =
                piece.text.substr(start, colon == wxString::npos ? wxString::npos : colon - start);
            // A piece of its own: a copy of the whole piece per segment made one long line
            // cost the square of its length.
            if (!chunk.empty())
                segments.back().push_back(StartupValuePiece::Text(chunk));
            if (colon == wxString::npos)
                break;
            segments.emplace_back();
            // May equal the length of the text after a trailing colon. The next round then finds
            // an empty chunk and ends, leaving the new segment open for the next piece.
            start = colon + 1;
        }
    }
    return segments;
}

// Keeps the piece as written, so the result stays readable. Once known is false, nothing later in
// the same expansion sets it back.
void Unknown(const StartupValuePiece& piece, StartupExpansion& out)
{
    out.text << piece.written;
    out.known = false;
}

} // namespace

StartupValuePiece StartupValuePiece::Text(const wxString& text)
{
    StartupValuePiece piece;
    piece.kind = TEXT;
    piece.text = text;
    return piece;
}

StartupValuePiece StartupValuePiece::Variable(const wxString& name, const wxString& written)
{
    StartupValuePiece piece;
    piece.kind = VARIABLE;
    piece.text = name;
    piece.written = written;
    return piece;
}

StartupValue StartupValue::Literal(const wxString& text)
{
    // Empty text gives no pieces rather than one empty piece, so a test for an empty piece list
    // also covers an empty literal.
    if (text.empty())
        return StartupValue({}, text);
    return StartupValue({StartupValuePiece::Text(text)}, text);
}

bool StartupValue::HasCommand() const
{
    for (const StartupValuePiece& piece : m_pieces) {
        if (piece.kind == StartupValuePiece::COMMAND)
            return true;
    }
    return false;
}

StartupExpansion StartupValue::Expand(const StartupLookup& lookup, size_t limit) const
{
    return Expand(m_pieces, lookup, limit);
}

StartupExpansion StartupValue::Expand(const std::vector<StartupValuePiece>& pieces,
                                      const StartupLookup& lookup, size_t limit)
{
    StartupExpansion out;
    for (const StartupValuePiece& piece : pieces) {
        // Checked before each piece, so text that just fills the limit is called cut when another
        // piece follows, even if that piece would add nothing.
        if (out.text.length() >= limit) {
            out.text.Truncate(limit);
            out.cut = true;
            break;
        }
        switch (piece.kind) {
        case StartupValuePiece::TEXT:
            out.text << piece.text;
            break;
        case StartupValuePiece::HOME: {
            const std::optional<wxString> home = lookup ? lookup("HOME") : std::nullopt;
            if (home)
                out.text << *home;
            else
                Unknown(piece, out);
            break;
        }
        case StartupValuePiece::COMMAND:
            out.text << piece.text;
            out.known = false;
            out.computed = true;
            break;
        case StartupValuePiece::VARIABLE: {
            const std::optional<wxString> value =
                piece.opaque || !lookup ? std::nullopt : lookup(piece.text);
            // A variable the lookup does not know stays as written, even with a default:
            // "${X:-/bin}" does not become "/bin".
            if (!value) {
                Unknown(piece, out);
                break;
            }
            const bool colon = piece.op.StartsWith(":");
            const wxString op = colon ? piece.op.Mid(1) : piece.op;
            // The colon forms treat an empty value as unset. With X empty, "${X-d}" gives nothing
            // and "${X:-d}" gives "d", while "${X+d}" gives "d" and "${X:+d}" gives nothing.
            const bool unset = colon && value->empty();
            if (op == "-" || op == "=") {
                if (!unset) {
                    out.text << *value;
                    break;
                }
            } else if (op == "+") {
                if (unset)
                    break;
            } else {
                out.text << *value;
                break;
            }
            // The word gets just the room that is left: with a limit of 10 and 7 characters
            // written, it may add 3.
            const StartupExpansion word =
                Expand(piece.word, lookup, limit - std::min(limit, out.text.length()));
            out.text << word.text;
            out.known = out.known && word.known;
            out.computed = out.computed || word.computed;
            out.cut = out.cut || word.cut;
            break;
        }
        }
    }
    // The last piece can run past the limit after the check at the top of the loop, so the text is
    // trimmed once more.
    if (out.text.length() > limit) {
        out.text.Truncate(limit);
        out.cut = true;
    }
    return out;
}

std::vector<std::vector<StartupValuePiece>> StartupValue::Segments() const
{
    return SplitSegments(m_pieces);
}

StartupListEdit StartupValue::ListEdit(const wxString& name) const
{
    StartupListEdit edit;
    std::vector<std::vector<StartupValuePiece>> segments = SplitSegments(Flattened(m_pieces, name));
    for (size_t i = 0; i < segments.size(); ++i) {
        // The first segment that is the variable and nothing else wins. "/a:$PATH:/b" gives "/a"
        // before and "/b" after; "$PATH/x" does not match, and without a match self stays unset
        // with both sides empty.
        if (segments[i].size() != 1 || !IsSelfPiece(segments[i][0], name))
            continue;
        edit.self = true;
        edit.before.assign(segments.begin(), segments.begin() + static_cast<std::ptrdiff_t>(i));
        edit.after.assign(segments.begin() + static_cast<std::ptrdiff_t>(i) + 1, segments.end());
        return edit;
    }
    return edit;
}
