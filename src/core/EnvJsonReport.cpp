/*
 * Builds the environment tree as one JSON document and writes it with a closing newline. Findings
 * nest in entries and variables, and variables in sections, each helper returning the piece its
 * caller embeds. The exit status is worked out before the document, because the summary carries
 * it, and is returned unless the stream fails.
 */
#include "core/EnvJsonReport.h"

#include "core/EnvFindings.h"
#include "platform/LenientUtf8.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using json = nlohmann::ordered_json;

std::string Utf8(const wxString& text)
{
    return std::string(ShownText(text).utf8_str());
}

json Findings(const std::vector<EnvFinding>& findings)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    json list = json::array();
    for (const EnvFinding& finding : findings)
        list.push_back({{"rule", finding.rule},
                        {"severity", EnvSeverityId(finding.severity)},
                        {"message", Utf8(finding.message)}});
    return list;
}

json Variable(const EnvVariable& variable)
{
    json entries = json::array();
    for (const EnvEntry& entry : variable.entries)
        entries.push_back({{"text", Utf8(entry.text)},
                           {"kind", EnvKindId(entry.kind, entry.isFile)},
                           {"findings", Findings(entry.findings)}});
    // Both catalogue keys start as null, so every variable has the same keys; ordered_json keeps
    // insertion order, so filling them in below leaves their place unchanged.
    json item = {{"name", Utf8(variable.name)},
                 {"value", Utf8(variable.value)},
                 {"kind", EnvKindId(variable.kind, variable.isFile)},
                 {"value_type", nullptr},
                 {"catalogue", nullptr},
                 {"entries", entries},
                 {"findings", Findings(variable.findings)}};
    if (variable.valueType) {
        item["value_type"] = Utf8(EnvValueTypeId(*variable.valueType));
        item["catalogue"] = Utf8(variable.catalogueLine);
    }
    return item;
}

json Section(const char* name, const EnvSection& section)
{
    json variables = json::array();
    for (const EnvVariable& variable : section.variables)
        variables.push_back(Variable(variable));
    // A key that could not be read gives "read": false, which tells it from one that was read and
    // holds no variables.
    return {{"name", name}, {"read", section.opened}, {"variables", variables}};
}

} // namespace

const char* EnvFailOnId(EnvFailOn failOn)
{
    switch (failOn) {
    case ENV_FAIL_ON_WARNING:
        return "warning";
    case ENV_FAIL_ON_NEVER:
        return "never";
    case ENV_FAIL_ON_ERROR:
        break;
    }
    // ENV_FAIL_ON_ERROR leaves the switch and ends here, as would a value outside the enumeration.
    return "error";
}

int WriteEnvJsonReport(const EnvTree& tree, std::ostream& out, const EnvReportProgram& program,
                       EnvFailOn failOn)
{
    const EnvFindingCounts counts = CountFindings(tree);
    // The status the report announces is the one the program exits with, unless the output
    // itself cannot be written, which no report can tell.
    const int status = EnvReportStatusOf(tree, failOn, true);
    const json report = {
        {"schema_version", ENV_JSON_SCHEMA_VERSION},
        {"program", {{"name", Utf8(program.name)}, {"version", Utf8(program.version)}}},
        {"user", Utf8(tree.userId)},
        {"sections", json::array({Section("user", tree.user), Section("system", tree.system)})},
        {"summary",
         {{"variables", tree.user.variables.size() + tree.system.variables.size()},
          {"errors", counts.errors},
          {"warnings", counts.warnings},
          {"fail_on", EnvFailOnId(failOn)},
          {"exit_status", status}}}};
    // The replace handler puts U+FFFD for invalid UTF-8, where the default one would throw; the
    // false leaves non-ASCII characters unescaped.
    out << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    out.flush();
    return out ? status : ENV_REPORT_FAILURE;
}
