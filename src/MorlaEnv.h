// Filling the main window's property grid with the environment tree, and what a user can do
// with its rows: read their description, copy their values.
#pragma once

#include "core/EnvReader.h"

class wxMenu;
class wxPGProperty;
class wxPropertyGridManager;
struct IniPrefs;

// Command identifiers of a row's context menu.
enum {
    ID_ENV_COPY_VALUE = 1101,
    ID_ENV_COPY_ASSIGNMENT,
};

// Rebuilds the grid: clears it, lets pending events run once, freezes it, adds the page
// "Environment Variables" with the read-only top row "For user: <login>", then the sections
// User and System, one row per variable in the key's order and one row per entry of a list,
// coloured by kind from the "Color" preferences; thaws the grid at the end. Cells show their
// text escaped and bounded; the values as stored stay with the grid for the description box
// and Copy. The row that was selected before is selected again when it still exists, else the
// description box is emptied. Returns the tree just shown, or null when nothing was filled: a
// call made while another is running (from the event processing) does nothing, since the
// running call builds the fresh tree.
const EnvTree* FillEnvGrid(wxPropertyGridManager* pgMgr, const IniPrefs& prefs,
                           const EnvReadOptions& options = EnvReadOptions());

// The context menu of a row: "Copy value" and "Copy NAME=value", enabled on variable and entry
// rows. The caller owns the menu.
wxMenu* CreateEnvRowMenu(wxPropertyGridManager* pgMgr, wxPGProperty* property);

// Puts the value of a variable or entry row as stored on the clipboard, or NAME=value with
// the variable's whole value; false for other rows or when the clipboard cannot be opened.
bool CopyEnvRow(wxPropertyGridManager* pgMgr, wxPGProperty* property, bool withName);

// Selects a row and shows its description.
void SelectEnvRow(wxPropertyGridManager* pgMgr, wxPGProperty* property);
