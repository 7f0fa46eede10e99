// Filling the main window's property grid with the environment tree.
#pragma once

#include "core/EnvReader.h"

class wxPropertyGridManager;
struct IniPrefs;

// Rebuilds the grid: clears it, lets pending events run once, freezes it, adds the page
// "Environment Variables" with the top row "For user: <login>", then the read-only sections
// User (HKEY_CURRENT_USER\Environment) and System (the system key), one row per variable in
// the key's order, a "<composed>" row with one row per entry for a list, coloured by kind
// from the "Color" preferences; thaws the grid at the end. A call made while another is
// running (from the event processing) does nothing: the running call builds the fresh tree.
void FillEnvGrid(wxPropertyGridManager* pgMgr, const IniPrefs& prefs,
                 const EnvReadOptions& options = EnvReadOptions());
