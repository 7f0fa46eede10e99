// Comparing the User sections of two environments: which variables are only in one, which
// differ and how their lists' entries were added, removed or moved.
#pragma once

#include "core/contexts/LaunchVariables.h"
#include "core/model/EnvModel.h"
#include "core/provenance/StartupScan.h"

#include <optional>

class EnvProvenance;
#include <vector>

enum EnvDiffState {
    ENV_DIFF_SAME,
    ENV_DIFF_ONLY_FIRST,
    ENV_DIFF_ONLY_SECOND,
    ENV_DIFF_CHANGED,
};

// Why two environments differ in a variable, once GroupComparison has sorted them.
enum EnvDiffOrigin {
    ENV_ORIGIN_NONE,          // the same in both, or not sorted yet
    ENV_ORIGIN_STARTUP_FILES, // set or changed by the startup files (or nothing says otherwise)
    ENV_ORIGIN_LAUNCH,        // one has it because of how it was started, not from a file
};

enum EnvEntryDiffState {
    ENV_ENTRY_SAME,    // in both, in the same order relative to the other common entries
    ENV_ENTRY_REMOVED, // only in the first
    ENV_ENTRY_ADDED,   // only in the second
    ENV_ENTRY_MOVED,   // in both, at another place
};

// One entry of the merged list: where it is in each list (0-based).
struct EnvEntryDiff {
    EnvEntryDiffState state = ENV_ENTRY_SAME;
    std::optional<size_t> firstIndex;
    std::optional<size_t> secondIndex;
};

struct EnvVariableDiff {
    EnvDiffState state = ENV_DIFF_SAME;
    EnvDiffOrigin origin = ENV_ORIGIN_NONE;
    std::optional<LaunchSource> launch; // ENV_ORIGIN_LAUNCH: who starts an environment with it
    std::vector<size_t> places; // ENV_ORIGIN_STARTUP_FILES: the provenance's places of the name
    std::optional<wxString> firstValue;
    std::optional<wxString> secondValue;
    // For a list on either side: its entries merged, each once. The first list's order is
    // kept; an added entry comes after the entry it follows in the second list; a moved one
    // stays where the first list has it.
    std::vector<EnvEntryDiff> entries;
};

struct EnvComparison {
    // One per variable of merged, in its order.
    std::vector<EnvVariableDiff> variables;
    // What the grid shows: the first section's variables in their order, then those only in
    // the second; a list holds its merged entries (an added one as the second list has it).
    EnvSection merged;
    size_t onlyFirst = 0;
    size_t onlySecond = 0;
    size_t changed = 0;
    size_t same = 0;
    // Once sorted (GroupComparison): the differences of each origin, and where the launch group
    // begins in variables and merged (their size when it is empty).
    bool grouped = false;
    size_t fromStartupFiles = 0;
    size_t fromLaunch = 0;
    size_t launchFrom = 0;

    size_t Differences() const { return onlyFirst + onlySecond + changed; }
};

// Compares two User sections variable by variable (names exactly as written). Values that are
// equal are the same; otherwise, when either is a list, the entries are matched in order (the
// longest common run stays in place) and the rest is added, removed or moved.
EnvComparison CompareEnvSections(const EnvSection& first, const EnvSection& second);

// Sorts the differences by where they come from: a variable the startup files set or change
// (provenance knows a place of its name) or that nothing explains stays where it is; one that the
// launch table knows and no startup file sets (DISPLAY, XDG_*, TERM, SSH_*) moves, in its order,
// behind everything else, so that what the files did comes first. variables and merged move in
// step. provenance may be null: then only the table decides. readers are the kinds of session
// whose files count (StartupReadersOfShell): a place only another shell reads (~/.zshenv for a
// bash user) neither explains a difference nor is listed with it.
void GroupComparison(EnvComparison& comparison, const EnvProvenance* provenance,
                     StartupReaders readers = ~StartupReaders(0));

// The sessions whose startup files shape an environment of a user whose login shell is shell:
// PAM, the user manager, X sessions and that shell's own; every kind for a shell Morla does not
// know.
StartupReaders StartupReadersOfShell(const wxString& shell);

// The origin's id as the JSON report writes it: "startup-files", "launch"; null for none.
const char* EnvDiffOriginId(EnvDiffOrigin origin);

// The state's id as the JSON report writes it: "same", "only-first", "only-second",
// "different"; and the entry's: "same", "removed", "added", "moved".
const char* EnvDiffStateId(EnvDiffState state);
const char* EnvEntryDiffStateId(EnvEntryDiffState state);

// "3 differences: 1 only in This session, 1 only in Login shell, 1 different; 40 the same";
// once grouped, the origins are counted first: "54 differences: 6 set or changed by startup
// files, 48 from how each environment is started; ...".
wxString EnvComparisonSummary(const EnvComparison& comparison, const wxString& firstName,
                              const wxString& secondName);
