// SourceRead: what every reader of an environment's source gives back, in one shape: whether it
// could be read and why not, its variables in their order, and what was left out.
#pragma once

#include "platform/EnvironBlock.h"

#include <wx/string.h>

#include <vector>

struct SourceRead {
    bool ok = false;
    wxString error;              // one sentence, when not ok
    EnvPairs variables;          // NAME=value as bytes, in the source's order
    std::vector<wxString> notes; // what was left out, and why, one sentence each
    size_t leftOut = 0;          // entries or lines that were no NAME=value
};
