// The findings on the variables of a load: what is wrong with a value or an entry, under a
// stable rule id, judged once per load; no window needed.
#pragma once

#include "core/model/EnvModel.h"

class PathProbe;

// The rule ids, stable for scripts.
namespace EnvRule {
constexpr const char* MISSING_PATH = "missing-path";
constexpr const char* COMMAND_NOT_FOUND = "command-not-found";
constexpr const char* DUPLICATE_ENTRY = "duplicate-entry";
constexpr const char* EMPTY_ENTRY = "empty-entry";
constexpr const char* RELATIVE_ENTRY = "relative-entry";
constexpr const char* UNEXPANDED_TILDE = "unexpanded-tilde";
constexpr const char* NOT_A_DIRECTORY = "not-a-directory";
constexpr const char* NOT_SEARCHABLE = "not-searchable";
constexpr const char* WRITABLE_BEFORE_SYSTEM = "writable-before-system";
constexpr const char* DUPLICATE_VARIABLE = "duplicate-variable";
} // namespace EnvRule

// The search list used when the environment has no PATH: the shell's usual default.
wxString DefaultSearchPath();

// Fills the findings of every variable and entry of section, which was read and classified
// already. A command's program is looked up as the shell would: a name with "/" as that path,
// any other name in the directories of searchPath. Permissions and links come from probe.
void JudgeSection(EnvSection& section, const wxString& searchPath, const PathProbe& probe);

// The value of name in section, if it has one: the first of its occurrences, the one getenv()
// gives.
const EnvVariable* FindVariable(const EnvSection& section, const wxString& name);

struct EnvFindingCounts {
    size_t errors = 0;
    size_t warnings = 0;
};
EnvFindingCounts CountFindings(const EnvVariable& variable);
EnvFindingCounts CountFindings(const EnvTree& tree);

// How many entries of a list have at least one finding.
size_t EntriesWithFindings(const EnvVariable& variable);
// True when the variable or one of its entries has a finding.
bool HasFindings(const EnvVariable& variable);
// The worst severity among findings (which must not be empty).
EnvSeverity WorstSeverity(const std::vector<EnvFinding>& findings);

// "error" or "warning", as the reports write it.
const char* EnvSeverityId(EnvSeverity severity);
// The severity in words for the user ("error", "warning"), translated.
wxString EnvSeverityName(EnvSeverity severity);
