// The Options command of the running program: the dialog shown modally on a copy of the
// preferences, what OK and Cancel leave in the live table, the size and page it opens at and
// remembers, and the reload of the grid afterwards.
#include "OptionsTestSupport.h"
#include "StartupFixture.h"
#include "gui/dialogs/options/MyEnvOptionsDialog.h"
#include "gui/frame/MorlaBaseFrame.h"
#include "gui/grid/EnvColours.h"
#include "support/EnvTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "update/HttpGetRequest.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/slider.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace optionstest;

namespace {

// Runs the started program against a fixed set of environment variables, sends it the Options
// command and checks what the dialog leaves behind. Commands go through RunOptions, which queues
// the test's actions to run inside the modal dialog and returns once the dialog has closed. What a
// test compares is therefore g_iniPrefs and the grid rows before and after that call. The tests
// share the hive, which has to be filled before the program starts, and the live preferences,
// which one run passes on to the next within a test.
class OptionsSequence : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // Comes after the base SetUp, whose home directory supplies the value of DIR, and before
        // Start, so that the first load of the grid already finds both variables.
        hive = std::make_unique<envtest::ScopedFixedHive>(PATH_RULES_POSIX);
        // A directory without a trailing separator: a row in the "no trailing slash" colours.
        hive->User({RegValue::Text("DIR", home.Root())});
        hive->System({RegValue::Text("LANG", "C")});
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
        // frame without checking it.
        ASSERT_TRUE(Start());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the fixed hive stays in place until the base teardown is done.
        StartupFixture::TearDown();
        hive.reset();
    }

    // Runs the Options command `id`; while the dialog is shown modally, whileShown acts in
    // it as a user would, then the button closeWith ends it.
    void RunOptions(int id, std::function<void(MyEnvOptionsDialog&)> whileShown, int closeWith)
    {
        // wxID_NONE lets the hook show the dialog for real, so that OK takes the toolkit's
        // own path (transfer from the controls, then the end of the modal loop).
        guitest::ExpectDialog(wxID_NONE, [=](wxDialog* shown, const guitest::SeenDialog&) {
            // Queued rather than called, because the hook runs before the modal loop exists; the
            // loop itself then delivers the call. The closure holds copies of its arguments, since
            // the hook may be gone by that time.
            shown->CallAfter([shown, whileShown, closeWith] {
                auto* dlg = dynamic_cast<MyEnvOptionsDialog*>(shown);
                // EXPECT rather than ASSERT: an early return here would skip the EndModal below
                // and leave the test hanging in the modal loop.
                EXPECT_NE(dlg, nullptr) << "the Options command showed another dialog";
                if (dlg) {
                    whileShown(*dlg);
                    Press(closeWith == wxID_OK ? dlg->ButtonOk() : dlg->ButtonCancel());
                }
                // Whatever happened above, the modal loop ends.
                if (shown->IsModal())
                    shown->EndModal(wxID_CANCEL);
            });
        });
        wxCommandEvent command(wxEVT_MENU, id);
        // ProcessEvent is synchronous and returns only after the modal loop has ended. That is why
        // whileShown may capture a test's local variables by reference, and why results can be
        // checked on the next line.
        frame()->GetEventHandler()->ProcessEvent(command);
    }

    // Finds a variable by exact label two levels below the root of the first page: first group,
    // its first child, then that one's children. Returns null when a level is empty or no label
    // matches. The tests fetch the row anew after a reload instead of keeping the pointer.
    wxPGProperty* UserRow(const wxString& label) const
    {
        wxPropertyGridManager* mgr = wxGetApp().m_frame->GridManager();
        if (mgr->GetPageCount() == 0)
            return nullptr;
        wxPGProperty* root = mgr->GetPage(0)->GetRoot();
        if (root->GetChildCount() == 0 || root->Item(0)->GetChildCount() == 0)
            return nullptr;
        wxPGProperty* user = root->Item(0)->Item(0);
        for (unsigned i = 0; i < user->GetChildCount(); ++i) {
            if (user->Item(i)->GetLabel() == label)
                return user->Item(i);
        }
        return nullptr;
    }

    // A user's changes on every page: the five controls, "Use default path", a log directory
    // and two colours.
    static void ChangeEverything(MyEnvOptionsDialog& d)
    {
        Toggle(d.CheckBoxTooltips(), !d.CheckBoxTooltips()->GetValue());
        Toggle(d.CheckBoxTipOfDay(), !d.CheckBoxTipOfDay()->GetValue());
        Toggle(d.CheckBoxLogToFile(), !d.CheckBoxLogToFile()->GetValue());
        d.SliderVerbosity()->SetValue(1);
        Toggle(d.CheckBoxCheckUpdate(), !d.CheckBoxCheckUpdate()->GetValue());
        // Answers in place of the directory dialog, so it must be set before the log path button
        // is pressed; true means that a directory was chosen.
        d.SetDirChooser([](wxWindow*, const wxString&, const wxString&, wxString& chosen) {
            chosen = "/srv/logs";
            return true;
        });
        // Ends ticked whatever the toggle above made of it, which is why the OK test expects true
        // here and a negated value for the other check boxes.
        Toggle(d.CheckBoxLogToFile(), true);
        Toggle(d.CheckBoxUseDefaultPath(), !d.CheckBoxUseDefaultPath()->GetValue());
        Press(d.ButtonLogPath());
        // The pickers act on the entry selected at the moment, so each selection comes before its
        // colour. Moving on to the URL entry also shows that the path colour survives a change of
        // selection.
        Select(d.ChoiceEntries(), ENV_KIND_PATH);
        Pick(d.ColourPickerBack(), wxColour(1, 2, 3));
        Select(d.ChoiceEntries(), ENV_KIND_URL);
        Pick(d.ColourPickerText(), wxColour(9, 8, 7));
    }

    std::unique_ptr<envtest::ScopedFixedHive> hive;
};

TEST_F(OptionsSequence, SetupAndThePreferencesToolOpenTheDialogOnACopy)
{
    for (const int id : {static_cast<int>(ID_MENU_SETUP), static_cast<int>(wxID_SETUP)}) {
        // Set from inside the dialog; without it the test would pass if the command opened
        // nothing, as none of the checks below would run.
        bool shown = false;
        RunOptions(
            id,
            [&](MyEnvOptionsDialog& d) {
                shown = true;
                EXPECT_TRUE(d.IsModal());
                EXPECT_EQ(d.GetTitle(), "Options");
                EXPECT_EQ(d.GetParent(), frame());
                EXPECT_TRUE(ChangedRows(g_iniPrefs, d.Prefs()).empty());
                // The controls were loaded from the copy when it was shown.
                EXPECT_EQ(d.SliderVerbosity()->GetValue(), PrefLong(g_iniPrefs, IE_LOG_VERBOSITY));
                // The default log directory is named after the program.
                Toggle(d.CheckBoxUseDefaultPath(), true);
                EXPECT_EQ(d.TextCtrlLogPath()->GetValue(), home.DataDir());
            },
            wxID_CANCEL);
        EXPECT_TRUE(shown) << id;
    }
}

TEST_F(OptionsSequence, CancelKeepsEveryPreferenceButStoresSizeAndPageAndReloads)
{
    const IniPrefs before = g_iniPrefs;
    const wxColour pathBack = ColourFromPref(PrefLong(before, IE_COLOR_PATH_BACK));
    ASSERT_NE(UserRow("DIR"), nullptr);
    hive->User({RegValue::Text("DIR", home.Root()), RegValue::Text("ADDED", "after start")});
    // The grid does not follow the hive by itself, so when ADDED turns up later it can only come
    // from the reload after the dialog.
    ASSERT_EQ(UserRow("ADDED"), nullptr);

    wxSize shownSize;
    RunOptions(
        ID_MENU_SETUP,
        [&](MyEnvOptionsDialog& d) {
            ChangeEverything(d);
            d.NotebookOptions()->SetSelection(2);
            d.SetSize(d.GetSize() + wxSize(60, 40));
            // Lets the resize be handled first, so that the size read next is the one the dialog
            // really got.
            guitest::PumpPending();
            shownSize = d.GetSize();
        },
        wxID_CANCEL);

    // The comparison depends on order, so the rows are listed as ChangedRows reports them. Exactly
    // these three: a fourth would be a change that Cancel let through.
    EXPECT_EQ(
        ChangedRows(before, g_iniPrefs),
        (std::vector<int>{IE_OPT_DLG_HEIGHT.row, IE_OPT_DLG_WIDTH.row, IE_OPT_DLG_LAST_PAGE.row}));
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_OPT_DLG_WIDTH), shownSize.x);
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_OPT_DLG_HEIGHT), shownSize.y);
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_OPT_DLG_LAST_PAGE), 2);
    EXPECT_NE(UserRow("ADDED"), nullptr) << "the grid was not reloaded";
    ASSERT_NE(UserRow("DIR"), nullptr);
    // Still the colour from before the dialog, not the 1, 2, 3 picked in it.
    EXPECT_EQ(UserRow("DIR")->GetCell(1).GetBgCol(), pathBack);
}

TEST_F(OptionsSequence, OkKeepsTheControlsAndColoursAndTheGridShowsThem)
{
    const IniPrefs before = g_iniPrefs;
    RunOptions(ID_MENU_SETUP, ChangeEverything, wxID_OK);

    EXPECT_EQ(PrefBool(g_iniPrefs, IE_TOOLTIPS_SHOW), !PrefBool(before, IE_TOOLTIPS_SHOW));
    EXPECT_EQ(PrefBool(g_iniPrefs, IE_TIP_OF_DAY_SHOW), !PrefBool(before, IE_TIP_OF_DAY_SHOW));
    EXPECT_TRUE(PrefBool(g_iniPrefs, IE_LOG_FILE_WANTED));
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_LOG_VERBOSITY), 1);
    EXPECT_EQ(PrefBool(g_iniPrefs, IE_CHECK4UPDATE_WANTED),
              !PrefBool(before, IE_CHECK4UPDATE_WANTED));
    EXPECT_EQ(PrefString(g_iniPrefs, IE_LOG_DIR_PATH), "/srv/logs");
    EXPECT_EQ(PrefBool(g_iniPrefs, IE_LOG_DIR_USE_DEFAULT),
              !PrefBool(before, IE_LOG_DIR_USE_DEFAULT));
    // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121.
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_COLOR_PATH_BACK), 197121);
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_COLOR_URL_TEXT), PrefFromRgb(9, 8, 7));
    // Nothing without a control changed; the dialog's size and page are told apart above.
    std::vector<int> changed = ChangedRows(before, g_iniPrefs);
    // The three rows of the dialog itself are dropped because OK stores them too, whether or not
    // they differ from before.
    changed.erase(std::remove_if(changed.begin(), changed.end(),
                                 [](int row) {
                                     return row == IE_OPT_DLG_HEIGHT.row ||
                                            row == IE_OPT_DLG_WIDTH.row ||
                                            row == IE_OPT_DLG_LAST_PAGE.row;
                                 }),
                  changed.end());
    EXPECT_EQ(changed,
              (std::vector<int>{IE_LOG_FILE_WANTED.row, IE_LOG_VERBOSITY.row, IE_LOG_DIR_PATH.row,
                                IE_LOG_DIR_USE_DEFAULT.row, IE_CHECK4UPDATE_WANTED.row,
                                IE_TOOLTIPS_SHOW.row, IE_TIP_OF_DAY_SHOW.row,
                                IE_COLOR_PATH_BACK.row, IE_COLOR_URL_TEXT.row}));
    ASSERT_NE(UserRow("DIR"), nullptr);
    EXPECT_EQ(UserRow("DIR")->GetCell(1).GetBgCol(), wxColour(1, 2, 3));
}

TEST_F(OptionsSequence, StoredPageAndSizeOutOfRangeOpenUsableAndAreStoredSane)
{
    wxSize fitted;
    {
        // Never shown, only built to measure the size that fits the content; it is destroyed
        // before the first case opens a dialog.
        MyEnvOptionsDialog probe(frame(), frame()->Context(), nullptr);
        fitted = probe.GetSize();
    }
    const wxRect display = wxDisplay(frame()).GetClientArea();
    const wxSize roomy = fitted + wxSize(50, 30);
    // The last case expects its size back unchanged, which can hold only if the display has room
    // for it.
    ASSERT_LE(roomy.x, display.width);
    ASSERT_LE(roomy.y, display.height);

    // Page and size are corrected independently: page 2 with size 1x1 keeps its page and grows to
    // the fitted size. Page 3 is accepted and page 4 falls back to 0, which marks the upper limit.
    const struct {
        int32_t page, w, h;
        int wantPage;
        wxSize wantSize; // wxDefaultSize: fitted at least, the display at most
    } cases[] = {
        {-1, 0, 0, 0, fitted},
        {4, -300, -200, 0, fitted},
        {99, 99999, 99999, 0, wxDefaultSize},
        {2, 1, 1, 2, fitted},
        {400, 250, 0, 0, fitted}, // the stored defaults are smaller than the content
        {3, roomy.x, roomy.y, 3, roomy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " size " << c.w << "x" << c.h);
        SetPrefLong(g_iniPrefs, IE_OPT_DLG_LAST_PAGE, c.page);
        SetPrefLong(g_iniPrefs, IE_OPT_DLG_WIDTH, c.w);
        SetPrefLong(g_iniPrefs, IE_OPT_DLG_HEIGHT, c.h);
        // No case expects -1, so a dialog that never opened fails the check.
        int page = -1;
        wxSize size;
        RunOptions(
            ID_MENU_SETUP,
            [&](MyEnvOptionsDialog& d) {
                page = d.NotebookOptions()->GetSelection();
                size = d.GetSize();
            },
            wxID_CANCEL);
        EXPECT_EQ(page, c.wantPage);
        if (c.wantSize != wxDefaultSize) {
            EXPECT_EQ(size, c.wantSize);
        } else {
            // For an oversized request only the limits are checked, not an exact size.
            EXPECT_GE(size.x, fitted.x);
            EXPECT_GE(size.y, fitted.y);
            EXPECT_LE(size.x, display.width);
            EXPECT_LE(size.y, display.height);
        }
        // Cancel stores what was shown, not what was read: a stored page 4 opens at 0 and is 0
        // afterwards.
        EXPECT_EQ(PrefLong(g_iniPrefs, IE_OPT_DLG_LAST_PAGE), c.wantPage);
        EXPECT_EQ(PrefLong(g_iniPrefs, IE_OPT_DLG_WIDTH), size.x);
        EXPECT_EQ(PrefLong(g_iniPrefs, IE_OPT_DLG_HEIGHT), size.y);
    }
}

TEST_F(OptionsSequence, CheckNowAsksTheUpdateServerWhileTheDialogStaysOpen)
{
    // DefaultOptions returns a reference to shared settings, so a copy is kept and put back at the
    // end. In between, the loopback address bypasses any proxy and a request gives up after five
    // seconds.
    const HttpGetRequest::Options savedOptions = HttpGetRequest::DefaultOptions();
    HttpGetRequest::DefaultOptions().noProxy = "127.0.0.1";
    HttpGetRequest::DefaultOptions().totalTimeoutMs = 5000;
    // The server reports the program's own version, which leads to the "latest version" message.
    updtest::LoopbackServer server(updtest::LoopbackServer::Serve(
        "200 OK",
        wxString::Format("Latest Version: %d.%d.%d<br>", g_verMajor, g_verMinor, g_verBuild)
            .ToStdString()));
    wxSetEnv("MORLA_UPDATE_URL", server.Url("/MorlaVer/Morlaversion.php"));

    bool openMeanwhile = false;
    bool stillShown = false;
    RunOptions(
        ID_MENU_SETUP,
        [&](MyEnvOptionsDialog& d) {
            // Registered before the button is pressed, so that the update message finds its
            // expectation waiting.
            guitest::ExpectDialog(wxID_OK, [&](wxDialog*, const guitest::SeenDialog& seen) {
                EXPECT_EQ(seen.message, "You have the latest version!");
                openMeanwhile = d.IsShown();
            });
            Press(d.ButtonCheckNow());
            stillShown = d.IsShown();
        },
        wxID_CANCEL);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(openMeanwhile);
    EXPECT_TRUE(stillShown);
    // Nothing left pending means the message did appear and the checks in its handler ran.
    EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u);

    // Environment variables belong to the whole process and would reach later tests.
    wxUnsetEnv("MORLA_UPDATE_URL");
    HttpGetRequest::DefaultOptions() = savedOptions;
}

TEST_F(OptionsSequence, TooltipsAreSwitchedAsChosenAsSoonAsOkIsPressed)
{
    // Each case starts from the state the one before left; Cancel leaves the chosen state.
    const struct {
        bool chosen;
        int closeWith;
        bool enabled;
    } cases[] = {
        {false, wxID_OK, false},
        {true, wxID_CANCEL, false},
        {true, wxID_OK, true},
        {false, wxID_CANCEL, true},
    };
    // The first case switches tooltips off, which proves something only if they are on now.
    ASSERT_TRUE(PrefBool(g_iniPrefs, IE_TOOLTIPS_SHOW));
    ASSERT_TRUE(guitest::GtkTooltipsEnabled());
    // Starting from on: OK with false gives off, Cancel with true stays off, OK with true gives
    // on, Cancel with false stays on. The toolkit's state and the stored preference must agree
    // after each step.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "chosen " << c.chosen << " closed with " << c.closeWith);
        RunOptions(
            ID_MENU_SETUP, [&](MyEnvOptionsDialog& d) { Toggle(d.CheckBoxTooltips(), c.chosen); },
            c.closeWith);
        EXPECT_EQ(guitest::GtkTooltipsEnabled(), c.enabled);
        EXPECT_EQ(PrefBool(g_iniPrefs, IE_TOOLTIPS_SHOW), c.enabled);
    }
}

} // namespace
