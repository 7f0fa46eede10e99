// The environment tree as data: what the grid and the text report show, row by row.
#pragma once

#include "core/EnvClassify.h"

#include <vector>

#include <wx/string.h>

// One entry of a list value.
struct EnvEntry {
    wxString text;
    EnvKind kind = ENV_KIND_PLAIN; // a path kind or plain text; entries are never URLs
};

// One variable: a registry value with its text and kind; a list has its entries.
struct EnvVariable {
    wxString name;
    unsigned long type = 0; // registry value type
    wxString value;         // empty for a type that is not text
    EnvKind kind = ENV_KIND_PLAIN;
    std::vector<EnvEntry> entries; // only for ENV_KIND_MULTI
};

// The variables of one key, in the key's order.
struct EnvSection {
    bool isSystem = false;
    bool opened = false; // false when the key could not be read (the error is logged)
    std::vector<EnvVariable> variables;
};

// The whole tree: the top row's user and the two sections.
struct EnvTree {
    wxString userId;
    EnvSection user;
    EnvSection system;
};
