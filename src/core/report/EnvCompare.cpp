/*
 * Pairs the variables of two environment sections by name and works out how they differ, down to
 * single list entries. CompareEnvSections fills variables and merged side by side; for a changed
 * list, Align finds the steps between the two lists and MergeEntries turns them into same,
 * removed, added and moved entries. GroupComparison works on that filled result: it gives each
 * difference an origin and reorders both vectors together. At every stage index k has to mean the
 * same variable in variables and in merged, or diffs would be shown against the wrong names.
 */
#include "core/report/EnvCompare.h"
#include "core/model/Plural.h"

#include "core/findings/ShellWords.h"
#include "core/provenance/EnvProvenance.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>

namespace {

// Above this many cells the common run is not searched: the middle of two very long lists is
// judged by presence alone, which stays fast and still names every entry.
constexpr size_t kAlignmentCellLimit = 1u << 20;

// The entries a variable stands for: a list's, or a single value as one entry.
std::vector<EnvEntry> EntriesOf(const EnvVariable& variable)
{
    // An empty single value gives no entries at all, so against a list it makes every entry of the
    // list an added or removed one instead of pairing with an empty text.
    if (variable.kind == ENV_KIND_MULTI)
        return variable.entries;
    std::vector<EnvEntry> entries;
    if (!variable.value.empty()) {
        EnvEntry entry;
        entry.text = variable.value;
        entry.kind = variable.kind == ENV_KIND_URL ? ENV_KIND_PLAIN : variable.kind;
        entry.isFile = variable.isFile;
        entry.findings = variable.findings;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// KEEP moves on in both lists, DROP only in the first, TAKE only in the second. Whoever walks the
// steps has to advance the indexes by this rule, as MergeEntries does three times.
enum Step { KEEP, DROP, TAKE };

// The steps that turn a into b, keeping a longest common run in place: equal ends first,
// then the middle by its longest common subsequence when it is small enough.
std::vector<Step> Align(const std::vector<EnvEntry>& a, const std::vector<EnvEntry>& b)
{
    const size_t n = a.size(), m = b.size();
    // Equal ends are kept without a table, so two long lists that differ in one spot need only a
    // tiny one.
    size_t prefix = 0;
    while (prefix < n && prefix < m && a[prefix].text == b[prefix].text)
        ++prefix;
    // The bounds leave out what the prefix has used, so no entry is counted twice. With [X]
    // against [X, X] the prefix is 1 and the suffix has to stay 0, which gives KEEP, TAKE.
    size_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix &&
           a[n - 1 - suffix].text == b[m - 1 - suffix].text)
        ++suffix;
    const size_t rows = n - prefix - suffix, cols = m - prefix - suffix;

    std::vector<Step> steps(prefix, KEEP);
    // The limit is 1048576 cells: two middles of 1023 entries need 1024 * 1024 and just fit, two
    // of 1024 do not. With one middle empty there is nothing to search, and the else branch gives
    // the same steps directly.
    if (rows > 0 && cols > 0 && (rows + 1) * (cols + 1) <= kAlignmentCellLimit) {
        // common[i][j]: the longest common subsequence of the middles from i and j on.
        std::vector<uint32_t> common((rows + 1) * (cols + 1), 0);
        auto at = [&](size_t i, size_t j) -> uint32_t& { return common[i * (cols + 1) + j]; };
        // Filled from the end, as a cell needs the ones below and to the right. The extra last row
        // and column stay 0: nothing is common with an empty rest. Testing i before lowering it
        // lets the unsigned index reach 0 without wrapping.
        for (size_t i = rows; i-- > 0;) {
            for (size_t j = cols; j-- > 0;) {
                at(i, j) = a[prefix + i].text == b[prefix + j].text
                               ? at(i + 1, j + 1) + 1
                               : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
        size_t i = 0, j = 0;
        // Walks from the start, following the larger count. For [A, B, C] against [C, A, B],
        // dropping A leaves 1 in common and taking C leaves 2, so the steps are TAKE, KEEP, KEEP
        // and then DROP for the C left over.
        while (i < rows && j < cols) {
            if (a[prefix + i].text == b[prefix + j].text) {
                steps.push_back(KEEP);
                ++i;
                // On equal counts the drop goes first, so a replaced entry is shown before the one
                // that replaces it.
                ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                steps.push_back(DROP);
                ++i;
            } else {
                steps.push_back(TAKE);
                ++j;
            }
        }
        // At most one of the two lists still has entries here; they have no partner left in the
        // other.
        steps.insert(steps.end(), rows - i, DROP);
        steps.insert(steps.end(), cols - j, TAKE);
    } else {
        // Beyond the limit nothing in the middle is kept in place. An entry found in both lists
        // still gets a DROP and a TAKE, which MergeEntries pairs as moved.
        steps.insert(steps.end(), rows, DROP);
        steps.insert(steps.end(), cols, TAKE);
    }
    steps.insert(steps.end(), suffix, KEEP);
    return steps;
}

// Merges the entries of both sides into diffs and the entries the grid shows.
void MergeEntries(const std::vector<EnvEntry>& a, const std::vector<EnvEntry>& b,
                  std::vector<EnvEntryDiff>& diffs, std::vector<EnvEntry>& shown)
{
    // Three passes over the same steps: the first notes where the second list's taken entries are,
    // the next pairs dropped entries with them, the last writes the result. The pairing has to be
    // complete first, because a TAKE can come before the DROP it belongs to.
    const std::vector<Step> steps = Align(a, b);
    // An entry dropped from a that is also taken into b has moved: pair them in order.
    std::map<wxString, std::deque<size_t>> taken;
    {
        size_t j = 0;
        for (Step step : steps) {
            if (step == TAKE)
                taken[b[j].text].push_back(j);
            if (step != DROP)
                ++j;
        }
    }
    std::vector<bool> movedTo(b.size(), false);
    // For an entry of the first list, its index in the second when it has moved; empty when it is
    // simply gone.
    std::vector<std::optional<size_t>> movedFrom(a.size());
    {
        size_t i = 0;
        for (Step step : steps) {
            if (step == DROP) {
                auto it = taken.find(a[i].text);
                // A position is used once. If a text is dropped twice but taken once, the first
                // drop is a move and the second a removal.
                if (it != taken.end() && !it->second.empty()) {
                    movedFrom[i] = it->second.front();
                    movedTo[it->second.front()] = true;
                    it->second.pop_front();
                }
            }
            if (step != TAKE)
                ++i;
        }
    }

    size_t i = 0, j = 0;
    for (Step step : steps) {
        switch (step) {
        case KEEP:
            diffs.push_back({ENV_ENTRY_SAME, i, j});
            shown.push_back(a[i]);
            ++i;
            ++j;
            break;
        case DROP:
            // [A, B, C] against [C, A, B] shows A, B, C: A and B are the same, and C is moved,
            // with index 2 in the first list and 0 in the second.
            if (movedFrom[i])
                diffs.push_back({ENV_ENTRY_MOVED, i, movedFrom[i]});
            else
                diffs.push_back({ENV_ENTRY_REMOVED, i, std::nullopt});
            shown.push_back(a[i]);
            ++i;
            break;
        case TAKE:
            // A moved entry was or will be written at its DROP, so it is skipped here to appear
            // only once; j still has to advance.
            if (!movedTo[j]) {
                diffs.push_back({ENV_ENTRY_ADDED, std::nullopt, j});
                shown.push_back(b[j]);
            }
            ++j;
            break;
        }
    }
}

// The diff of a variable on one side only: its entries all removed or all added.
EnvVariableDiff OneSided(const EnvVariable& variable, bool first)
{
    // Only the side that has the variable gets a value. The other stays without one, which tells
    // an absent variable from one set to an empty text.
    EnvVariableDiff diff;
    diff.state = first ? ENV_DIFF_ONLY_FIRST : ENV_DIFF_ONLY_SECOND;
    (first ? diff.firstValue : diff.secondValue) = variable.value;
    if (variable.kind == ENV_KIND_MULTI) {
        for (size_t k = 0; k < variable.entries.size(); ++k) {
            if (first)
                diff.entries.push_back({ENV_ENTRY_REMOVED, k, std::nullopt});
            else
                diff.entries.push_back({ENV_ENTRY_ADDED, std::nullopt, k});
        }
    }
    return diff;
}

} // namespace

EnvComparison CompareEnvSections(const EnvSection& first, const EnvSection& second)
{
    EnvComparison comparison;
    comparison.merged.isSystem = first.isSystem;
    comparison.merged.opened = first.opened && second.opened;
    // A name given more than once pairs its occurrences in order: the first with the first, the
    // second with the second.
    std::map<wxString, std::deque<size_t>> inSecond;
    // Going up through the indexes keeps each queue in the section's order, which the pairing of
    // repeated names relies on.
    for (size_t k = 0; k < second.variables.size(); ++k)
        inSecond[second.variables[k].name].push_back(k);
    std::vector<bool> matched(second.variables.size(), false);

    for (const EnvVariable& a : first.variables) {
        const auto it = inSecond.find(a.name);
        // An empty queue means that earlier occurrences of the name have used up all partners, so
        // this one counts as only in the first.
        if (it == inSecond.end() || it->second.empty()) {
            comparison.variables.push_back(OneSided(a, true));
            comparison.merged.variables.push_back(a);
            ++comparison.onlyFirst;
            continue;
        }
        const size_t partner = it->second.front();
        it->second.pop_front();
        matched[partner] = true;
        const EnvVariable& b = second.variables[partner];
        EnvVariableDiff diff;
        diff.firstValue = a.value;
        diff.secondValue = b.value;
        // Starts as the first side's variable, so its name and other fields are kept; only the
        // entries and kind are replaced for a changed list.
        EnvVariable shown = a;
        const bool list = a.kind == ENV_KIND_MULTI || b.kind == ENV_KIND_MULTI;
        // The values are compared as whole texts, so lists with equal values skip the alignment
        // and get matching indexes on both sides.
        if (a.value == b.value) {
            diff.state = ENV_DIFF_SAME;
            for (size_t k = 0; list && k < a.entries.size(); ++k)
                diff.entries.push_back({ENV_ENTRY_SAME, k, k});
            ++comparison.same;
        } else {
            diff.state = ENV_DIFF_CHANGED;
            if (list) {
                shown.entries.clear();
                MergeEntries(EntriesOf(a), EntriesOf(b), diff.entries, shown.entries);
                // One side may have been a single value; the merged entries are a list either way.
                shown.kind = ENV_KIND_MULTI;
            }
            ++comparison.changed;
        }
        comparison.variables.push_back(std::move(diff));
        comparison.merged.variables.push_back(std::move(shown));
    }
    // What is left goes behind the first section's variables, in the second section's own order.
    for (size_t k = 0; k < second.variables.size(); ++k) {
        if (matched[k])
            continue;
        comparison.variables.push_back(OneSided(second.variables[k], false));
        comparison.merged.variables.push_back(second.variables[k]);
        ++comparison.onlySecond;
    }
    return comparison;
}

StartupReaders StartupReadersOfShell(const wxString& shell)
{
    const ShellIdentity identity = IdentifyShell(shell);
    // All bits set, so the test on readers in GroupComparison lets through a place with any
    // reader.
    if (identity.kind == SHELL_UNKNOWN)
        return ~StartupReaders(0);
    return STARTUP_PAM | STARTUP_PAM_USER | STARTUP_USER_MANAGER | STARTUP_X_SESSION |
           ShellReaders(identity.kind);
}

void GroupComparison(EnvComparison& comparison, const EnvProvenance* provenance,
                     StartupReaders readers)
{
    // Indexes of the variables in their present order. Collecting them first and moving afterwards
    // keeps the order within both groups.
    std::vector<size_t> startup, launch;
    comparison.fromStartupFiles = 0;
    comparison.fromLaunch = 0;
    for (size_t k = 0; k < comparison.variables.size(); ++k) {
        EnvVariableDiff& diff = comparison.variables[k];
        const EnvVariable& variable = comparison.merged.variables[k];
        // Origin, launch and places are cleared, and the counts above start from 0, so a second
        // call does not add to the results of the first.
        diff.origin = ENV_ORIGIN_NONE;
        diff.launch.reset();
        diff.places.clear();
        // Variables that are the same stay in the front group but are not counted in either
        // origin.
        if (diff.state == ENV_DIFF_SAME) {
            startup.push_back(k);
            continue;
        }
        if (provenance) {
            for (const size_t place : provenance->Explain(variable).places) {
                // One common session is enough for a place to count; a place read only by other
                // sessions is left out of the diff.
                if ((provenance->Place(place).readers & readers) != 0)
                    diff.places.push_back(place);
            }
        }
        // A name the files set is the files' doing, whatever the table says of it.
        const std::optional<LaunchSource> source =
            diff.places.empty() ? LaunchSourceOf(variable.name) : std::nullopt;
        // Without a launch source the difference goes to the startup files, even when no place was
        // found, so the two counts add up to Differences().
        if (source) {
            diff.origin = ENV_ORIGIN_LAUNCH;
            diff.launch = source;
            launch.push_back(k);
            ++comparison.fromLaunch;
        } else {
            diff.origin = ENV_ORIGIN_STARTUP_FILES;
            startup.push_back(k);
            ++comparison.fromStartupFiles;
        }
    }
    std::vector<EnvVariableDiff> variables;
    std::vector<EnvVariable> merged;
    variables.reserve(comparison.variables.size());
    merged.reserve(comparison.variables.size());
    // Both vectors are rebuilt from the same indexes in one loop, which keeps diff and variable in
    // step.
    for (const std::vector<size_t>* group : {&startup, &launch}) {
        for (const size_t k : *group) {
            variables.push_back(std::move(comparison.variables[k]));
            merged.push_back(std::move(comparison.merged.variables[k]));
        }
    }
    comparison.variables = std::move(variables);
    comparison.merged.variables = std::move(merged);
    // Counts the whole front group, unchanged variables included: with 40 the same, 6 from files
    // and 48 from launch it is 46, not 6.
    comparison.launchFrom = startup.size();
    comparison.grouped = true;
}

// The null for ENV_ORIGIN_NONE has to be tested before the result is used as a string.
const char* EnvDiffOriginId(EnvDiffOrigin origin)
{
    switch (origin) {
    case ENV_ORIGIN_STARTUP_FILES:
        return "startup-files";
    case ENV_ORIGIN_LAUNCH:
        return "launch";
    case ENV_ORIGIN_NONE:
        break;
    }
    return nullptr;
}

// ENV_DIFF_SAME leaves the switch for the last return, so a value outside the enum also reads
// "same".
const char* EnvDiffStateId(EnvDiffState state)
{
    switch (state) {
    case ENV_DIFF_SAME:
        break;
    case ENV_DIFF_ONLY_FIRST:
        return "only-first";
    case ENV_DIFF_ONLY_SECOND:
        return "only-second";
    case ENV_DIFF_CHANGED:
        return "different";
    }
    return "same";
}

const char* EnvEntryDiffStateId(EnvEntryDiffState state)
{
    switch (state) {
    case ENV_ENTRY_SAME:
        break;
    case ENV_ENTRY_REMOVED:
        return "removed";
    case ENV_ENTRY_ADDED:
        return "added";
    case ENV_ENTRY_MOVED:
        return "moved";
    }
    return "same";
}

wxString EnvComparisonSummary(const EnvComparison& comparison, const wxString& firstName,
                              const wxString& secondName)
{
    // %lu takes an unsigned long, which size_t need not be on every platform, so the counts are
    // converted before formatting.
    const auto ul = [](size_t n) { return static_cast<unsigned long>(n); };
    if (comparison.Differences() == 0)
        return wxString::Format(wxPLURAL("No differences: %lu variable the same",
                                         "No differences: %lu variables the same",
                                         PluralCount(comparison.same)),
                                ul(comparison.same));
    wxString origins;
    // Before grouping both origin counts are 0 and would contradict the total, so they are left
    // out.
    if (comparison.grouped)
        origins = wxString::Format(_("%lu set or changed by startup files, %lu from how each "
                                     "environment is started; "),
                                   ul(comparison.fromStartupFiles), ul(comparison.fromLaunch));
    return wxString::Format(
               wxPLURAL("%lu difference", "%lu differences", PluralCount(comparison.Differences())),
               ul(comparison.Differences())) +
           ": " + origins +
           wxString::Format(_("%lu only in %s, %lu only in %s, %lu different; %lu the same"),
                            ul(comparison.onlyFirst), firstName, ul(comparison.onlySecond),
                            secondName, ul(comparison.changed), ul(comparison.same));
}
