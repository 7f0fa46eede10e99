// The texts the environment view shows besides the raw values: escaped and bounded cell
// texts, the description of a row, the summary after a load; no window needed.
#pragma once

#include <string>

#include "core/model/EnvModel.h"

#include <wx/string.h>

// Characters shown in a grid cell before the text is cut off with "…".
constexpr size_t ENV_CELL_TEXT_LIMIT = 3000;
// Characters of a value shown in the description of a row.
constexpr size_t ENV_DESCRIPTION_TEXT_LIMIT = 20000;

// The text with every character that could steer a terminal or change how a line reads
// written as an escape: C0 controls and DEL as \xNN, the C1 controls, the line and paragraph
// separators and the bidirectional embeddings, overrides and isolates as \uNNNN; a byte that
// was not UTF-8 (kept as a lone surrogate by the reader) as U+FFFD. Everything else is kept as
// it is.
wxString EscapeControls(const wxString& text);
// EscapeControls(text) as UTF-8, appended to out without building the escaped text first: the
// report writes every name, value and entry through it.
void AppendEscapedUtf8(std::string& out, const wxString& text);
// EscapeControls(text) as UTF-8: one line of a report that nothing in it can steer.
std::string EscapedUtf8(const wxString& text);

// At most limit characters of the escaped text, followed by "…" when some of the text is left
// out; leftOut (when given) receives how many characters of text were not shown. Only the
// shown part is escaped, so the cost does not grow with the length of text.
wxString BoundedText(const wxString& text, size_t limit, size_t* leftOut = nullptr);

// What a variable's value cell shows: one line, bounded.
inline wxString EnvCellText(const wxString& text)
{
    return BoundedText(text, ENV_CELL_TEXT_LIMIT);
}

// The description of a variable row: its kind in words, whether a path exists, for a list how
// many entries it has and how many are missing, origin (the lines on where the startup files
// set it) when given, and the value as stored (bounded, with the number of characters left out).
wxString DescribeVariable(const EnvVariable& variable, PathRules rules,
                          const wxString& origin = wxString());

// The description of entry number index (0-based) of a list variable; extra lines (what a
// PATH directory provides, where the startup files added it) go before the entry as stored.
wxString DescribeEntry(const EnvVariable& variable, size_t index,
                       const wxString& extra = wxString());

// The description of a section's row: which variables it holds, how many, and their findings
// counted.
wxString DescribeSection(const EnvSection& section);

// How many rows of the section (variables and entries) are paths that were not found.
size_t CountMissingPaths(const EnvSection& section);

// The status text after a load: "N user and M system variables, K paths not found".
wxString EnvLoadSummary(const EnvTree& tree);

// The findings of a load in one line: "68 variables, 2 errors, 3 warnings".
wxString EnvFindingSummary(const EnvTree& tree);
