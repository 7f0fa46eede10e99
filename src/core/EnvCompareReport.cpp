/*
 * Turns a finished comparison of two environments into diff-like text: two label lines, a line or
 * block for each variable that differs, then a summary. The text is built whole in memory and sent
 * to the stream in one go; the stream's state and the number of differences then decide the
 * status.
 */
#include "core/EnvCompareReport.h"

#include "core/EnvDisplayText.h"
#include "core/EnvTextReport.h"

#include <string>

namespace {

std::string Printable(const wxString& text)
{
    return std::string(EscapeControls(text).utf8_str());
}

std::string Position(size_t index)
{
    return std::to_string(index + 1);
}

// Entry k of the diff describes entry k of the shown variable, so both lists are walked in step
// and the shorter one ends the loop. An added entry must have secondIndex set, a removed one
// firstIndex, a moved one both.
void WriteEntries(const EnvVariableDiff& diff, const EnvVariable& shown, std::string& text)
{
    for (size_t k = 0; k < diff.entries.size() && k < shown.entries.size(); ++k) {
        const EnvEntryDiff& entry = diff.entries[k];
        const std::string value = Printable(shown.entries[k].text);
        switch (entry.state) {
        case ENV_ENTRY_SAME:
            break;
        case ENV_ENTRY_ADDED:
            text += "    + [entry " + Position(*entry.secondIndex) + "] " + value + "\n";
            break;
        case ENV_ENTRY_REMOVED:
            text += "    - [entry " + Position(*entry.firstIndex) + "] " + value + "\n";
            break;
        // Indexes count from 0 but print from 1: firstIndex 0 and secondIndex 2 give "~ [entry 1
        // -> 3]".
        case ENV_ENTRY_MOVED:
            text += "    ~ [entry " + Position(*entry.firstIndex) + " -> " +
                    Position(*entry.secondIndex) + "] " + value + "\n";
            break;
        }
    }
}

} // namespace

int WriteEnvComparison(const EnvComparison& comparison, const wxString& firstLabel,
                       const wxString& secondLabel, const wxString& firstName,
                       const wxString& secondName, std::ostream& out)
{
    std::string text = "--- " + Printable(firstLabel) + "\n+++ " + Printable(secondLabel) + "\n";
    for (size_t k = 0; k < comparison.variables.size(); ++k) {
        const EnvVariableDiff& diff = comparison.variables[k];
        // merged.variables runs parallel to comparison.variables and must be at least as long,
        // since k is checked against the latter only.
        const EnvVariable& shown = comparison.merged.variables[k];
        const std::string name = Printable(shown.name);
        switch (diff.state) {
        case ENV_DIFF_SAME:
            break;
        case ENV_DIFF_ONLY_FIRST:
            text += "- " + name + "=" + Printable(*diff.firstValue) + "\n";
            break;
        case ENV_DIFF_ONLY_SECOND:
            text += "+ " + name + "=" + Printable(*diff.secondValue) + "\n";
            break;
        case ENV_DIFF_CHANGED:
            text += "~ " + name + "\n    - " + Printable(*diff.firstValue) + "\n    + " +
                    Printable(*diff.secondValue) + "\n";
            WriteEntries(diff, shown, text);
            break;
        }
    }
    text += Printable(EnvComparisonSummary(comparison, firstName, secondName)) + "\n";
    out << text;
    out.flush();
    if (!out)
        return ENV_REPORT_FAILURE;
    return comparison.Differences() == 0 ? ENV_REPORT_OK : ENV_REPORT_FINDINGS;
}
