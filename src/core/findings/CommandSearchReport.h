// The answer to "which command runs" in words and as JSON: the dialog, the description of a PATH
// entry and silent mode's --which all say it the same way.
#pragma once

#include "core/findings/CommandSearch.h"
#include "core/model/EnvModel.h"

#include <ostream>

// Raised whenever a field of the JSON answer changes meaning or goes away.
constexpr int COMMAND_SEARCH_SCHEMA_VERSION = 1;

// The PATH and home a search in section uses: its PATH (else the shell's usual default,
// with defaultPath set) and its HOME (else the user's home directory).
struct CommandSearchPlace {
    wxString searchPath;
    wxString home;
    bool defaultPath = false;
};
CommandSearchPlace SearchPlaceOf(const EnvSection& section);

// One line for the answer as a whole: "ls runs /home/me/bin/ls; 1 more copy is shadowed." or
// "pyhton: not found in any of the 9 directories of PATH".
wxString CommandSearchHeadline(const CommandSearch& search);
// What one place holds, in words: "runs", "shadowed by entry 1", "not executable", "not here";
// with where a link leads.
wxString CommandPlaceState(const CommandSearch& search, size_t index);
// The place as the user knows it: the path tried, and how the entry was written when the
// shell changed it (an empty entry, "~").
wxString CommandPlaceLabel(const CommandPlace& place);
// "python (/usr/bin/python), python3 (...)"; empty without suggestions.
wxString CommandSuggestionLine(const CommandSearch& search);
// When the search for close names stopped at its bound, a sentence saying so; else empty.
wxString CommandSuggestionCutNote(const CommandSearch& search);

// The whole answer as text, one line per PATH entry (control characters escaped); ends with
// a newline.
wxString CommandSearchText(const CommandSearch& search);
// Writes the answer as one JSON document (morla-which.schema.json).
void WriteCommandSearchJson(const CommandSearch& search, std::ostream& out);

// For a PATH entry row: "Provides 1,234 commands; 12 of them are shadowed by earlier entries."
wxString EntryCommandsLine(const EntryCommandCounts& counts);

// Silent mode's --which: searches this process's PATH for name and writes the answer as text
// or JSON. Exit status: 0 found, 1 not found, 2 a name that cannot be searched or output that
// cannot be written (the reason on err).
int RunCommandSearch(const wxString& name, bool json, std::ostream& out, std::ostream& err);
