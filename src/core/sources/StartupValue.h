// StartupValue: the right-hand side of an assignment in a startup file, kept in the pieces the
// file writes it in, so that it can be expanded with what is known at that point of a login
// and its list edits ("X:$PATH") recognised; nothing is ever run. No window needed.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <wx/string.h>

struct StartupValuePiece {
    enum Kind {
        TEXT,     // characters as they are
        HOME,     // "~" or "@{HOME}": the user's home directory
        VARIABLE, // "$NAME", "${NAME}", "${NAME:-word}", "@{ITEM}"
        COMMAND,  // "$(...)", "`...`", "$((...))": only known by running it
    };
    Kind kind = TEXT;
    // TEXT: the characters; VARIABLE: the name ("@NAME" for a PAM item); COMMAND: as written.
    wxString text;
    // VARIABLE: the operator of "${NAME<op>word}": "-", ":-", "+", ":+", "=", ":=", "?", ":?",
    // or empty.
    wxString op;
    std::vector<StartupValuePiece> word; // the word after op
    // VARIABLE: an expansion Morla does not evaluate ("${#NAME}", "${NAME%.*}", "${!NAME}").
    bool opaque = false;
    wxString written; // HOME, VARIABLE: as the file writes it ("~", "$HOME", "${PATH:+:$PATH}")

    static StartupValuePiece Text(const wxString& text);
    static StartupValuePiece Variable(const wxString& name, const wxString& written);
};

// A value expanded as far as what is known allows.
struct StartupExpansion {
    wxString text;         // unknown references and commands stay as written
    bool known = true;     // every reference was known and nothing is computed
    bool computed = false; // a command's output is in it
    bool cut = false;      // it reached the limit asked for and ends there
};

// The value of a variable at a point of a login, when it is known there; nullopt when it is not
// (set elsewhere, or by a command). PAM items are asked as "@NAME".
using StartupLookup = std::function<std::optional<wxString>(const wxString& name)>;

// A list edit: the value refers to the variable itself as one ":"-separated segment.
struct StartupListEdit {
    bool self = false;                                  // false: the value sets the variable anew
    std::vector<std::vector<StartupValuePiece>> before; // the segments in front of it
    std::vector<std::vector<StartupValuePiece>> after;  // the segments behind it
};

class StartupValue {
public:
    StartupValue() = default;
    StartupValue(std::vector<StartupValuePiece> pieces, wxString written)
        : m_pieces(std::move(pieces)), m_written(std::move(written))
    {
    }
    // A value without any expansion: the characters as they are.
    static StartupValue Literal(const wxString& text);

    const std::vector<StartupValuePiece>& Pieces() const { return m_pieces; }
    // The right-hand side as the file writes it (quotes included).
    const wxString& Written() const { return m_written; }
    bool Empty() const { return m_pieces.empty(); }
    // True when a command's output is in the value.
    bool HasCommand() const;

    // At most limit characters: a value that refers to itself twice ("Y=$Y$Y"), set again and
    // again, would otherwise double each time.
    StartupExpansion Expand(const StartupLookup& lookup, size_t limit = wxString::npos) const;
    static StartupExpansion Expand(const std::vector<StartupValuePiece>& pieces,
                                   const StartupLookup& lookup, size_t limit = wxString::npos);

    // The ":"-separated segments, and whether one of them is the variable name itself ("$PATH",
    // "${PATH}", "${PATH:-...}", or the "${PATH:+:$PATH}" idiom) with what stands before and
    // behind it. Quoted colons separate too: the list is split by the program that reads it.
    StartupListEdit ListEdit(const wxString& name) const;
    // Every ":"-separated segment of the value.
    std::vector<std::vector<StartupValuePiece>> Segments() const;

private:
    std::vector<StartupValuePiece> m_pieces;
    wxString m_written;
};
