// Silent mode's output for a comparison of two environments, as text.
#pragma once

#include "core/report/EnvCompare.h"

#include <ostream>

class EnvProvenance;

// Writes what differs, as UTF-8 lines in the manner of a unified diff:
//   --- <first label>
//   +++ <second label>
//   - NAME=value                    only in the first
//   + NAME=value                    only in the second
//   ~ NAME                          in both, different
//       - <first value>
//       + <second value>
//       + [entry 1] <text>          added (its place in the second list)
//       - [entry 3] <text>          removed (its place in the first list)
//       ~ [entry 2 -> 4] <text>     moved
//   <summary>
// A grouped comparison (GroupComparison) puts a "# ..." line before each group: first what the
// startup files set or change, each variable followed by the places of its name ("    @
// ~/.profile:27: prepends ...", from provenance, which may be null) or that none sets it; then
// what one environment has because of how it was started, each followed by who starts it
// ("    from the terminal"). Names and values are escaped as the text report escapes them; a
// value that holds a secret is masked, with its fingerprint, unless showSecrets, and the places
// of such a variable are named without their values. Returns 0 when nothing differs, 1 when
// something does, 2 when the output could not be written.
int WriteEnvComparison(const EnvComparison& comparison, const wxString& firstLabel,
                       const wxString& secondLabel, const wxString& firstName,
                       const wxString& secondName, std::ostream& out, bool showSecrets = false,
                       const EnvProvenance* provenance = nullptr);

// The heads of a grouped comparison's two groups, with their counts: "Set or changed by
// startup files (2)", "From how each environment is started (48)".
wxString StartupGroupHeading(size_t count);
wxString LaunchGroupHeading(size_t count);
// Who starts an environment with the variable: "from the display manager or the desktop
// session".
wxString LaunchLine(LaunchSource source);
