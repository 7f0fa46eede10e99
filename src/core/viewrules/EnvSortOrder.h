// The order in which the grid lists a section's variables.
#pragma once

#include "core/model/EnvModel.h"

#include <cstddef>
#include <vector>

// The indices of the section's variables in the order to show them: as the environment gives
// them, or by name (ignoring case first; names equal but for case, and equal names, keep the
// environment's order among them).
std::vector<size_t> EnvVariableOrder(const EnvSection& section, bool byName);
