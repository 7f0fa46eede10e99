// AppContext: what the program hands its windows, so that none of them reaches back into the
// application object: its name, its data directory, when it was built, the live preferences,
// whether a close has to wait for the start-up to end, and whether the program is ending.
#pragma once

#include "core/prefs/MorlaConfig.h"

#include <wx/string.h>

#include <functional>

struct AppContext {
    // The executable's base name ("morla"): the title, the help book's and tips file's names.
    wxString appName;
    // The per-user data directory.
    wxString dataDir;
    // The executable's build date ("March 6, 2021") and year; false when it cannot be read.
    // Asked only when shown, as reading it opens the executable.
    std::function<bool(wxString& date, wxString& year)> linkTime;
    // The live preference table; dialogs work on a copy of it.
    IniPrefs* prefs = &g_iniPrefs;
    // True while the start-up still runs: a close asked for then is kept for when the main
    // loop starts and must not happen now. Unset means never starting.
    std::function<bool()> deferCloseWhileStarting;
    // True once a signal or the end of the session asked the program to end: a dialog that
    // returns then was ended for it, and the code after it leaves the window alone. Unset means
    // never.
    std::function<bool()> ending;
    // False while idle-driven work must wait: start-up still runs, a modal dialog is open, or
    // the program is ending. Unset means always allowed.
    std::function<bool()> idleWorkMayRun;
};
