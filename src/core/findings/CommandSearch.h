// Which program runs for a command name: every PATH entry in the shell's order, what each
// holds, the one that runs and the copies it hides; close names when none holds it.
#pragma once

#include "core/findings/ShellWords.h"
#include "platform/CommandFileProbe.h"

#include <wx/string.h>

#include <cstddef>
#include <optional>
#include <vector>

// What one PATH entry does for the name searched.
enum CommandRole {
    COMMAND_ABSENT,         // the directory does not hold the name
    COMMAND_NOT_EXECUTABLE, // it holds it, but the shell would not run it
    COMMAND_RUNS,           // the first one the shell runs
    COMMAND_SHADOWED,       // runnable, but an earlier entry wins
};

// One entry of PATH and what it holds under the name.
struct CommandPlace {
    wxString entry;     // as written in PATH; empty means the current directory
    wxString directory; // where the shell looks: "." for an empty entry, "~" replaced by HOME
    wxString path;      // the file the shell tries, formed as the shell forms it
    CommandFileProbe::Info file;
    CommandRole role = COMMAND_ABSENT;
    // A copy the shell would run that is the very file an earlier entry reaches (/bin on a
    // merged /usr, an entry written twice): the index of that earlier place. One file, however
    // many entries reach it, is one copy.
    std::optional<size_t> sameAs;
};

// A name that exists in a PATH directory and is close to the one searched.
struct CommandSuggestion {
    wxString name;
    size_t distance = 0;
    wxString path; // the copy that would run
};

struct CommandSearch {
    wxString name;
    wxString searchPath;              // the PATH searched, as written
    bool defaultPath = false;         // PATH was not set: the shell's usual default searched
    std::vector<CommandPlace> places; // one per entry, in the shell's order
    std::optional<size_t> winner;     // index into places of the copy that runs
    std::vector<CommandSuggestion> suggestions; // only when nothing runs; nearest first
    // The user's shell, and what it runs by the name before it searches PATH (an alias, a
    // keyword, a function, a builtin), in the order `type -a` lists them.
    ShellIdentity shell;
    std::vector<ShellWord> words;
    // PATH's directories held more names than are compared (COMMAND_SUGGESTION_NAME_BUDGET): a
    // close name may have been missed.
    bool suggestionsCut = false;

    // A file on PATH runs for the name (what env, exec and other programs start).
    bool Found() const { return winner.has_value(); }
    // The shell runs something for the name: one of its own words or a file.
    bool Runs() const { return !words.empty() || Found(); }
    size_t Count(CommandRole role) const;
    // The distinct files among the copies that would run: the winner and those it shadows,
    // each file once.
    size_t Copies() const;
};

// Suggestions are names within this many edits (an insertion, deletion, substitution or swap of
// two neighbours each) of the name searched.
constexpr size_t COMMAND_SUGGESTION_DISTANCE = 2;
// At most this many suggestions, nearest first.
constexpr size_t COMMAND_SUGGESTION_LIMIT = 8;
// Names compared with the one searched, over all of PATH's directories: a directory reached by
// several entries (spelt differently, or through a link) is read once, and the search ends after
// this many names, however many directories of how many programs PATH holds.
constexpr size_t COMMAND_SUGGESTION_NAME_BUDGET = 500000;

// The entries of a PATH value in the order and number bash searches them: an empty entry is
// the current directory; a leading "::" counts once, as does one ":" at the end, while each
// further empty entry counts again. An empty PATH has no entries.
std::vector<wxString> SplitSearchPath(const wxString& searchPath);

// Where the shell looks for an entry: "." for an empty one; "~" and "~/..." with home put in
// place of the "~" (bash does this for PATH; other forms stay as written).
wxString SearchDirectory(const wxString& entry, const wxString& home);

// directory/name, without a second "/" when the directory ends with one.
wxString CommandPathIn(const wxString& directory, const wxString& name);

// Why name cannot be searched on PATH (empty, holds "/" or a NUL); nothing when it can.
std::optional<wxString> CommandNameProblem(const wxString& name);

// Looks name up on searchPath (see SplitSearchPath) as the shell does, with home for "~".
// When nothing runs, the suggestions are the runnable names of the PATH directories within
// COMMAND_SUGGESTION_DISTANCE edits, looked for among at most COMMAND_SUGGESTION_NAME_BUDGET
// names. The name must pass CommandNameProblem.
CommandSearch SearchCommand(const wxString& name, const wxString& searchPath, const wxString& home,
                            const CommandFileProbe& probe);

// The edit distance of a and b counting a swap of two neighbours as one edit (optimal string
// alignment); any distance above limit comes back as limit + 1.
size_t CommandEditDistance(const wxString& a, const wxString& b, size_t limit);

// How many commands PATH entry number index provides, and how many of those an earlier entry
// provides too (so that the earlier copy runs instead).
struct EntryCommandCounts {
    size_t provided = 0;
    size_t shadowed = 0;
};
EntryCommandCounts CountEntryCommands(const std::vector<wxString>& entries, size_t index,
                                      const wxString& home, const CommandFileProbe& probe);
