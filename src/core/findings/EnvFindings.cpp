#include "core/findings/EnvFindings.h"

#include "core/findings/FindingRules.h"
#include "core/findings/JudgedSection.h"

#include <wx/intl.h>

namespace {

void Count(const std::vector<EnvFinding>& findings, EnvFindingCounts& counts)
{
    for (const EnvFinding& finding : findings) {
        if (finding.severity == ENV_SEVERITY_ERROR)
            ++counts.errors;
        else
            ++counts.warnings;
    }
}

} // namespace

wxString DefaultSearchPath()
{
    return "/usr/local/bin:/usr/bin:/bin";
}

void JudgeSection(EnvSection& section, const wxString& searchPath, const PathProbe& probe)
{
    JudgedSection judged(section, searchPath, probe);
    for (const FindingRule& rule : FindingRules())
        rule.check(rule, judged);
}

const EnvVariable* FindVariable(const EnvSection& section, const wxString& name)
{
    for (const EnvVariable& variable : section.variables) {
        if (variable.name == name)
            return &variable;
    }
    return nullptr;
}

EnvFindingCounts CountFindings(const EnvVariable& variable)
{
    EnvFindingCounts counts;
    Count(variable.findings, counts);
    for (const EnvEntry& entry : variable.entries)
        Count(entry.findings, counts);
    return counts;
}

EnvFindingCounts CountFindings(const EnvTree& tree)
{
    EnvFindingCounts counts;
    for (const EnvSection* section : {&tree.user, &tree.system}) {
        for (const EnvVariable& variable : section->variables) {
            const EnvFindingCounts one = CountFindings(variable);
            counts.errors += one.errors;
            counts.warnings += one.warnings;
        }
    }
    return counts;
}

size_t EntriesWithFindings(const EnvVariable& variable)
{
    size_t count = 0;
    for (const EnvEntry& entry : variable.entries)
        count += entry.findings.empty() ? 0u : 1u;
    return count;
}

bool HasFindings(const EnvVariable& variable)
{
    return !variable.findings.empty() || EntriesWithFindings(variable) > 0;
}

EnvSeverity WorstSeverity(const std::vector<EnvFinding>& findings)
{
    for (const EnvFinding& finding : findings) {
        if (finding.severity == ENV_SEVERITY_ERROR)
            return ENV_SEVERITY_ERROR;
    }
    return ENV_SEVERITY_WARNING;
}

const char* EnvSeverityId(EnvSeverity severity)
{
    return severity == ENV_SEVERITY_ERROR ? "error" : "warning";
}

wxString EnvSeverityName(EnvSeverity severity)
{
    return severity == ENV_SEVERITY_ERROR ? _("error") : _("warning");
}
