/*
 * Turns a finished comparison into diff-like text: two header lines, the variables that differ,
 * and a summary line. The comparison's differences and its merged section are parallel lists, so
 * one index picks both the difference and the name and entries to show; nothing is compared or
 * sorted here. Values go through the masking functions before they are escaped. The whole text is
 * built in memory and written at once, so the stream is checked a single time before the status is
 * chosen.
 */
#include "core/report/EnvCompareReport.h"

#include "core/secrets/SecretMarks.h"

#include "core/model/EnvDisplayText.h"
#include "core/provenance/EnvProvenance.h"
#include "core/report/EnvTextReport.h"

#include <wx/intl.h>

#include <string>

namespace {

// Indices count from 0 and the report counts from 1, so index 0 is printed as 1.
std::string Position(size_t index)
{
    return std::to_string(index + 1);
}

// Appends the entries that differ, in merged order. The state decides which index is read without
// a check: an added entry must carry its second index, a removed one its first, and a moved one
// both.
void WriteEntries(const EnvVariableDiff& diff, const EnvVariable& shown, bool showSecrets,
                  std::string& text)
{
    // Stops at the shorter list, so neither is read past its end.
    for (size_t k = 0; k < diff.entries.size() && k < shown.entries.size(); ++k) {
        const EnvEntryDiff& entry = diff.entries[k];
        // In a variable that is secret as a whole, an entry is judged together with the variable's
        // name; otherwise its own text alone decides.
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
            // With a first index of 1 and a second of 3 this prints "[entry 2 -> 4]".
            text += "    ~ [entry " + Position(*entry.firstIndex) + " -> " +
                    Position(*entry.secondIndex) + "] " + value + "\n";
            break;
        }
    }
}

} // namespace

wxString StartupGroupHeading(size_t count)
{
    // The cast matches %lu, as size_t is not an unsigned long on every platform.
    return wxString::Format(_("Set or changed by startup files (%lu)"),
                            static_cast<unsigned long>(count));
}

wxString LaunchGroupHeading(size_t count)
{
    return wxString::Format(_("From how each environment is started (%lu)"),
                            static_cast<unsigned long>(count));
}

wxString LaunchLine(LaunchSource source)
{
    return wxString::Format(_("from %s"), LaunchSourceText(source));
}

int WriteEnvComparison(const EnvComparison& comparison, const wxString& firstLabel,
                       const wxString& secondLabel, const wxString& firstName,
                       const wxString& secondName, std::ostream& out, bool showSecrets,
                       const EnvProvenance* provenance)
{
    std::string text =
        "--- " + EscapedUtf8(firstLabel) + "\n+++ " + EscapedUtf8(secondLabel) + "\n";
    for (size_t k = 0; k < comparison.variables.size(); ++k) {
        const EnvVariableDiff& diff = comparison.variables[k];
        const EnvVariable& shown = comparison.merged.variables[k];
        const std::string name = EscapedUtf8(shown.name);
        // The startup group begins at index 0 and the launch group at launchFrom. With two startup
        // variables and launchFrom 2, the second heading comes just before the third variable. A
        // group with a count of 0 gets no heading.
        if (comparison.grouped && k == 0 && comparison.fromStartupFiles > 0)
            text += "# " + EscapedUtf8(StartupGroupHeading(comparison.fromStartupFiles)) + "\n";
        if (comparison.grouped && k == comparison.launchFrom && comparison.fromLaunch > 0)
            text += "# " + EscapedUtf8(LaunchGroupHeading(comparison.fromLaunch)) + "\n";
        // Escaping comes last, so that the judging sees the value as it is and not its escaped
        // form.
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
        if (diff.origin == ENV_ORIGIN_LAUNCH && diff.launch) {
            text += "    " + EscapedUtf8(LaunchLine(*diff.launch)) + "\n";
        } else if (diff.origin == ENV_ORIGIN_STARTUP_FILES && provenance) {
            // A startup file's line quotes the value: for a secret, only where it is set.
            const auto secret = [&](const std::optional<wxString>& raw) {
                // A value counts as secret when showing it with secrets hidden would alter it; a
                // side without a value does not count.
                return raw && ShownJudgedValue(shown.name, *raw, false) != *raw;
            };
            // One secret side is enough to mask all places of the variable, since a place is not
            // tied here to the first or the second value.
            const bool masked =
                !showSecrets && (secret(diff.firstValue) || secret(diff.secondValue));
            for (const size_t place : diff.places) {
                const StartupPlace& where = provenance->Place(place);
                text += "    @ " +
                        EscapedUtf8(
                            masked ? StartupLocation(provenance->Scan(), where.file, where.line) +
                                         ": " + StartupHowId(where)
                                   : provenance->PlaceLine(place)) +
                        "\n";
            }
            if (diff.places.empty())
                text +=
                    "    @ " + EscapedUtf8(_("Not set in any startup file Morla reads.")) + "\n";
        }
    }
    text += EscapedUtf8(EnvComparisonSummary(comparison, firstName, secondName)) + "\n";
    out << text;
    out.flush();
    // The flush comes before this test, so that an error in writing buffered text is seen as well.
    if (!out)
        return ENV_REPORT_FAILURE;
    return comparison.Differences() == 0 ? ENV_REPORT_OK : ENV_REPORT_FINDINGS;
}
