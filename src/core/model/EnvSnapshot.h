// EnvSnapshot: one load of an environment, made in one place and then shown, written or
// compared as it is: the tree, where its values come from, and what reading left out.
#pragma once

#include "core/model/EnvModel.h"

#include <memory>
#include <vector>

class EnvProvenance;

struct EnvSnapshot {
    // The rows, with the context it was read from (contextId, contextLabel, contextError).
    EnvTree tree;
    // Where the startup files set each value; null when the load was not asked for it.
    std::shared_ptr<const EnvProvenance> provenance;
    // What reading left out (entries without "=", bad lines), one sentence each.
    std::vector<wxString> notes;
};
