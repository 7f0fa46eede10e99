// EnvGridData: the tree a filled environment grid shows, kept with the grid.
#pragma once

#include "core/EnvModel.h"

#include <wx/clntdata.h>

class wxPGProperty;
class wxPropertyGridManager;

// The cells show bounded, escaped texts; the description, Copy and the status text need the
// values as stored, so the tree of the last load stays with the grid (as its client object)
// until the next load replaces it.
class EnvGridData : public wxClientData {
public:
    // Which variable (and entry) a row shows.
    struct Row {
        const EnvVariable* variable = nullptr;
        const EnvEntry* entry = nullptr; // null for a variable row
        size_t entryIndex = 0;
        bool isSystem = false;
    };

    EnvTree tree;
    PathRules rules = PATH_RULES_POSIX;
    bool handlersBound = false;
    bool descriptionSized = false;

    // The data of the grid, created on first use.
    static EnvGridData& Of(wxPropertyGridManager* pgMgr);
    // The data of the grid when it has been filled; null otherwise.
    static EnvGridData* Find(wxPropertyGridManager* pgMgr);

    // Internal row names: the labels may be empty, repeat or hold ".", all of which the grid
    // refuses in a name, so every row gets a name that says where it sits ("u3", "s0_12").
    static wxString VariableRowName(bool isSystem, size_t variable);
    static wxString EntryRowName(const wxString& variableRowName, size_t entry);

    // The variable and entry a row shows; false for the top row, the sections and rows the
    // tree does not know.
    bool Lookup(const wxPGProperty* property, Row& row) const;

    // The description of a row, as the grid's description box shows it.
    wxString Describe(const Row& row) const;
    // What Copy puts on the clipboard: the value as stored (an entry row: the entry), or
    // NAME=value with the variable's whole value.
    static wxString CopyText(const Row& row, bool withName);
};
