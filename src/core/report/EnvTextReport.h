// Silent mode's output: the environment tree as text, one row per line, with the findings.
#pragma once

#include "core/model/EnvModel.h"

#include <optional>
#include <ostream>

class EnvProvenance;

// Exit statuses of silent mode.
enum EnvReportStatus {
    ENV_REPORT_OK = 0,       // no finding at or above the --fail-on level
    ENV_REPORT_FINDINGS = 1, // at least one
    ENV_REPORT_FAILURE = 2,  // a key could not be read or the output could not be written
};

// What makes the exit status 1.
enum EnvFailOn {
    ENV_FAIL_ON_ERROR,   // an error finding
    ENV_FAIL_ON_WARNING, // an error or a warning
    ENV_FAIL_ON_NEVER,   // nothing: 0 or 2 only
};
// The level named on the command line ("error", "warning", "never").
std::optional<EnvFailOn> EnvFailOnFromId(const wxString& id);

struct EnvReportOptions {
    EnvFailOn failOn = ENV_FAIL_ON_ERROR;
    // ANSI colours on the finding lines: for a terminal only, never with NO_COLOR.
    bool colour = false;
    // "--provenance": below each row, where the startup files set it (RunSilent reads them).
    bool provenance = false;
    // "--show-secrets": secrets as they are, instead of a mask (and nowhere else their bytes).
    bool showSecrets = false;
};

// The exit status for a tree written successfully (written false: ENV_REPORT_FAILURE).
int EnvReportStatusOf(const EnvTree& tree, EnvFailOn failOn, bool written);

// Writes the tree the grid shows, in the grid's order, as UTF-8 lines indented by two blanks
// per level, each row followed by its findings one level deeper:
//   Environment Variables: For user: <login>[ - <context>[: <why it could not be read>]]
//     User
//       [<kind>] <name>=<value>
//         ! <severity> [<rule>] <message>
//         [<kind>] <entry>
//     System
//       ...
//   <N> variables, <E> errors, <W> warnings
// Control characters in names and values are escaped as EscapeControls writes them (\x0A,
// \u202E). With provenance, each variable is followed by one line per place of the startup
// files that sets it, then the line for a value no file sets and the verdict, and each entry by
// the places that added it, all one level deeper and starting with "@ ". Returns the exit status.
int WriteEnvReport(const EnvTree& tree, std::ostream& out,
                   const EnvReportOptions& options = EnvReportOptions(),
                   const EnvProvenance* provenance = nullptr);

// The line the report ends with on standard error: how many variables and entries are paths
// that were not found ("3 paths not found"), so that exit status 1 reads as a finding and not
// as a crash.
void WriteMissingSummary(const EnvTree& tree, std::ostream& err);

// Reads the machine's variables, with the shipped catalogue, writes the text report to out and
// the summary line to err; with options.provenance also the startup files (StartupLocations::
// FromEnvironment). Needs the toolkit's base only.
int RunSilent(std::ostream& out, std::ostream& err,
              const EnvReportOptions& options = EnvReportOptions());
