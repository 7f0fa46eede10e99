// Silent mode's output: the environment tree as text, one row per line.
#pragma once

#include "core/EnvModel.h"

#include <ostream>

// Exit statuses of silent mode.
enum EnvReportStatus {
    ENV_REPORT_OK = 0,           // no row is a path that was not found
    ENV_REPORT_MISSING_PATH = 1, // at least one row is
    ENV_REPORT_FAILURE = 2,      // a key could not be read or the output could not be written
};

// Writes the tree the grid shows, in the grid's order, as UTF-8 lines indented by two blanks
// per level:
//   Environment Variables: For user: <login>
//     User
//       [<kind>] <name>=<value>
//         [<kind>] <entry>
//     System
//       ...
// Control characters in names and values are escaped as EscapeControls writes them (\x0A,
// \u202E). Returns the exit status.
int WriteEnvReport(const EnvTree& tree, std::ostream& out);

// The line the report ends with on standard error: how many variables and entries are paths
// that were not found ("3 paths not found"), so that exit status 1 reads as a finding and not
// as a crash.
void WriteMissingSummary(const EnvTree& tree, std::ostream& err);

// Reads the machine's variables, writes the report to out and the summary line to err; needs
// the toolkit's base only.
int RunSilent(std::ostream& out, std::ostream& err);
