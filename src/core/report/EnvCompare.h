// Comparing the User sections of two environments: which variables are only in one, which
// differ and how their lists' entries were added, removed or moved.
#pragma once

#include "core/model/EnvModel.h"

#include <optional>
#include <vector>

enum EnvDiffState {
    ENV_DIFF_SAME,
    ENV_DIFF_ONLY_FIRST,
    ENV_DIFF_ONLY_SECOND,
    ENV_DIFF_CHANGED,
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

    size_t Differences() const { return onlyFirst + onlySecond + changed; }
};

// Compares two User sections variable by variable (names exactly as written). Values that are
// equal are the same; otherwise, when either is a list, the entries are matched in order (the
// longest common run stays in place) and the rest is added, removed or moved.
EnvComparison CompareEnvSections(const EnvSection& first, const EnvSection& second);

// The state's id as the JSON report writes it: "same", "only-first", "only-second",
// "different"; and the entry's: "same", "removed", "added", "moved".
const char* EnvDiffStateId(EnvDiffState state);
const char* EnvEntryDiffStateId(EnvEntryDiffState state);

// "3 differences: 1 only in This session, 1 only in Login shell, 1 different; 40 the same".
wxString EnvComparisonSummary(const EnvComparison& comparison, const wxString& firstName,
                              const wxString& secondName);
