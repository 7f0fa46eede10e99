// The environment tree as data: what the grid and the text report show, row by row.
#pragma once

#include "core/secrets/SecretDetector.h"

#include "core/model/EnvCatalogue.h"
#include "core/model/EnvClassify.h"

#include <optional>

#include <vector>

#include <wx/string.h>

// How much a finding matters: what --fail-on compares against.
enum EnvSeverity {
    ENV_SEVERITY_WARNING = 0,
    ENV_SEVERITY_ERROR = 1,
};

// Something wrong with a value or an entry, under a stable rule id ("missing-path",
// "duplicate-entry", ...) that scripts may rely on.
struct EnvFinding {
    const char* rule = "";
    EnvSeverity severity = ENV_SEVERITY_WARNING;
    wxString message; // one line
};

// One entry of a list value.
struct EnvEntry {
    wxString text;
    EnvKind kind = ENV_KIND_PLAIN; // a path kind or plain text; entries are never URLs
    bool isFile = false;           // the entry names an existing file, not a directory
    std::vector<EnvFinding> findings;
    // Set when the entry is a secret (a list's own value is judged as a whole first).
    std::optional<SecretMatch> secret;
};

// One variable: a registry value with its text and kind; a list has its entries.
struct EnvVariable {
    wxString name;
    unsigned long type = 0; // registry value type
    wxString value;         // empty for a type that is not text
    EnvKind kind = ENV_KIND_PLAIN;
    std::vector<EnvEntry> entries; // only for ENV_KIND_MULTI
    bool isFile = false;           // the value names an existing file, not a directory
    // What the catalogue of well-known variables says; unset and empty for a name it does not
    // know: the kind of value, whether it may name something not there yet, and one line on
    // what the variable is for.
    std::optional<EnvValueType> valueType;
    bool mayBeAbsent = false;
    wxString catalogueLine;
    std::vector<EnvFinding> findings; // on the value itself; the entries carry their own
    // Set when the value holds a secret: what it is and which part; every output but the
    // revealed grid row and "--show-secrets" shows a mask in its place.
    std::optional<SecretMatch> secret;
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
    // Where the User section comes from: the context's id ("session", "login", "pid:42", ...),
    // what the top row says of it (empty for this session, which it has always shown) and,
    // when it could not be read, why (the section is then empty and not opened).
    wxString contextId = "session";
    wxString contextLabel;
    wxString contextError;
};
