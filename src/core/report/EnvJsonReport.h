// Silent mode's machine-readable output: the environment tree, its findings and counts as one
// JSON document, described by packaging/morla-report.schema.json.
#pragma once

#include "core/report/EnvTextReport.h"

#include <ostream>

class EnvProvenance;

// Raised whenever a field changes meaning or goes away; new optional fields keep it.
constexpr int ENV_JSON_SCHEMA_VERSION = 1;

// The program the report names as its author.
struct EnvReportProgram {
    wxString name;
    wxString version;
};

struct EnvComparison;

// A comparison of the tree's User section with another context's.
struct EnvJsonComparison {
    const EnvTree* second = nullptr;           // the other context, as read
    const EnvComparison* comparison = nullptr; // null when either could not be read
    // The startup files' places of a grouped comparison's variables; may be null.
    const EnvProvenance* provenance = nullptr;
};

// Writes the tree as one JSON document (UTF-8, a byte that was not UTF-8 as U+FFFD) and
// returns the exit status, as WriteEnvReport does. The document names the context the User
// section comes from; with a comparison it holds what differs as well, and the status is then
// the comparison's: 0 the same, 1 different, 2 when either could not be read. With provenance,
// every variable and entry has a "provenance" object and the document a "startup" list of the
// files read. A value or entry that holds a secret shows a mask in its place and has a "secret"
// object (what it is, its length and a fingerprint); the secrets' bytes appear nowhere in the
// document unless showSecrets.
int WriteEnvJsonReport(const EnvTree& tree, std::ostream& out, const EnvReportProgram& program,
                       EnvFailOn failOn, const EnvJsonComparison* compare = nullptr,
                       const EnvProvenance* provenance = nullptr, bool showSecrets = false);

// The level's id as the report and the command line write it.
const char* EnvFailOnId(EnvFailOn failOn);
