// The Options dialog on its own: layout, the five controls and their preferences, the Log
// page's path controls and directory choosing, the Colors page with its pickers and preview,
// and "Check now".
#include "GuiTestSupport.h"
#include "OptionsTestSupport.h"
#include "core/model/EnvClassify.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/dialogs/options/MyEnvOptionsDialog.h"
#include "gui/grid/EnvColours.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dirdlg.h>
#include <wx/fileconf.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/sstream.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace optionstest;

namespace {

// Fixture for tests that each drive a real options dialog. A test calls Open with a set of
// preferences, works the controls through the helpers, then compares d.Prefs(), the dialog's
// working copy, with what it started from. Tests that go through several cases destroy the dialog
// and clear dlg themselves at the end of each round; TearDown handles whatever is still open,
// including after an ASSERT has left a test early.
class OptionsDialog : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Null when the test opened nothing or has already destroyed its last dialog, so no dialog
        // is destroyed twice.
        if (dlg)
            dlg->Destroy();
        // Destroy on a top-level window only queues the deletion; running the pending events lets
        // it happen before the next test starts.
        guitest::PumpPending();
    }

    // The dialog as the main window shows it: made on a copy of prefs, then shown (which
    // loads the controls).
    MyEnvOptionsDialog& Open(const IniPrefs& prefs, wxWindow* parent = nullptr,
                             MyEnvOptionsDialog::CheckNowAction checkNow = nullptr)
    {
        // TestContext takes a non-const pointer, hence the local copy. It ends with this function,
        // so whatever the tests later read through Prefs() has to live in the dialog itself.
        IniPrefs start = prefs;
        dlg = new MyEnvOptionsDialog(parent, guitest::TestContext(&start), std::move(checkNow));
        dlg->Show();
        // Events are pumped until the window is really on screen, so that callers get a dialog
        // whose controls are loaded and whose sizes can be measured.
        guitest::PumpUntil([this] { return dlg->IsShownOnScreen(); });
        return *dlg;
    }

    // The dialog opened last, or null. Open overwrites it without destroying the previous one, so
    // a test that opens a second dialog must destroy the first and reset this beforehand.
    MyEnvOptionsDialog* dlg = nullptr;
};

TEST_F(OptionsDialog, PagesGroupsLabelsAndTooltipsAsDesigned)
{
    MyEnvOptionsDialog& d = Open(DefaultPrefs());
    EXPECT_EQ(d.GetTitle(), "Options");
    EXPECT_TRUE(d.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(d.HasFlag(wxCAPTION));

    // ASSERT rather than EXPECT, because the loop below asks for the text of pages 0 to 3.
    ASSERT_EQ(d.NotebookOptions()->GetPageCount(), 4u);
    const char* pages[] = {"General", "Log", "Updates", "Colors"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(d.NotebookOptions()->GetPageText(i), pages[i]) << i;

    // One row per control with its exact texts. An empty label means the label is not compared, as
    // for the path field, while a null tooltip means that the control must have none.
    const struct {
        wxWindow* control;
        const char* label;
        const char* tooltip; // null: none
    } controls[] = {
        {d.CheckBoxTooltips(), "Show tooltips", "Show tooltips"},
        {d.CheckBoxTipOfDay(), "Show at startup", "Show Tip-of-the-day"},
        {d.CheckBoxLogToFile(), "Log to file", nullptr},
        {d.CheckBoxUseDefaultPath(), "Use default path", nullptr},
        {d.TextCtrlLogPath(), "", "Path to where logfile is to be saved."},
        {d.ButtonLogPath(), "...", nullptr},
        {d.StaticTextDeleteOlder(), "Delete log files older than", nullptr},
        {d.StaticTextDays(), "days", nullptr},
        {d.CheckBoxNewLogDaily(), "New Log file every day",
         "Create a new log file every day.\nLog file name format wil be log_yyyy_mm_dd.txt"},
        {d.CheckBoxCheckUpdate(), "Check for updates @ startup",
         "Check for new version at program startup"},
        {d.ButtonCheckNow(), "Check now", nullptr},
        {d.ButtonTestUrl(), "Test URL", nullptr},
        {d.StaticTextUrlResult(), "----", nullptr},
    };
    for (const auto& c : controls) {
        // Stops the test before the null pointer would be used in the checks below.
        ASSERT_NE(c.control, nullptr) << c.label;
        if (*c.label) {
            EXPECT_EQ(c.control->GetLabel(), c.label);
        }
        // A control without a tooltip returns an empty string, so a null in the table is compared
        // as "".
        EXPECT_EQ(c.control->GetToolTipText(), c.tooltip ? c.tooltip : "") << c.label;
    }
    EXPECT_TRUE(d.ButtonLogPath()->HasFlag(wxBU_EXACTFIT));

    // Every group box, each under the page it belongs to.
    const struct {
        wxWindow* page;
        const char* caption;
    } groups[] = {
        {d.PanelGeneral(), "Tooltips"},
        {d.PanelGeneral(), "Tip of the day"},
        {d.PanelLog(), "Logging Destination:"},
        {d.PanelLog(), "Log file directory:"},
        {d.PanelLog(), "Path:"},
        {d.PanelLog(), "Verbosity"},
        {d.PanelLog(), "Log Options"},
        {d.PanelUpdates(), "Updates"},
        {d.PanelUpdates(), "Check for newer version"},
        {d.PanelUpdates(), "Update URL"},
        {d.PanelColours(), "Entries"},
        {d.PanelColours(), "Background"},
        {d.PanelColours(), "Text (FG)"},
        {d.PanelColours(), "Preview"},
    };
    for (const auto& g : groups) {
        // The search starts at the page, so a box that sits on another page is not found. A
        // missing box gives null and a control of another class fails the cast, and both end up as
        // a null result here.
        wxWindow* box = wxWindow::FindWindowByLabel(g.caption, g.page);
        EXPECT_NE(dynamic_cast<wxStaticBox*>(box), nullptr) << g.caption;
    }

    const char* entries[] = {"Path     - with trailing slash", "Path     - no trailing slash",
                             "Path     - multiple entries '", "Path     - not found",
                             "URL      - http(s)://"};
    // The count must hold before the loop reads strings 0 to 4. The order matters too: an entry's
    // position is used as the index of its colour pair throughout these tests.
    ASSERT_EQ(d.ChoiceEntries()->GetCount(), 5u);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(d.ChoiceEntries()->GetString(i), entries[i]) << i;

    EXPECT_EQ(d.SliderVerbosity()->GetMin(), 0);
    EXPECT_EQ(d.SliderVerbosity()->GetMax(), 5);
    EXPECT_TRUE(d.SliderVerbosity()->HasFlag(wxSL_LABELS));
    EXPECT_EQ(d.SpinCtrlDeleteDays()->GetMin(), 0);
    EXPECT_EQ(d.SpinCtrlDeleteDays()->GetMax(), 10);
    // Zero is the value the control is created with; no preference is loaded into it.
    EXPECT_EQ(d.SpinCtrlDeleteDays()->GetValue(), 0);
    EXPECT_TRUE(d.TextCtrlPreview()->IsMultiLine());
    EXPECT_FALSE(d.TextCtrlPreview()->IsEditable());
    EXPECT_EQ(d.ButtonOk()->GetId(), wxID_OK);
    EXPECT_EQ(d.ButtonCancel()->GetId(), wxID_CANCEL);
}

// A layout class whose handlers only count: every bound event reaches its handler once.
class CountingOptionsBase : public MyDialogOptionsBase {
public:
    CountingOptionsBase() : MyDialogOptionsBase(nullptr) {}
    // One counter per handler, indexed by the slot number that each override passes to Count. A
    // tenth handler would need both a larger vector here and a larger one in the final comparison.
    std::vector<int> calls = std::vector<int>(9, 0);

protected:
    void OnInitDialog(wxInitDialogEvent& e) override { Count(0, e); }
    void OnCheckLogToFile(wxCommandEvent& e) override { Count(1, e); }
    void OnCheckUseDefaultPath(wxCommandEvent& e) override { Count(2, e); }
    void OnButtonLogPath(wxCommandEvent& e) override { Count(3, e); }
    void OnButtonCheckNow(wxCommandEvent& e) override { Count(4, e); }
    void OnButtonTestUrl(wxCommandEvent& e) override { Count(5, e); }
    void OnChoiceColourEntry(wxCommandEvent& e) override { Count(6, e); }
    void OnColourChangedBack(wxColourPickerEvent& e) override { Count(7, e); }
    void OnColourChangedText(wxColourPickerEvent& e) override { Count(8, e); }

private:
    void Count(size_t slot, wxEvent& e)
    {
        ++calls[slot];
        // Skip lets the event travel on to further handlers. Without it the first handler would
        // end the processing, and an event bound twice would still be counted once and go
        // unnoticed.
        e.Skip();
    }
};

// Works on the layout class directly instead of through Open, so the handlers of the real dialog
// do not run and only the event bindings are tested.
TEST_F(OptionsDialog, EveryEventReachesItsOwnHandlerOnce)
{
    auto* base = new CountingOptionsBase;
    dlg = nullptr;
    // This dialog is never shown, so nothing sends the init event by itself; it is made and
    // processed by hand to reach slot 0.
    wxInitDialogEvent init(base->GetId());
    init.SetEventObject(base);
    base->GetEventHandler()->ProcessEvent(init);
    Toggle(base->CheckBoxLogToFile(), true);
    Toggle(base->CheckBoxUseDefaultPath(), true);
    Press(base->ButtonLogPath());
    Press(base->ButtonCheckNow());
    Press(base->ButtonTestUrl());
    Select(base->ChoiceEntries(), 2);
    Pick(base->ColourPickerBack(), wxColour(1, 2, 3));
    Pick(base->ColourPickerText(), wxColour(4, 5, 6));
    // Nine ones prove the wiring in one comparison: an unbound event leaves a 0, a double binding
    // gives a 2, and two events sent to the same handler give a 0 in one slot and a 2 in another.
    EXPECT_EQ(base->calls, std::vector<int>(9, 1));
    // Not held in dlg, so TearDown does not know about it and the test has to destroy it here.
    base->Destroy();
}

TEST_F(OptionsDialog, FiveControlsShowTheCopyAndGoBackIntoIt)
{
    // The state of all five controls, used once for what is stored before opening and once for
    // what the user then chooses.
    struct Values {
        bool tooltips, tip, logFile;
        int verbosity;
        bool check;
    };
    // In both rows every chosen value differs from the stored one, and the second row reverses the
    // booleans of the first. A control that ignored its preference, or was not written back,
    // therefore fails in at least one row. The verbosity values include both ends of the slider, 0
    // and 5.
    const struct {
        Values stored, chosen;
    } cases[] = {
        {{true, true, false, 4, false}, {false, false, true, 1, true}},
        {{false, false, true, 0, true}, {true, true, false, 5, false}},
    };
    for (const auto& c : cases) {
        IniPrefs prefs = DefaultPrefs();
        SetPrefBool(prefs, IE_TOOLTIPS_SHOW, c.stored.tooltips);
        SetPrefBool(prefs, IE_TIP_OF_DAY_SHOW, c.stored.tip);
        SetPrefBool(prefs, IE_LOG_FILE_WANTED, c.stored.logFile);
        SetPrefLong(prefs, IE_LOG_VERBOSITY, c.stored.verbosity);
        SetPrefBool(prefs, IE_CHECK4UPDATE_WANTED, c.stored.check);
        MyEnvOptionsDialog& d = Open(prefs);

        EXPECT_EQ(d.CheckBoxTooltips()->GetValue(), c.stored.tooltips);
        EXPECT_EQ(d.CheckBoxTipOfDay()->GetValue(), c.stored.tip);
        EXPECT_EQ(d.CheckBoxLogToFile()->GetValue(), c.stored.logFile);
        EXPECT_EQ(d.SliderVerbosity()->GetValue(), c.stored.verbosity);
        EXPECT_EQ(d.CheckBoxCheckUpdate()->GetValue(), c.stored.check);

        d.CheckBoxTooltips()->SetValue(c.chosen.tooltips);
        d.CheckBoxTipOfDay()->SetValue(c.chosen.tip);
        // This box goes through Toggle because its handler also switches the path controls;
        // SetValue on a checkbox changes the tick without sending an event.
        Toggle(d.CheckBoxLogToFile(), c.chosen.logFile);
        d.SliderVerbosity()->SetValue(c.chosen.verbosity);
        d.CheckBoxCheckUpdate()->SetValue(c.chosen.check);
        // The step that OK takes: up to here the chosen values exist only in the controls, and
        // this call copies them into the preferences.
        ASSERT_TRUE(d.TransferDataFromWindow());

        EXPECT_EQ(PrefBool(d.Prefs(), IE_TOOLTIPS_SHOW), c.chosen.tooltips);
        EXPECT_EQ(PrefBool(d.Prefs(), IE_TIP_OF_DAY_SHOW), c.chosen.tip);
        EXPECT_EQ(PrefBool(d.Prefs(), IE_LOG_FILE_WANTED), c.chosen.logFile);
        EXPECT_EQ(PrefLong(d.Prefs(), IE_LOG_VERBOSITY), c.chosen.verbosity);
        EXPECT_EQ(PrefBool(d.Prefs(), IE_CHECK4UPDATE_WANTED), c.chosen.check);
        // Compares the whole list of changed rows, so a sixth preference written by accident fails
        // as well. The vector comparison depends on order, which is why the rows are listed as
        // ChangedRows returns them and not in the order the controls were set.
        EXPECT_EQ(ChangedRows(prefs, d.Prefs()),
                  (std::vector<int>{IE_LOG_FILE_WANTED.row, IE_LOG_VERBOSITY.row,
                                    IE_CHECK4UPDATE_WANTED.row, IE_TOOLTIPS_SHOW.row,
                                    IE_TIP_OF_DAY_SHOW.row}));
        dlg->Destroy();
        dlg = nullptr;
    }
}

// A stored verbosity is limited to 0 to 5 for display: 9 shows 5, -2 and the smallest 32-bit value
// show 0, and 3 stays 3.
TEST_F(OptionsDialog, VerbosityOutsideItsRangeShowsTheNearestEnd)
{
    const struct {
        int32_t stored;
        int shown;
    } cases[] = {{9, 5}, {-2, 0}, {INT32_MIN, 0}, {3, 3}};
    for (const auto& c : cases) {
        IniPrefs prefs = DefaultPrefs();
        SetPrefLong(prefs, IE_LOG_VERBOSITY, c.stored);
        MyEnvOptionsDialog& d = Open(prefs);
        EXPECT_EQ(d.SliderVerbosity()->GetValue(), c.shown) << c.stored;
        dlg->Destroy();
        dlg = nullptr;
    }
}

TEST_F(OptionsDialog, LogPageOpensAsStored)
{
    // The box and the field show what the preferences hold; the path controls are usable only
    // with a log file and without the default directory.
    const struct {
        // The last two columns follow from the first two: the box is enabled when logFile is true,
        // and the path controls when logFile is true and useDefault is false.
        bool logFile, useDefault;
        const char* path;
        bool boxEnabled, pathEnabled;
    } cases[] = {
        {true, true, "/var/log/morla", true, false},
        {true, false, "/var/log/morla", true, true},
        {false, true, "/var/log/morla", false, false},
        {false, false, "/srv/logs", false, false},
        {true, false, "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "log file " << c.logFile << ", default " << c.useDefault
                                        << ", path " << c.path);
        IniPrefs prefs = DefaultPrefs();
        SetPrefBool(prefs, IE_LOG_FILE_WANTED, c.logFile);
        SetPrefBool(prefs, IE_LOG_DIR_USE_DEFAULT, c.useDefault);
        SetPrefString(prefs, IE_LOG_DIR_PATH, c.path);
        MyEnvOptionsDialog& d = Open(prefs);

        EXPECT_EQ(d.CheckBoxLogToFile()->GetValue(), c.logFile);
        EXPECT_EQ(d.CheckBoxUseDefaultPath()->GetValue(), c.useDefault);
        // On opening, the field holds the stored path even when the default directory is in use.
        // The default directory appears there only once the box is toggled.
        EXPECT_EQ(d.TextCtrlLogPath()->GetValue(), c.path);
        EXPECT_EQ(d.CheckBoxUseDefaultPath()->IsEnabled(), c.boxEnabled);
        EXPECT_EQ(d.TextCtrlLogPath()->IsEnabled(), c.pathEnabled);
        EXPECT_EQ(d.ButtonLogPath()->IsEnabled(), c.pathEnabled);

        // Off and on again comes back to the state as opened.
        Toggle(d.CheckBoxLogToFile(), false);
        EXPECT_FALSE(d.CheckBoxUseDefaultPath()->IsEnabled());
        EXPECT_FALSE(d.TextCtrlLogPath()->IsEnabled());
        EXPECT_FALSE(d.ButtonLogPath()->IsEnabled());
        Toggle(d.CheckBoxLogToFile(), true);
        // The log box is now on whatever was stored, so from here the expected state depends on
        // useDefault alone and not on the table's enabled columns.
        EXPECT_TRUE(d.CheckBoxUseDefaultPath()->IsEnabled());
        EXPECT_EQ(d.TextCtrlLogPath()->IsEnabled(), !c.useDefault);
        EXPECT_EQ(d.ButtonLogPath()->IsEnabled(), !c.useDefault);
        EXPECT_EQ(d.CheckBoxUseDefaultPath()->GetValue(), c.useDefault);
        // Both toggles have run, yet no row differs, even where the log box now shows something
        // other than its stored value: the handlers change only what is shown.
        EXPECT_TRUE(ChangedRows(prefs, d.Prefs()).empty());
        dlg->Destroy();
        dlg = nullptr;
    }
}

// Each case starts from two stored values, applies its steps in order and checks only the final
// state, so the result must come from both boxes together and not from the last one clicked.
TEST_F(OptionsDialog, PathControlsAreEnabledAsTheirBoxesSay)
{
    // "Log to file" off disables all three; on, it enables "Use default path", and the field
    // and "..." unless the default directory is in use.
    enum Step { LOG_ON, LOG_OFF, DEFAULT_ON, DEFAULT_OFF };
    struct Enabled {
        bool useDefault, field, button;
    };
    // The longer sequences are the telling ones. With LOG_OFF then DEFAULT_OFF, unticking the
    // default box must not enable the field, because the log is still off. With DEFAULT_ON,
    // LOG_OFF, LOG_ON, switching the log back on must leave the field disabled, because the
    // default is still on.
    const struct {
        const char* what;
        bool logFile, useDefault;
        std::vector<Step> steps;
        Enabled want;
    } cases[] = {
        {"log on", false, false, {LOG_ON}, {true, true, true}},
        {"log on, default stored", false, true, {LOG_ON}, {true, false, false}},
        {"log off", true, false, {LOG_OFF}, {false, false, false}},
        {"default on", true, false, {DEFAULT_ON}, {true, false, false}},
        {"default off again", true, false, {DEFAULT_ON, DEFAULT_OFF}, {true, true, true}},
        {"default off", true, true, {DEFAULT_OFF}, {true, true, true}},
        {"log off with the default off", true, false, {LOG_OFF}, {false, false, false}},
        {"log on with the default on",
         true,
         false,
         {DEFAULT_ON, LOG_OFF, LOG_ON},
         {true, false, false}},
        {"default off while the log is off",
         true,
         true,
         {LOG_OFF, DEFAULT_OFF},
         {false, false, false}},
        {"log on twice", false, false, {LOG_ON, LOG_ON}, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IniPrefs prefs = DefaultPrefs();
        SetPrefBool(prefs, IE_LOG_FILE_WANTED, c.logFile);
        SetPrefBool(prefs, IE_LOG_DIR_USE_DEFAULT, c.useDefault);
        MyEnvOptionsDialog& d = Open(prefs);
        for (const Step step : c.steps) {
            if (step == LOG_ON || step == LOG_OFF)
                Toggle(d.CheckBoxLogToFile(), step == LOG_ON);
            else
                Toggle(d.CheckBoxUseDefaultPath(), step == DEFAULT_ON);
        }
        EXPECT_EQ(d.CheckBoxUseDefaultPath()->IsEnabled(), c.want.useDefault);
        EXPECT_EQ(d.TextCtrlLogPath()->IsEnabled(), c.want.field);
        EXPECT_EQ(d.ButtonLogPath()->IsEnabled(), c.want.button);
        dlg->Destroy();
        dlg = nullptr;
    }
}

TEST_F(OptionsDialog, UseDefaultPathShowsADirectoryAndIsStoredOnlyWithOk)
{
    // Declared before any dialog is opened, because the default directory that the dialog shows is
    // expected to lie in this temporary home.
    guitest::TempHome home;
    const wxString dataDir = home.DataDir();
    // The empty path is tried as well: unticking the box must bring back an empty field and not
    // leave the default directory standing in it.
    for (const wxString& stored : {wxString("/var/log/mine"), wxString()}) {
        SCOPED_TRACE(stored);
        IniPrefs prefs = DefaultPrefs();
        SetPrefString(prefs, IE_LOG_DIR_PATH, stored);
        SetPrefBool(prefs, IE_LOG_DIR_USE_DEFAULT, false);
        SetPrefBool(prefs, IE_LOG_FILE_WANTED, true);
        MyEnvOptionsDialog& d = Open(prefs);

        Toggle(d.CheckBoxUseDefaultPath(), true);
        EXPECT_EQ(d.TextCtrlLogPath()->GetValue(), dataDir);
        EXPECT_FALSE(d.TextCtrlLogPath()->IsEnabled());
        EXPECT_FALSE(d.ButtonLogPath()->IsEnabled());

        Toggle(d.CheckBoxUseDefaultPath(), false);
        // The text comes back from the stored preference, which ticking the box has left
        // untouched.
        EXPECT_EQ(d.TextCtrlLogPath()->GetValue(), stored);
        EXPECT_TRUE(d.TextCtrlLogPath()->IsEnabled());
        EXPECT_TRUE(d.ButtonLogPath()->IsEnabled());

        // Toggling shows, it does not store; OK stores the box, never the field.
        Toggle(d.CheckBoxUseDefaultPath(), true);
        EXPECT_TRUE(ChangedRows(prefs, d.Prefs()).empty());
        ASSERT_TRUE(d.TransferDataFromWindow());
        // The field shows the default directory at this moment, so saving its text would overwrite
        // the user's own path. Only the row of the box may change.
        EXPECT_EQ(ChangedRows(prefs, d.Prefs()), std::vector<int>{IE_LOG_DIR_USE_DEFAULT.row});
        EXPECT_TRUE(PrefBool(d.Prefs(), IE_LOG_DIR_USE_DEFAULT));
        EXPECT_EQ(PrefString(d.Prefs(), IE_LOG_DIR_PATH), stored);
        dlg->Destroy();
        dlg = nullptr;
    }
}

// The button's handler is run with a substitute for the directory dialog, which records what it
// was asked and answers as the case says. A confirmed path must reach both the preferences and the
// field; a cancelled one must reach neither.
TEST_F(OptionsDialog, ChosenLogDirectoryIsStoredAsChosen)
{
    guitest::TempHome home;
    const wxString dataDir = home.DataDir();
    const struct {
        wxString stored;
        bool confirm;
        wxString chosen;
        wxString want;
    } cases[] = {
        {"", true, "/srv/logs", "/srv/logs"},
        {dataDir, true, "/srv/logs", "/srv/logs"},
        {dataDir, true, home.Root(), home.Root()},
        {dataDir, false, "/srv/logs", dataDir},
        {"", false, "/srv/logs", ""},
    };
    for (const auto& c : cases) {
        IniPrefs prefs = DefaultPrefs();
        SetPrefString(prefs, IE_LOG_DIR_PATH, c.stored);
        MyEnvOptionsDialog& d = Open(prefs);
        int asked = 0;
        wxWindow* askedParent = nullptr;
        wxString askedMessage, askedStart;
        d.SetDirChooser([&](wxWindow* parent, const wxString& message, const wxString& start,
                            wxString& chosen) {
            ++asked;
            askedParent = parent;
            askedMessage = message;
            askedStart = start;
            // Filled in even when the case cancels, so that a handler which looked at the path but
            // not at the returned value would store "/srv/logs" and fail.
            chosen = c.chosen;
            return c.confirm;
        });
        // Log on and default off is the state in which the "..." button is enabled.
        Toggle(d.CheckBoxLogToFile(), true);
        Toggle(d.CheckBoxUseDefaultPath(), false);
        Press(d.ButtonLogPath());

        EXPECT_EQ(asked, 1);
        EXPECT_EQ(askedParent, dlg);
        EXPECT_EQ(askedMessage, "Select Log file directory");
        // The chooser starts from the stored path exactly as it is, including an empty one.
        EXPECT_EQ(askedStart, c.stored);
        // Nothing has called TransferDataFromWindow yet: unlike the checkboxes, a chosen directory
        // goes into the dialog's preferences at once.
        EXPECT_EQ(PrefString(d.Prefs(), IE_LOG_DIR_PATH), c.want) << c.stored << " " << c.confirm;
        // The field shows the stored directory, the new one once it is chosen.
        EXPECT_EQ(d.TextCtrlLogPath()->GetValue(), c.want);
        const std::vector<int> changed = ChangedRows(prefs, d.Prefs());
        // The two boxes toggled above must not appear in this list, since they are stored only
        // with the transfer. If the chooser was cancelled, the list is empty.
        EXPECT_EQ(changed,
                  c.want == c.stored ? std::vector<int>{} : std::vector<int>{IE_LOG_DIR_PATH.row});
        dlg->Destroy();
        dlg = nullptr;
    }
}

// The toolkit's chooser, answered by the test hook: on this toolkit it confirms without a path,
// which must not wipe the stored directory.
TEST_F(OptionsDialog, ToolkitChooserConfirmedWithoutAPathChangesNothing)
{
    IniPrefs prefs = DefaultPrefs();
    SetPrefString(prefs, IE_LOG_DIR_PATH, "/var/log/mine");
    MyEnvOptionsDialog& d = Open(prefs);
    Toggle(d.CheckBoxLogToFile(), true);
    wxString className;
    long style = 0;
    // Set up before the press, because the handler shows a modal dialog and does not return until
    // that has been answered. No substitute chooser is set here, so the toolkit's own dialog comes
    // up.
    guitest::ExpectDialog(wxID_OK, [&](wxDialog* shown, const guitest::SeenDialog& seen) {
        className = seen.className;
        style = shown->GetWindowStyleFlag();
    });
    Press(d.ButtonLogPath());
    // The name starts out empty, so this also fails if no dialog appeared at all.
    EXPECT_EQ(className, "wxDirDialog");
    EXPECT_TRUE(style & wxDD_DIR_MUST_EXIST);
    EXPECT_EQ(PrefString(d.Prefs(), IE_LOG_DIR_PATH), "/var/log/mine");
}

TEST_F(OptionsDialog, ControlsWithoutPreferencesStayDisabledAndAreNeverStored)
{
    IniPrefs prefs = DefaultPrefs();
    MyEnvOptionsDialog& d = Open(prefs);
    // Called twice with the same expectations, before and after the other controls are used; the
    // text passed in tells which of the two calls failed. The last two checks cover controls that
    // must stay usable.
    auto expectDisabled = [&](const char* when) {
        EXPECT_FALSE(d.StaticTextDeleteOlder()->IsEnabled()) << when;
        EXPECT_FALSE(d.SpinCtrlDeleteDays()->IsEnabled()) << when;
        EXPECT_FALSE(d.StaticTextDays()->IsEnabled()) << when;
        EXPECT_FALSE(d.CheckBoxNewLogDaily()->IsEnabled()) << when;
        EXPECT_FALSE(d.CheckBoxNewLogDaily()->GetValue()) << when;
        EXPECT_FALSE(d.ButtonTestUrl()->IsEnabled()) << when;
        EXPECT_EQ(d.StaticTextUrlResult()->GetLabel(), "----") << when;
        EXPECT_TRUE(d.TextCtrlUpdateUrl()->IsEnabled()) << when;
        EXPECT_TRUE(d.ButtonCheckNow()->IsEnabled()) << when;
    };
    expectDisabled("on opening");

    // Always cancels, so that the press on "..." below neither opens a real dialog nor changes the
    // stored directory.
    d.SetDirChooser([](wxWindow*, const wxString&, const wxString&, wxString&) { return false; });
    // Switches both boxes on, off and on, so that handlers which enable controls run in both
    // directions and would show if they also touched the disabled ones.
    for (const bool on : {true, false, true}) {
        Toggle(d.CheckBoxLogToFile(), on);
        Toggle(d.CheckBoxUseDefaultPath(), on);
    }
    Toggle(d.CheckBoxUseDefaultPath(), false);
    Press(d.ButtonLogPath());
    Select(d.ChoiceEntries(), 4);
    Press(d.ButtonTestUrl());
    d.TextCtrlUpdateUrl()->SetValue("http://127.0.0.1:9/MorlaVer/Morlaversion.php");
    expectDisabled("after every other control was used");

    ASSERT_TRUE(d.TransferDataFromWindow());
    // "Log to file" ended switched on and "Use default path" off; nothing else differs, the
    // typed address included.
    EXPECT_EQ(ChangedRows(prefs, d.Prefs()),
              (std::vector<int>{IE_LOG_FILE_WANTED.row, IE_LOG_DIR_USE_DEFAULT.row}));
    // Loads the controls a second time, this time with text in the address field, to see whether
    // loading overwrites it.
    ASSERT_TRUE(d.TransferDataToWindow());
    EXPECT_EQ(d.TextCtrlUpdateUrl()->GetValue(), "http://127.0.0.1:9/MorlaVer/Morlaversion.php")
        << "loading the controls leaves the address field alone";
}

TEST_F(OptionsDialog, OpensOnTheFirstPairWhateverWasSelectedBefore)
{
    MyEnvOptionsDialog& d = Open(DefaultPrefs());
    EXPECT_EQ(d.ColourIndex(), 0);
    EXPECT_EQ(d.ChoiceEntries()->GetSelection(), 0);
    EXPECT_EQ(d.ColourPickerBack()->GetColour(), wxColour(128, 255, 128));
    EXPECT_EQ(d.ColourPickerText()->GetColour(), wxColour(0, 0, 0));

    Select(d.ChoiceEntries(), 3);
    // Makes sure the selection really moved; otherwise the checks for index 0 after reloading
    // would prove nothing.
    ASSERT_EQ(d.ColourIndex(), 3);
    // Reloads the controls as showing the dialog does. Index, choice and pickers must return to
    // pair 0 together, because a picked colour is stored under the current index.
    ASSERT_TRUE(d.TransferDataToWindow());
    EXPECT_EQ(d.ColourIndex(), 0);
    EXPECT_EQ(d.ChoiceEntries()->GetSelection(), 0);
    EXPECT_EQ(d.ColourPickerBack()->GetColour(), wxColour(128, 255, 128));
}

TEST_F(OptionsDialog, SelectingAnEntryLoadsItsPairAndChangesNothing)
{
    {
        // The first part checks one entry against fixed default colours; its own block lets prefs
        // and d be declared anew below.
        const IniPrefs prefs = DefaultPrefs();
        MyEnvOptionsDialog& d = Open(prefs);
        Select(d.ChoiceEntries(), 3); // "Path     - not found"
        EXPECT_EQ(d.ColourPickerBack()->GetColour(), wxColour(180, 212, 214));
        EXPECT_EQ(d.ColourPickerText()->GetColour(), wxColour(0, 0, 0));
        EXPECT_TRUE(ChangedRows(prefs, d.Prefs()).empty());
        dlg->Destroy();
        dlg = nullptr;
    }
    // Every pair its own colours, so that a pair mixed up with another shows.
    const IniPrefs prefs = DistinctColours();
    MyEnvOptionsDialog& d = Open(prefs);
    // Visits each entry once but out of order, and comes to entry 0 only after others, so the pair
    // loaded on opening cannot pass for a correct selection.
    for (int k : {4, 1, 3, 0, 2}) {
        Select(d.ChoiceEntries(), k);
        EXPECT_EQ(d.ColourIndex(), k);
        EXPECT_EQ(PrefFromColour(d.ColourPickerBack()->GetColour()), PairBack(k)) << k;
        EXPECT_EQ(PrefFromColour(d.ColourPickerText()->GetColour()), PairText(k)) << k;
    }
    // Loading a pair into the pickers must not count as picking a colour, or merely looking at the
    // entries would rewrite preferences.
    EXPECT_TRUE(ChangedRows(prefs, d.Prefs()).empty());
}

TEST_F(OptionsDialog, PickedColourGoesIntoItsOwnRowEncoded)
{
    const IniPrefs prefs = DistinctColours();
    MyEnvOptionsDialog& d = Open(prefs);
    for (int k = 0; k < 5; ++k) {
        for (const bool background : {true, false}) {
            SCOPED_TRACE(testing::Message() << "entry " << k << (background ? " back" : " text"));
            // A fresh copy before each pick, because the changes pile up in the dialog. Compared
            // with the original preferences, the list would also contain the rows of the earlier
            // picks.
            const IniPrefs before = d.Prefs();
            Select(d.ChoiceEntries(), k);
            Pick(background ? d.ColourPickerBack() : d.ColourPickerText(), wxColour(1, 2, 3));
            // The entry's index is used directly as an EnvKind, so the order of the choice and the
            // enum values 0 to 4 must agree. The dereference requires each of these kinds to have
            // colour keys.
            const KindColourKeys keys = *KindColourPrefKeys(static_cast<EnvKind>(k));
            const PrefKey<int32_t> key = background ? keys.back : keys.text;
            // Red is the lowest byte, then green, then blue: 1 + 2 * 256 + 3 * 65536 = 197121, or
            // 0x030201.
            EXPECT_EQ(PrefLong(d.Prefs(), key), 197121);
            EXPECT_EQ(ChangedRows(before, d.Prefs()), std::vector<int>{key.row});
            // The preview shows the change at once, on that pair's line.
            const PreviewStyle style = PreviewLineStyle(*d.TextCtrlPreview(), k);
            EXPECT_EQ(background ? style.back : style.text, 197121);
        }
    }
}

TEST_F(OptionsDialog, ChangedColourIsStillThereAfterVisitingAnotherEntry)
{
    MyEnvOptionsDialog& d = Open(DefaultPrefs());
    Select(d.ChoiceEntries(), 1);
    Pick(d.ColourPickerBack(), wxColour(10, 20, 30));
    Pick(d.ColourPickerText(), wxColour(40, 50, 60));
    Select(d.ChoiceEntries(), 4);
    // Shows that the pickers did switch to another pair in between, so the colours found
    // afterwards were loaded again and not simply left standing.
    EXPECT_EQ(d.ColourPickerBack()->GetColour(), wxColour(64, 64, 128));
    Select(d.ChoiceEntries(), 1);
    EXPECT_EQ(d.ColourPickerBack()->GetColour(), wxColour(10, 20, 30));
    EXPECT_EQ(d.ColourPickerText()->GetColour(), wxColour(40, 50, 60));
}

TEST_F(OptionsDialog, PreviewShowsEveryPairInItsColoursAndFont)
{
    MyEnvOptionsDialog& d = Open(DistinctColours());
    // The preview's width in whole characters, by integer division; the lines are expected to be
    // padded to this length.
    const int width = d.GetClientSize().GetWidth() / d.TextCtrlPreview()->GetCharWidth();
    // The longest label has 30 characters. A larger width leaves at least one space on each line
    // and keeps the unsigned subtraction below from wrapping round.
    ASSERT_GT(width, 30) << "the dialog is wide enough for padding";
    ASSERT_EQ(d.TextCtrlPreview()->GetNumberOfLines(), 6) << "five lines and the empty last";
    for (int k = 0; k < 5; ++k) {
        const wxString line = d.TextCtrlPreview()->GetLineText(k);
        const wxString label = d.ChoiceEntries()->GetString(static_cast<unsigned>(k));
        // At a width of 60, for example, the 21 characters of the URL entry are followed by 39
        // spaces, so its background colour runs across the line.
        EXPECT_EQ(line, label + wxString(' ', static_cast<size_t>(width) - label.length())) << k;
        // Looks at both ends of the line, so that colours which stop at the label and leave out
        // the padding are noticed.
        for (const bool lineEnd : {false, true}) {
            const PreviewStyle style = PreviewLineStyle(*d.TextCtrlPreview(), k, lineEnd);
            EXPECT_EQ(style.back, PairBack(k)) << k << " end " << lineEnd;
            EXPECT_EQ(style.text, PairText(k)) << k << " end " << lineEnd;
            EXPECT_EQ(style.font.GetPointSize(), 8) << k;
        }
    }
    EXPECT_EQ(d.TextCtrlPreview()->GetLineText(5), "");
    // The text view reports the size of the text's font but not its face; the face is the one
    // the lines were written with.
    const wxFont font = d.TextCtrlPreview()->GetDefaultStyle().GetFont();
    EXPECT_EQ(font.GetFaceName(), "Courier New");
    EXPECT_EQ(font.GetFamily(), wxFONTFAMILY_TELETYPE);
    EXPECT_EQ(font.GetPointSize(), 8);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
}

TEST_F(OptionsDialog, PreviewKeepsEveryLabelWholeWhenNarrow)
{
    MyEnvOptionsDialog& d = Open(DefaultPrefs());
    d.SetClientSize(wxSize(3 * d.TextCtrlPreview()->GetCharWidth(), 400));
    guitest::PumpPending();
    // The window may not shrink to the three characters asked for, so this checks what was
    // reached. Below 10 is enough, because the shortest label has 20 characters and no line has
    // room for padding.
    ASSERT_LT(d.GetClientSize().GetWidth() / d.TextCtrlPreview()->GetCharWidth(), 10);
    // Draws the lines again for the new width. A label longer than the width gets no padding and
    // is not cut; a negative padding length must not turn into a huge unsigned one.
    d.RepaintPreview();
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(d.TextCtrlPreview()->GetLineText(k),
                  d.ChoiceEntries()->GetString(static_cast<unsigned>(k)))
            << k;
}

TEST_F(OptionsDialog, PreviewReportsAChoiceThatDoesNotMatchThePairs)
{
    MyEnvOptionsDialog& d = Open(DefaultPrefs());
    // Six entries now stand against five colour pairs, which is the mismatch that the repaint has
    // to report.
    d.ChoiceEntries()->Append("Path     - a sixth kind");
    std::vector<wxString> messages;
    {
        // The capture covers the repaint alone, so messages holds just what that call raised and
        // the mismatch does not stop the test run.
        ScopedAssertCapture capture(messages);
        d.RepaintPreview();
    }
    // Exactly one report for the whole repaint and not one per line; it must also hold before
    // messages[0] is read.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Mismatch of preview strings & color picks");
    // The entries that have a pair are still drawn, and nothing beyond them.
    EXPECT_EQ(d.TextCtrlPreview()->GetNumberOfLines(), 6);
    // Compares only the beginning, because the line may be padded with spaces.
    EXPECT_TRUE(d.TextCtrlPreview()->GetLineText(4).StartsWith("URL      - http(s)://"));
}

TEST_F(OptionsDialog, ColourValuesBeyondThreeBytesShowTheirLowBytes)
{
    IniPrefs prefs = DefaultPrefs();
    // The low byte 0x11 is red, 0x22 green and 0x33 blue; the top byte 0x7F has no place in a
    // colour and is dropped. In the same way -1, with all bits set, gives 255 three times, which
    // is white.
    SetPrefLong(prefs, IE_COLOR_PATH_SLASH_BACK, 0x7F332211);
    SetPrefLong(prefs, IE_COLOR_PATH_SLASH_TEXT, -1);
    MyEnvOptionsDialog& d = Open(prefs);
    EXPECT_EQ(d.ColourPickerBack()->GetColour(), wxColour(0x11, 0x22, 0x33));
    EXPECT_EQ(d.ColourPickerText()->GetColour(), wxColour(255, 255, 255));
    const PreviewStyle style = PreviewLineStyle(*d.TextCtrlPreview(), 0);
    EXPECT_EQ(style.back, 0x332211);
    EXPECT_EQ(style.text, 0xFFFFFF);
    // The stored number still has its top byte, because displaying a colour does not write the
    // shortened value back.
    EXPECT_TRUE(ChangedRows(prefs, d.Prefs()).empty()) << "an unchanged value is kept as stored";
}

TEST_F(OptionsDialog, CheckNowRunsItsActionWithTheDialogOpen)
{
    int ran = 0;
    bool openMeanwhile = false;
    // Filled in only after Open has returned. The action captures it by reference and is handed
    // over before the dialog exists, hence the null check inside the action.
    MyEnvOptionsDialog* opened = nullptr;
    MyEnvOptionsDialog& d = Open(DefaultPrefs(), nullptr, [&] {
        ++ran;
        // Recorded while the action runs, since checking afterwards could not tell whether the
        // dialog had been hidden in the meantime.
        openMeanwhile = opened && opened->IsShown();
    });
    opened = &d;
    Press(d.ButtonCheckNow());
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(openMeanwhile);
    EXPECT_TRUE(d.IsShown());
    Press(d.ButtonCheckNow());
    EXPECT_EQ(ran, 2) << "each press runs the check again";
    EXPECT_TRUE(ChangedRows(DefaultPrefs(), d.Prefs()).empty());
}

} // namespace
