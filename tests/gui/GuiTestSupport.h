// Support for the tests that run the toolkit's GUI under Xvfb.
//
// The test main (gui_main.cpp) starts the toolkit with the real MyApp as the application
// object but does not run its start-up; a test that wants the whole start-up calls
// wxGetApp().OnInit() itself, inside a TempHome.
//
// Safety net: a toolkit assertion fails the running test, and so does any modal dialog that
// the test did not announce with ExpectDialog (it is cancelled so that the test goes on).
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "core/app/AppContext.h"
#include "support/TempFiles.h"

#include <wx/dialog.h>
#include <wx/string.h>

namespace guitest {

// Processes pending events until cond() is true or the time is up; returns cond().
bool PumpUntil(const std::function<bool()>& cond,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Processes pending events for a short while (until the queue stays empty, at most timeout).
void PumpPending(std::chrono::milliseconds timeout = std::chrono::milliseconds(300));

// What the hook saw of a modal dialog: its class, title and, for message boxes, the text.
struct SeenDialog {
    wxString className;
    wxString title;
    wxString message;
    long style = 0;
};

// Announces the next modal dialog. `answer` is the identifier the dialog returns (wxID_OK,
// wxID_YES, wxID_NO, wxID_CANCEL ...). `inspect`, when given, runs while the dialog exists
// (for a wxDialog of our own before ShowModal would have shown it); for a message box only
// the SeenDialog data is available. Dialogs are matched in the order announced.
void ExpectDialog(int answer, std::function<void(wxDialog*, const SeenDialog&)> inspect = nullptr);

// Number of announced dialogs that did not appear yet.
size_t PendingExpectedDialogs();

// Every modal dialog seen since the start of the test, expected or not.
const std::vector<SeenDialog>& SeenDialogs();

// Forgets announced and seen dialogs (the test main does this before each test).
void ResetDialogs();

// What the program hands a window, for a window a test makes on its own: the name "morla",
// the data directory of the current home, no link time, the given preferences, never starting.
AppContext TestContext(IniPrefs* prefs = &g_iniPrefs);

// Whether tooltips are switched on: the toolkit switches GTK's own setting, read back where
// GTK keeps it.
bool GtkTooltipsEnabled();

// The shared file-system helpers, under the names the GUI tests use.
using testsupport::ReadFile;
using testsupport::TempHome;
using testsupport::WriteFile;

} // namespace guitest
