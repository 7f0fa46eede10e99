// JudgedSection: what the finding rules look at, one section's variables as read and
// classified, each with the pieces a rule may judge and what the file system says of them,
// asked at most once per piece whichever rules ask.
#pragma once

#include "core/findings/FindingRules.h"
#include "core/model/EnvModel.h"
#include "platform/PathProbe.h"

#include <optional>
#include <vector>

// How a variable is judged: its value as one path, as a command, as a list, or not at all.
enum JudgedAs { JUDGED_NOT, JUDGED_AS_PATH, JUDGED_AS_COMMAND, JUDGED_AS_LIST };

// What a piece is, as the rules on its own text tell them apart (at most one of them applies
// to a piece); sorted once, in the order of the questions, so that no rule asks them again.
enum PieceShape {
    PIECE_EMPTY,    // nothing
    PIECE_TILDE,    // begins with "~"
    PIECE_RELATIVE, // an entry of a list that does not begin with "/"
    PIECE_MISSING,  // a path that does not exist
    PIECE_PRESENT,  // a path that exists
    PIECE_OTHER,    // anything else
};

// A value judged as one path, or one entry of a list (or the value of a known list with one
// entry): its text and classification, and where its findings go.
struct JudgedPiece {
    const wxString* text;
    EnvKind kind;
    bool isFile;
    std::vector<EnvFinding>* findings;
    PieceShape shape;
};

struct JudgedVariable {
    EnvVariable* variable;
    JudgedAs as;
    // A list the catalogue knows as one, whose empty and relative entries are findings.
    bool knownList;
    // Judged as a path: the value; as a list: the entries; otherwise none.
    std::vector<JudgedPiece> pieces;
    // What the file system says of each piece, asked when a rule first wants to know (empty
    // until then).
    mutable std::vector<std::optional<PathProbe::Details>> details;
    mutable std::vector<std::optional<wxString>> realPaths;
};

class JudgedSection {
public:
    // Clears the findings of every variable and entry of section and prepares them for the
    // rules. section, searchPath and probe must outlive this object.
    JudgedSection(EnvSection& section, const wxString& searchPath, const PathProbe& probe);

    // The variables that are judged at all (a path, a command or a list), in order.
    std::vector<JudgedVariable>& Variables() { return m_variables; }
    // Every variable, for a rule that compares them with each other.
    EnvSection& Section() { return m_section; }
    const wxString& SearchPath() const { return m_searchPath; }
    const PathProbe& Probe() const { return m_probe; }

    // The piece's details: permissions and identity of a present path, nothing known of any
    // other piece.
    const PathProbe::Details& Details(const JudgedVariable& variable, size_t piece) const;
    // Where the piece leads once every link is followed; empty when unknown.
    const wxString& RealPath(const JudgedVariable& variable, size_t piece) const;

    // Adds a finding of rule, weighing as the rule does on a value or in a list.
    static void Add(std::vector<EnvFinding>& findings, const FindingRule& rule, bool inList,
                    const wxString& message);
    // The same, in a list when the variable is judged as one.
    static void Add(std::vector<EnvFinding>& findings, const FindingRule& rule,
                    const JudgedVariable& variable, const wxString& message);

private:
    EnvSection& m_section;
    std::vector<JudgedVariable> m_variables;
    const wxString& m_searchPath;
    const PathProbe& m_probe;
};

// Helpers that more than one rule needs.

// Entries "/usr/bin" and "/usr/bin/" name one directory: the text without trailing slashes.
size_t LengthWithoutTrailingSlashes(const wxString& text);
wxString WithoutTrailingSlashes(const wxString& text);

// The directories the system's own programs live in ("/usr/bin", "/bin", ...).
bool IsSystemDirectory(const wxString& text);

// man and info put their default search list in place of an empty entry ("MANPATH=~/man:"),
// where other search lists take the current directory.
bool EmptyMeansDefault(const wxString& name);
