/*
 * Builds one JSON document from the environment tree and writes it with an indent of two. The exit
 * status is settled first, because the document carries it; then come the sections, findings and
 * counts, and the comparison and startup files when they are given. Small helpers turn each kind
 * of record into a node, and the ordered JSON type keeps keys in the order they are added. Secrets
 * are kept out in two steps: values are masked as they are added, and the finished document is
 * scrubbed before it is written, unless secrets are to be shown.
 */
#include "core/report/EnvJsonReport.h"

#include "core/secrets/SecretMarks.h"

#include "core/contexts/EnvContext.h"
#include "core/findings/EnvFindings.h"
#include "core/provenance/EnvProvenance.h"
#include "core/report/EnvCompare.h"
#include "platform/LenientUtf8.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using json = nlohmann::ordered_json;

// Every finding of a section in one flat list, in the grid's order (a variable's own, then its
// entries'), so that a tool finds those of list entries without walking the tree.
void AddFlatFindings(const char* section, const EnvSection& variables, json& list)
{
    for (const EnvVariable& variable : variables.variables) {
        const auto add = [&](const EnvFinding& finding, const json& entry) {
            list.push_back({{"section", section},
                            {"variable", ShownUtf8(variable.name)},
                            {"entry", entry},
                            {"rule", finding.rule},
                            {"severity", EnvSeverityId(finding.severity)},
                            {"message", ShownUtf8(finding.message)}});
        };
        // A finding of the variable itself gets a null "entry", so the key is there in every item.
        for (const EnvFinding& finding : variable.findings)
            add(finding, nullptr);
        for (size_t e = 0; e < variable.entries.size(); ++e) {
            // Entries are numbered from 1: a finding of the entry at index 2 has "entry" 3.
            for (const EnvFinding& finding : variable.entries[e].findings)
                add(finding, e + 1);
        }
    }
}

// The findings nested under a variable or entry. They leave out the section, variable and entry
// that the flat list needs, because their place in the tree tells those.
json Findings(const std::vector<EnvFinding>& findings)
{
    // Starts as an array, since a default node is null and would stay null when there are no
    // findings.
    json list = json::array();
    for (const EnvFinding& finding : findings)
        list.push_back({{"rule", finding.rule},
                        {"severity", EnvSeverityId(finding.severity)},
                        {"message", ShownUtf8(finding.message)}});
    return list;
}

// Empty text becomes null, so a reader of the document need not treat "" as a special case.
json TextOrNull(const wxString& text)
{
    return text.empty() ? json(nullptr) : json(ShownUtf8(text));
}

json Strings(const std::vector<wxString>& texts)
{
    json list = json::array();
    for (const wxString& text : texts)
        list.push_back(ShownUtf8(text));
    return list;
}

json ReadBy(StartupReaders readers)
{
    json list = json::array();
    for (const char* id : StartupReaderIds(readers))
        list.push_back(id);
    return list;
}

// Describes one place where a startup file touches a variable. The index must come from this same
// provenance, as it picks the place, which in turn picks its file from the scan.
json Place(const EnvProvenance& provenance, size_t index)
{
    const StartupPlace& place = provenance.Place(index);
    const StartupFile& file = provenance.Scan().files[place.file];
    // "value" is filled only for a place that sets the variable outright; for others it is null,
    // and the "prepended" and "appended" lists are written in either case.
    return {{"file", ShownUtf8(file.shown)},
            {"path", ShownUtf8(file.path)},
            {"line", place.line},
            {"how", StartupHowId(place)},
            {"value", place.how == STARTUP_SETS ? json(ShownUtf8(place.value)) : json(nullptr)},
            {"prepended", Strings(place.prepended)},
            {"appended", Strings(place.appended)},
            {"written", ShownUtf8(place.written)},
            {"known", place.known},
            {"computed", place.computed},
            {"conditional", place.conditional},
            {"exported", place.exported},
            {"detail", TextOrNull(place.detail)},
            {"read_by", ReadBy(place.readers)},
            {"text", ShownUtf8(provenance.PlaceLine(index))}};
}

json Places(const EnvProvenance& provenance, const std::vector<size_t>& indices)
{
    json list = json::array();
    for (const size_t index : indices)
        list.push_back(Place(provenance, index));
    return list;
}

// The ids are part of the output that tools read, so they are fixed words and not translated.
// NOT_MATCHED leaves the switch for the last return, which also means that the function returns a
// string on every path.
const char* MatchId(EnvOrigin::Match match)
{
    switch (match) {
    case EnvOrigin::MATCHED:
        return "matched";
    case EnvOrigin::UNKNOWN:
        return "unknown";
    case EnvOrigin::NOT_MATCHED:
        break;
    }
    return "not-matched";
}

// Works as MatchId does: READ leaves the switch and takes the last return.
const char* StatusId(StartupFile::Status status)
{
    switch (status) {
    case StartupFile::MASKED:
        return "masked";
    case StartupFile::OVERRIDDEN:
        return "overridden";
    case StartupFile::REFUSED:
        return "refused";
    case StartupFile::READ:
        break;
    }
    return "read";
}

// Lists the scanned files and the notes on them. A note holds its file as an index into the scan's
// list, so it is resolved here to the name shown.
json Startup(const EnvProvenance& provenance)
{
    const StartupScan& scan = provenance.Scan();
    json files = json::array();
    for (const StartupFile& file : scan.files)
        files.push_back({{"file", ShownUtf8(file.shown)},
                         {"path", ShownUtf8(file.path)},
                         {"status", StatusId(file.status)},
                         {"note", TextOrNull(file.note)},
                         {"read_by", ReadBy(file.readers)},
                         {"conditional", file.conditional},
                         {"via", TextOrNull(file.via)}});
    json notes = json::array();
    for (const StartupNote& note : scan.notes)
        notes.push_back({{"file", ShownUtf8(scan.files[note.file].shown)},
                         {"line", note.line},
                         {"message", ShownUtf8(note.message)}});
    return {{"files", files}, {"notes", notes}};
}

// The value must be the text in which the match was found, since the fingerprint is made from the
// two together. The length and fingerprint let a reader compare secrets without seeing them.
json Secret(const wxString& value, const std::optional<SecretMatch>& secret)
{
    if (!secret)
        return nullptr;
    return {{"what", ShownUtf8(secret->what)},
            {"length", secret->length},
            {"fingerprint", SecretFingerprint(value, *secret)}};
}

// Every string of the document with the secrets' bytes masked: the provenance of a value
// quotes the line that set it, a comparison the other side's value.
void ScrubStrings(json& node, const SecretScrubber& scrubber)
{
    // The reference points at the string inside the node, so scrubbing it changes the document in
    // place.
    if (node.is_string()) {
        std::string& text = node.get_ref<std::string&>();
        scrubber.Scrub(text);
    } else if (node.is_structured()) {
        // Walks arrays and objects alike. For an object the loop yields the values, so the keys
        // stay as they are; numbers, booleans and nulls have nothing to scrub.
        for (json& child : node)
            ScrubStrings(child, scrubber);
    }
}

// Builds the node of one variable with its entries. Optional parts, "secret" and "provenance", are
// left out when they do not apply, while "value_type" and "catalogue" are written as null.
json Variable(const EnvVariable& variable, const EnvProvenance* provenance, bool showSecrets)
{
    // Stays at its defaults without provenance, and is then not read: each use below sits behind
    // the same check.
    EnvOrigin origin;
    if (provenance)
        origin = provenance->Explain(variable);
    json entries = json::array();
    for (size_t e = 0; e < variable.entries.size(); ++e) {
        const EnvEntry& entry = variable.entries[e];
        json item = {{"text", ShownUtf8(ShownSecretValue(entry.text, entry.secret, showSecrets))},
                     {"kind", EnvKindId(entry.kind, entry.isFile)},
                     {"findings", Findings(entry.findings)}};
        if (entry.secret)
            item["secret"] = Secret(entry.text, entry.secret);
        // The origin's entry lists run parallel to the variable's entries, so index e must mean
        // the same entry in both.
        if (provenance)
            item["provenance"] = {
                {"places", Places(*provenance, origin.entries[e])},
                {"not_added", TextOrNull(provenance->EntryNotAddedLine(origin, e))}};
        entries.push_back(item);
    }
    // "value_type" and "catalogue" are put in as null first, which fixes their place in the key
    // order; the assignments further down replace the values without moving the keys.
    json item = {
        {"name", ShownUtf8(variable.name)},
        {"value", ShownUtf8(ShownSecretValue(variable.value, variable.secret, showSecrets))},
        {"kind", EnvKindId(variable.kind, variable.isFile)},
        {"value_type", nullptr},
        {"catalogue", nullptr},
        {"entries", entries},
        {"findings", Findings(variable.findings)}};
    if (variable.secret)
        item["secret"] = Secret(variable.value, variable.secret);
    if (variable.valueType) {
        item["value_type"] = ShownUtf8(EnvValueTypeId(*variable.valueType));
        item["catalogue"] = ShownUtf8(variable.catalogueLine);
    }
    if (provenance)
        item["provenance"] = {{"places", Places(*provenance, origin.places)},
                              {"match", MatchId(origin.match)},
                              {"not_set", TextOrNull(provenance->NotSetLine(variable, origin))},
                              {"verdict", TextOrNull(provenance->Verdict(origin))}};
    return item;
}

json Section(const char* name, const EnvSection& section, const EnvProvenance* provenance,
             bool showSecrets)
{
    json variables = json::array();
    for (const EnvVariable& variable : section.variables)
        variables.push_back(Variable(variable, provenance, showSecrets));
    // "read" tells a section that could not be opened from one that was opened and holds no
    // variables.
    return {{"name", name}, {"read", section.opened}, {"variables", variables}};
}

// The context a tree was read from. A tree without a label gets the name of the session context,
// and one without an error gets a null "error".
json Context(const EnvTree& tree)
{
    return {{"id", ShownUtf8(tree.contextId)},
            {"label", ShownUtf8(tree.contextLabel.empty() ? EnvContextKindName(ENV_CONTEXT_SESSION)
                                                          : tree.contextLabel)},
            {"error", tree.contextError.empty() ? json() : json(ShownUtf8(tree.contextError))}};
}

// Counts from 1 as the text output does: index 0 gives 1. An entry that is missing on one side has
// no index there and gives null.
json Position(const std::optional<size_t>& index)
{
    return index ? json(*index + 1) : json();
}

// Null means that this side does not have the variable, which differs from having it with an empty
// value.
json Value(const wxString& name, const std::optional<wxString>& value, bool showSecrets)
{
    return value ? json(ShownUtf8(ShownJudgedValue(name, *value, showSecrets))) : json();
}

// Builds the "compare" object. Without a comparison, because a side could not be read, it still
// has its three keys, with an empty variable list and zero counts.
json Comparison(const EnvJsonComparison& compare, bool showSecrets)
{
    json variables = json::array();
    json summary = {{"only_first", 0}, {"only_second", 0}, {"different", 0}, {"same", 0}};
    if (const EnvComparison* comparison = compare.comparison) {
        for (size_t k = 0; k < comparison->variables.size(); ++k) {
            const EnvVariableDiff& diff = comparison->variables[k];
            // Unchanged variables are not listed; they appear only in the "same" count of the
            // summary.
            if (diff.state == ENV_DIFF_SAME)
                continue;
            const EnvVariable& shown = comparison->merged.variables[k];
            json entries = json::array();
            for (size_t e = 0; e < diff.entries.size() && e < shown.entries.size(); ++e) {
                const EnvEntryDiff& entry = diff.entries[e];
                // Entries are listed only for a variable that both sides have. For one that is on
                // a single side the list stays empty, as its whole value is already given.
                if (entry.state == ENV_ENTRY_SAME || diff.state != ENV_DIFF_CHANGED)
                    continue;
                entries.push_back(
                    {{"text", ShownUtf8(ShownJudgedEntry(shown.entries[e].text, showSecrets))},
                     {"status", EnvEntryDiffStateId(entry.state)},
                     {"first_position", Position(entry.firstIndex)},
                     {"second_position", Position(entry.secondIndex)}});
            }
            json item = {{"name", ShownUtf8(shown.name)},
                         {"status", EnvDiffStateId(diff.state)},
                         {"first", Value(shown.name, diff.firstValue, showSecrets)},
                         {"second", Value(shown.name, diff.secondValue, showSecrets)},
                         {"entries", entries}};
            if (comparison->grouped) {
                const char* origin = EnvDiffOriginId(diff.origin);
                // A JSON string cannot be made from a null pointer, so an origin without an id has
                // to become null here.
                item["origin"] = origin ? json(origin) : json();
                item["started_by"] = diff.launch ? json(LaunchSourceId(*diff.launch)) : json();
                item["places"] =
                    compare.provenance ? Places(*compare.provenance, diff.places) : json::array();
            }
            variables.push_back(std::move(item));
        }
        // Replaces the zeros set above with the real counts; the two group counts are added only
        // to a grouped comparison.
        summary = {{"only_first", comparison->onlyFirst},
                   {"only_second", comparison->onlySecond},
                   {"different", comparison->changed},
                   {"same", comparison->same}};
        if (comparison->grouped) {
            summary["from_startup_files"] = comparison->fromStartupFiles;
            summary["from_launch"] = comparison->fromLaunch;
        }
    }
    return {{"with", compare.second ? Context(*compare.second) : json()},
            {"variables", variables},
            {"summary", summary}};
}

// A failed read comes before any difference: it gives the failure status even where some variables
// could be compared. Of the second tree only the User section has to be open, while both sections
// of the first must be, as the report lists them both.
int ComparisonStatus(const EnvTree& tree, const EnvJsonComparison& compare)
{
    if (!compare.comparison || !compare.second || !tree.user.opened || !tree.system.opened ||
        !compare.second->user.opened)
        return ENV_REPORT_FAILURE;
    return compare.comparison->Differences() == 0 ? ENV_REPORT_OK : ENV_REPORT_FINDINGS;
}

} // namespace

const char* EnvFailOnId(EnvFailOn failOn)
{
    // The error level leaves the switch for the last return, so there is an id on every path.
    switch (failOn) {
    case ENV_FAIL_ON_WARNING:
        return "warning";
    case ENV_FAIL_ON_NEVER:
        return "never";
    case ENV_FAIL_ON_ERROR:
        break;
    }
    return "error";
}

int WriteEnvJsonReport(const EnvTree& tree, std::ostream& out, const EnvReportProgram& program,
                       EnvFailOn failOn, const EnvJsonComparison* compare,
                       const EnvProvenance* provenance, bool showSecrets)
{
    const EnvFindingCounts counts = CountFindings(tree);
    // The status the report announces is the one the program exits with, unless the output
    // itself cannot be written, which no report can tell.
    const int status =
        compare ? ComparisonStatus(tree, *compare) : EnvReportStatusOf(tree, failOn, true);
    // The same order as the sections below, so the flat list and the tree can be read side by
    // side.
    json findings = json::array();
    AddFlatFindings("user", tree.user, findings);
    AddFlatFindings("system", tree.system, findings);
    json report = {
        {"schema_version", ENV_JSON_SCHEMA_VERSION},
        {"program", {{"name", ShownUtf8(program.name)}, {"version", ShownUtf8(program.version)}}},
        {"user", ShownUtf8(tree.userId)},
        {"context", Context(tree)},
        {"sections", json::array({Section("user", tree.user, provenance, showSecrets),
                                  Section("system", tree.system, provenance, showSecrets)})},
        {"findings", std::move(findings)},
        {"summary",
         {{"variables", tree.user.variables.size() + tree.system.variables.size()},
          {"errors", counts.errors},
          {"warnings", counts.warnings},
          {"fail_on", EnvFailOnId(failOn)},
          {"exit_status", status}}}};
    if (compare)
        report["compare"] = Comparison(*compare, showSecrets);
    if (provenance)
        report["startup"] = Startup(*provenance);
    // Has to run after the comparison and the startup files are added, or their strings would be
    // missed, and before the document is dumped. The scrubber is given both trees, because a
    // comparison also holds values of the second one; without a comparison that pointer is null.
    if (!showSecrets)
        ScrubStrings(report, SecretScrubber({&tree, compare ? compare->second : nullptr}));
    out << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    out.flush();
    // A failed stream overrides the status already written in the document.
    return out ? status : ENV_REPORT_FAILURE;
}
