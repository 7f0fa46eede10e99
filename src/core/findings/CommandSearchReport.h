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
// The shell is the section's SHELL, else the user's login shell; the aliases and functions come
// from scan, the startup files as read (none when null).
struct CommandSearchPlace {
    wxString searchPath;
    wxString home;
    bool defaultPath = false;
    ShellIdentity shell;
    const StartupScan* scan = nullptr;
};
CommandSearchPlace SearchPlaceOf(const EnvSection& section);

// Searches name where place says: PATH as the shell walks it, and before it what the shell
// itself runs by that name. The name must pass CommandNameProblem.
CommandSearch SearchCommandIn(const wxString& name, const CommandSearchPlace& place,
                              const CommandFileProbe& probe);

// One line for the answer as a whole: "ls runs /home/me/bin/ls; 1 more copy is shadowed.",
// "cd: bash runs its builtin cd; no program of that name on PATH." or "pyhton: not found in any
// of the 9 directories of PATH". A file that several entries reach counts once, and the line
// says how many entries reach one already counted.
wxString CommandSearchHeadline(const CommandSearch& search);
// What one place holds, in words: "runs", "shadowed by entry 1", "not executable", "not here";
// with where a link leads.
wxString CommandPlaceState(const CommandSearch& search, size_t index);
// The place as the user knows it: the path tried, and how the entry was written when the
// shell changed it (an empty entry, "~").
wxString CommandPlaceLabel(const CommandPlace& place);
// What the shell runs by the name, one line each, before the PATH entries: "bash: cd is a
// shell builtin".
wxString ShellWordPlace(const CommandSearch& search, size_t index);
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

// Silent mode's --which: searches this process's PATH for name, with this process's SHELL (else
// the login shell) and the startup files where StartupLocations::FromEnvironment says, and
// writes the answer as text or JSON. Exit status: 0 when the shell runs something by the name
// (its own word or a file), 1 when nothing, 2 a name that cannot be searched or output that
// cannot be written (the reason on err).
int RunCommandSearch(const wxString& name, bool json, std::ostream& out, std::ostream& err);
