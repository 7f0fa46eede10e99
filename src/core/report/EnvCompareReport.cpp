#include "core/report/EnvCompareReport.h"

#include "core/secrets/SecretMarks.h"

#include "core/model/EnvDisplayText.h"
#include "core/report/EnvTextReport.h"

#include <string>

namespace {

std::string Position(size_t index)
{
    return std::to_string(index + 1);
}

void WriteEntries(const EnvVariableDiff& diff, const EnvVariable& shown, bool showSecrets,
                  std::string& text)
{
    for (size_t k = 0; k < diff.entries.size() && k < shown.entries.size(); ++k) {
        const EnvEntryDiff& entry = diff.entries[k];
        const std::string value = EscapedUtf8(
            shown.secret ? ShownJudgedValue(shown.name, shown.entries[k].text, showSecrets)
                         : ShownJudgedEntry(shown.entries[k].text, showSecrets));
        switch (entry.state) {
        case ENV_ENTRY_SAME:
            break;
        case ENV_ENTRY_ADDED:
            text += "    + [entry " + Position(*entry.secondIndex) + "] " + value + "\n";
            break;
        case ENV_ENTRY_REMOVED:
            text += "    - [entry " + Position(*entry.firstIndex) + "] " + value + "\n";
            break;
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
                       const wxString& secondName, std::ostream& out, bool showSecrets)
{
    std::string text =
        "--- " + EscapedUtf8(firstLabel) + "\n+++ " + EscapedUtf8(secondLabel) + "\n";
    for (size_t k = 0; k < comparison.variables.size(); ++k) {
        const EnvVariableDiff& diff = comparison.variables[k];
        const EnvVariable& shown = comparison.merged.variables[k];
        const std::string name = EscapedUtf8(shown.name);
        const auto value = [&](const wxString& raw) {
            return EscapedUtf8(ShownJudgedValue(shown.name, raw, showSecrets));
        };
        switch (diff.state) {
        case ENV_DIFF_SAME:
            break;
        case ENV_DIFF_ONLY_FIRST:
            text += "- " + name + "=" + value(*diff.firstValue) + "\n";
            break;
        case ENV_DIFF_ONLY_SECOND:
            text += "+ " + name + "=" + value(*diff.secondValue) + "\n";
            break;
        case ENV_DIFF_CHANGED:
            text += "~ " + name + "\n    - " + value(*diff.firstValue) + "\n    + " +
                    value(*diff.secondValue) + "\n";
            WriteEntries(diff, shown, showSecrets, text);
            break;
        }
    }
    text += EscapedUtf8(EnvComparisonSummary(comparison, firstName, secondName)) + "\n";
    out << text;
    out.flush();
    if (!out)
        return ENV_REPORT_FAILURE;
    return comparison.Differences() == 0 ? ENV_REPORT_OK : ENV_REPORT_FINDINGS;
}
