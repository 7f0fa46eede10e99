// Silent mode's output for a comparison of two environments, as text.
#pragma once

#include "core/report/EnvCompare.h"

#include <ostream>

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
// Names and values are escaped as the text report escapes them; a value that holds a secret is
// masked, with its fingerprint, unless showSecrets. Returns 0 when nothing differs, 1 when
// something does, 2 when the output could not be written.
int WriteEnvComparison(const EnvComparison& comparison, const wxString& firstLabel,
                       const wxString& secondLabel, const wxString& firstName,
                       const wxString& secondName, std::ostream& out, bool showSecrets = false);
