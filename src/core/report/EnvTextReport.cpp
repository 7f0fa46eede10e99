/*
 * Writes the environment tree as indented text: for each variable its value, findings and origin,
 * then the same for its entries. The helpers append to one shared string, which is sent out
 * between variables when it has grown large enough, with a last piece after the summary. Values
 * are masked as they are added, and each piece is scrubbed just before it is written. A silent run
 * loads a snapshot, writes this report to one stream and the count of missing paths to the other,
 * and returns the report's status.
 */
#include "core/report/EnvTextReport.h"

#include "core/contexts/EnvSnapshotLoad.h"
#include "core/model/Plural.h"
#include "core/secrets/SecretMarks.h"

#include "core/contexts/EnvReader.h"
#include "core/findings/EnvFindings.h"
#include "core/model/EnvCatalogue.h"
#include "core/model/EnvDisplayText.h"
#include "core/provenance/EnvProvenance.h"

#include <wx/intl.h>

#include <string>

namespace {

// "[<kind in words>] " for every kind, put into words once per report rather than once per
// row.
class KindTags {
public:
    KindTags()
    {
        for (int kind = 0; kind < kKinds; ++kind)
            for (int isFile = 0; isFile < 2; ++isFile)
                m_tags[kind][isFile] =
                    "[" + EscapedUtf8(EnvKindName(static_cast<EnvKind>(kind), isFile != 0)) + "] ";
    }
    const std::string& Of(EnvKind kind, bool isFile) const
    {
        // The kind's number is the row and the file flag the column, so the kind must lie between
        // 0 and ENV_KIND_PLAIN.
        return m_tags[static_cast<int>(kind)][isFile ? 1 : 0];
    }
    // "! <severity in words> [", likewise.
    const std::string& FindingStart(EnvSeverity severity) const
    {
        return severity == ENV_SEVERITY_ERROR ? m_error : m_warning;
    }

private:
    // Relies on ENV_KIND_PLAIN being the last kind: one added after it would index past the table.
    static constexpr int kKinds = ENV_KIND_PLAIN + 1;
    std::string m_tags[kKinds][2];
    std::string m_error = "! " + EscapedUtf8(EnvSeverityName(ENV_SEVERITY_ERROR)) + " [";
    std::string m_warning = "! " + EscapedUtf8(EnvSeverityName(ENV_SEVERITY_WARNING)) + " [";
};

// Writes one line for each finding, with the indent outside the colour codes. Errors are red and
// everything else yellow.
void WriteFindings(const std::vector<EnvFinding>& findings, const char* indent, bool colour,
                   const KindTags& tags, std::string& text)
{
    for (const EnvFinding& finding : findings) {
        text += indent;
        if (colour)
            text += finding.severity == ENV_SEVERITY_ERROR ? "\x1b[31m" : "\x1b[33m";
        text += tags.FindingStart(finding.severity);
        text += finding.rule;
        text += "] ";
        AppendEscapedUtf8(text, finding.message);
        // The reset comes before the line break, so the colour does not run into the next line.
        if (colour)
            text += "\x1b[0m";
        text += '\n';
    }
}

// Skips an empty line, so callers can pass on whatever the provenance gives them without testing
// it.
void WriteOrigin(const wxString& line, const char* indent, std::string& text)
{
    // The parentheses make a std::string first; without them two character pointers would be
    // added, which does not compile.
    if (!line.empty())
        text += indent + ("@ " + EscapedUtf8(line)) + "\n";
}

// The text goes out a piece at a time: a report of 10,000 variables is over a megabyte, and a
// buffer of that size costs more in fresh pages than the writing does.
constexpr size_t kOutputPiece = 64 * 1024;

// Where the text goes, and what keeps secrets out of it.
struct ReportOutput {
    std::ostream& out;
    SecretScrubber scrubber; // empty with --show-secrets
    bool showSecrets = false;
};

void WritePiece(std::string& text, std::ostream& out)
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear(); // keeps its memory for the next piece
}

void WritePiece(std::string& text, const ReportOutput& output)
{
    // Scrubs the whole piece before any of it reaches the stream.
    output.scrubber.Scrub(text);
    WritePiece(text, output.out);
}

void WriteSection(const wxString& label, const EnvSection& section, bool colour,
                  const EnvProvenance* provenance, const KindTags& tags, std::string& text,
                  const ReportOutput& out)
{
    text += "  " + EscapedUtf8(label) + "\n";
    for (const EnvVariable& variable : section.variables) {
        // Tested only between variables, so one variable's lines are not split over two pieces,
        // where a secret cut in half could not be matched. A piece may therefore be longer than
        // 65,536 bytes: at 65,535 the next variable is still added before anything is written.
        if (text.size() >= kOutputPiece)
            WritePiece(text, out);
        text += "    ";
        text += tags.Of(variable.kind, variable.isFile);
        AppendEscapedUtf8(text, variable.name);
        text += '=';
        AppendEscapedUtf8(text, ShownSecretValue(variable.value, variable.secret, out.showSecrets));
        text += '\n';
        WriteFindings(variable.findings, "      ", colour, tags, text);
        EnvOrigin origin;
        if (provenance) {
            origin = provenance->Explain(variable);
            for (const size_t place : origin.places)
                WriteOrigin(provenance->PlaceLine(place), "      ", text);
            WriteOrigin(provenance->NotSetLine(variable, origin), "      ", text);
            WriteOrigin(provenance->Verdict(origin), "      ", text);
        }
        for (size_t e = 0; e < variable.entries.size(); ++e) {
            const EnvEntry& entry = variable.entries[e];
            text += "      ";
            text += tags.Of(entry.kind, entry.isFile);
            AppendEscapedUtf8(text, ShownSecretValue(entry.text, entry.secret, out.showSecrets));
            text += '\n';
            WriteFindings(entry.findings, "        ", colour, tags, text);
            if (!provenance)
                continue;
            // Index e must mean the same entry in the origin as in the variable, as the two lists
            // are read in step.
            for (const size_t place : origin.entries[e])
                WriteOrigin(provenance->AddedByLine(place), "        ", text);
            WriteOrigin(provenance->EntryNotAddedLine(origin, e), "        ", text);
        }
    }
}

} // namespace

// Only the exact lower-case ids match; other text gives no value, which leaves the caller to
// report it.
std::optional<EnvFailOn> EnvFailOnFromId(const wxString& id)
{
    if (id == "error")
        return ENV_FAIL_ON_ERROR;
    if (id == "warning")
        return ENV_FAIL_ON_WARNING;
    if (id == "never")
        return ENV_FAIL_ON_NEVER;
    return std::nullopt;
}

// Failure is checked first, so an unwritten report or an unopened section counts even at the level
// that ignores findings.
int EnvReportStatusOf(const EnvTree& tree, EnvFailOn failOn, bool written)
{
    if (!written || !tree.user.opened || !tree.system.opened)
        return ENV_REPORT_FAILURE;
    const EnvFindingCounts counts = CountFindings(tree);
    switch (failOn) {
    case ENV_FAIL_ON_ERROR:
        return counts.errors > 0 ? ENV_REPORT_FINDINGS : ENV_REPORT_OK;
    case ENV_FAIL_ON_WARNING:
        // Errors count at the warning level too: with one error and no warnings the status is
        // still that of findings.
        return counts.errors + counts.warnings > 0 ? ENV_REPORT_FINDINGS : ENV_REPORT_OK;
    case ENV_FAIL_ON_NEVER:
        break;
    }
    return ENV_REPORT_OK;
}

int WriteEnvReport(const EnvTree& tree, std::ostream& out, const EnvReportOptions& options,
                   const EnvProvenance* provenance)
{
    std::string text;
    // The extra 4,096 bytes leave room for the variable that carries the text past the piece size,
    // so the string seldom has to grow.
    text.reserve(kOutputPiece + 4096);
    text += EscapedUtf8(_("Environment Variables")) + ": " + EscapedUtf8(TopRowText(tree)) + "\n";
    const KindTags tags;
    // With secrets shown the scrubber is empty; otherwise it is built from the tree, before any
    // text goes out.
    const ReportOutput output{out, options.showSecrets ? SecretScrubber() : SecretScrubber({&tree}),
                              options.showSecrets};
    WriteSection(_("User"), tree.user, options.colour, provenance, tags, text, output);
    WriteSection(_("System"), tree.system, options.colour, provenance, tags, text, output);
    text += EscapedUtf8(EnvFindingSummary(tree)) + "\n";

    // Sends what is left since the last full piece, including the summary line.
    WritePiece(text, output);
    out.flush();
    return EnvReportStatusOf(tree, options.failOn, static_cast<bool>(out));
}

void WriteMissingSummary(const EnvTree& tree, std::ostream& err)
{
    // The unsigned long is the type that %lu expects in the message.
    const unsigned long missing = CountMissingPaths(tree.user) + CountMissingPaths(tree.system);
    err << EscapedUtf8(wxString::Format(
               wxPLURAL("%lu path not found", "%lu paths not found", PluralCount(missing)),
               missing))
        << "\n";
    err.flush();
}

int RunSilent(std::ostream& out, std::ostream& err, const EnvReportOptions& options)
{
    EnvLoadRequest request;
    // The startup locations are added to the request only when provenance is asked for.
    if (options.provenance)
        request.provenanceFrom = StartupLocations::FromEnvironment();
    const EnvSnapshot snapshot = LoadSnapshot(std::move(request));
    // The snapshot owns the provenance and lends a plain pointer, so it has to outlive this call.
    const int status = WriteEnvReport(snapshot.tree, out, options, snapshot.provenance.get());
    // Goes to the error stream, so the report on the other stream holds nothing else, and it does
    // not affect the status.
    WriteMissingSummary(snapshot.tree, err);
    return status;
}
