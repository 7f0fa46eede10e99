// The main window's commands, their enabled states and the pane layouts.
#include "GuiTestSupport.h"
#include "StartupFixture.h"
#include "gui/grid/EnvGridView.h"

#include <wx/clipbrd.h>
#include <wx/propgrid/manager.h>

#include <wx/textctrl.h>

namespace {

// Sends menu, update and idle events straight to the running main window and checks what follows
// in the grid, the log pane, the preferences and the ini file. Each test starts from a window that
// SetUp has opened. Command and UiState build the events by hand and have them processed before
// returning, so results can be read at once; changes the window system has to carry out need the
// guitest pump calls first. The log pane's visibility and the preference that it is wanted are
// separate states, and several tests make them differ on purpose.
class FrameBehaviour : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use frame()
        // without checking it.
        ASSERT_TRUE(Start());
    }

    bool Command(int id, bool checked = false)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame());
        event.SetInt(checked ? 1 : 0);
        // True means that some handler took the event and did not skip it; most tests ignore this
        // and look at the effects instead.
        return frame()->ProcessWindowEvent(event);
    }

    // The state the update handlers give an item: (enabled, checked).
    std::pair<bool, bool> UiState(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame());
        frame()->ProcessWindowEvent(event);
        // An item that no handler touched counts as enabled and unticked, {true, false}, which is
        // how a menu item behaves by default.
        return {!event.GetSetEnabled() || event.GetEnabled(),
                event.GetSetChecked() && event.GetChecked()};
    }

    // This is a reference into the manager's own data: changes made through it reach the screen
    // only with the next Update().
    wxAuiPaneInfo& LogPane() { return frame()->AuiManager()->GetPane("logPanel"); }
    static bool LogWanted() { return PrefBool(g_iniPrefs, IE_LOG_WINDOW_WANTED); }
    static void SetLogWanted(bool wanted) { SetPrefBool(g_iniPrefs, IE_LOG_WINDOW_WANTED, wanted); }
};

TEST_F(FrameBehaviour, ToolAndMenuStatesFollowTheRules)
{
    // Find, Save and Which command work on the variables shown, which start-up has loaded.
    EXPECT_TRUE(frame()->EnvView().IsFilled());
    EXPECT_TRUE(UiState(ID_TOOL_FIND).first);
    EXPECT_TRUE(UiState(ID_TOOL_SAVE).first);
    EXPECT_TRUE(UiState(ID_MENU_WHICH_COMMAND).first);
    // The Help tool and item follow the availability of help alone.
    frame()->SetHelpAvailable(false);
    EXPECT_FALSE(UiState(wxID_HELP).first);
    frame()->SetHelpAvailable(true);
    EXPECT_TRUE(UiState(wxID_HELP).first);

    // Only the preference changes here, the pane is neither shown nor hidden, so both items must
    // take their state from the preference.
    SetLogWanted(true);
    EXPECT_TRUE(UiState(ID_MENU_LOG_CLEAR).first);
    EXPECT_TRUE(UiState(ID_MENU_LOG_SHOW).second);
    SetLogWanted(false);
    EXPECT_FALSE(UiState(ID_MENU_LOG_CLEAR).first);
    EXPECT_FALSE(UiState(ID_MENU_LOG_SHOW).second);
}

TEST_F(FrameBehaviour, CrashReachesNoHandler)
{
    const wxString title = frame()->GetTitle();
    EXPECT_FALSE(Command(ID_MENU_CRASH));
    EXPECT_EQ(frame()->GetTitle(), title);
    EXPECT_TRUE(frame()->IsShown());
}

TEST_F(FrameBehaviour, ReloadFromTheMenuAndTheToolRebuildsTheGrid)
{
    // The cast gives both list elements the type int, which the braced list needs for its type to
    // be deduced.
    for (const int id : {static_cast<int>(ID_MENU_RELOAD), frame()->GetReloadToolId()}) {
        SCOPED_TRACE(id);
        // Emptied first, so that the page and rows found afterwards can only come from the
        // command.
        frame()->GridManager()->Clear();
        ASSERT_EQ(frame()->GridManager()->GetPageCount(), 0u);
        Command(id);
        EXPECT_EQ(frame()->GridManager()->GetPageCount(), 1u);
        EXPECT_NE(frame()->GridManager()->GetGrid()->GetRoot()->GetChildCount(), 0u);
    }
}

TEST_F(FrameBehaviour, IdleCountStopsAtTen)
{
    for (int i = 0; i < 25; ++i) {
        wxIdleEvent idle;
        frame()->ProcessWindowEvent(idle);
    }
    EXPECT_EQ(frame()->IdleCount(), 10);
}

TEST_F(FrameBehaviour, RestoreWithNothingSavedChangesNothing)
{
    const wxString before = frame()->AuiManager()->SavePerspective();
    Command(ID_TOOL_RESTORE_PERSPECTIVE);
    EXPECT_EQ(frame()->AuiManager()->SavePerspective(), before);
}

TEST_F(FrameBehaviour, SaveThenRestoreBringsTheSavedLayoutBack)
{
    Command(ID_TOOL_SAVE_PERSPECTIVE);
    const wxString saved = PrefString(g_iniPrefs, IE_PERSPECTIVE_SAVED);
    EXPECT_EQ(saved, frame()->AuiManager()->SavePerspective());

    // The layout has to differ from the saved one, or a Restore that did nothing would pass.
    LogPane().Hide();
    frame()->AuiManager()->Update();
    Command(ID_TOOL_RESTORE_PERSPECTIVE);
    EXPECT_TRUE(LogPane().IsShown());
    EXPECT_EQ(frame()->AuiManager()->SavePerspective(), saved);
}

TEST_F(FrameBehaviour, ResetBringsTheBuiltLayoutBackAfterASavedOneWasLoaded)
{
    // A run that ends with the log pane hidden saves that layout; the next run starts with it.
    LogPane().Hide();
    frame()->AuiManager()->Update();
    Exit();
    ASSERT_TRUE(Start());
    // Guards the premise: if the pane were visible already, the check after Reset would prove
    // nothing.
    ASSERT_FALSE(LogPane().IsShown());
    SetLogWanted(true);

    Command(ID_TOOL_RESET_LAYOUT);
    EXPECT_TRUE(LogPane().IsShown());
    EXPECT_EQ(frame()->AuiManager()->SavePerspective(), frame()->DefaultPerspective());
    // The layout tools never touch the log pane preference.
    EXPECT_TRUE(LogWanted());
    SetLogWanted(false);
    // Reset has left the stored layout alone, so this loads the one written at the end of the
    // first run, with the pane hidden.
    Command(ID_TOOL_RESTORE_PERSPECTIVE);
    EXPECT_FALSE(LogPane().IsShown());
    EXPECT_FALSE(LogWanted());
}

TEST_F(FrameBehaviour, RestoringADamagedLayoutKeepsTheGridVisible)
{
    // This text has the layout header but names no pane. Loading it as it stands would hide every
    // pane, the grid's included.
    SetPrefString(g_iniPrefs, IE_PERSPECTIVE_SAVED, "layout2|");
    const wxString before = frame()->AuiManager()->SavePerspective();
    Command(ID_TOOL_RESTORE_PERSPECTIVE);
    EXPECT_TRUE(frame()->AuiManager()->GetPane("Main").IsShown());
    EXPECT_EQ(frame()->AuiManager()->SavePerspective(), before);
}

TEST_F(FrameBehaviour, HidingAndShowingTheLogPaneKeepsItsPlace)
{
    // Move the pane somewhere of the user's choosing first.
    LogPane().Right().BestSize(wxSize(180, 100));
    frame()->AuiManager()->Update();
    // Taken after Update(), so the text describes the settled pane. It holds the visibility flag
    // as well as the position and sizes, so equality at the end covers all of them.
    const wxString placed = frame()->AuiManager()->SavePaneInfo(LogPane());

    Command(ID_MENU_LOG_SHOW, false);
    EXPECT_FALSE(LogPane().IsShown());
    EXPECT_FALSE(LogWanted());

    Command(ID_MENU_LOG_SHOW, true);
    EXPECT_TRUE(LogPane().IsShown());
    EXPECT_TRUE(LogWanted());
    EXPECT_EQ(LogPane().dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_EQ(frame()->AuiManager()->SavePaneInfo(LogPane()), placed);
}

TEST_F(FrameBehaviour, UntickingWhileAlreadyHiddenChangesNothing)
{
    // The pane is hidden behind the command's back, so the preference still says wanted. Unticking
    // then has no visible pane to hide and must not write the preference or keep a place for the
    // pane.
    LogPane().Hide();
    frame()->AuiManager()->Update();
    SetLogWanted(true);
    Command(ID_MENU_LOG_SHOW, false);
    EXPECT_TRUE(LogWanted());
    EXPECT_FALSE(LogPane().IsShown());
    EXPECT_TRUE(frame()->LogPaneInfo().empty());
}

TEST_F(FrameBehaviour, TheLogPaneShowsMessagesAndClearEmptiesIt)
{
    wxLogMessage("a message for the pane");
    // Delivers whatever the active log target still holds back before the pane is read.
    wxLog::FlushActive();
    EXPECT_TRUE(frame()->LogText()->GetValue().Contains("a message for the pane"));
    Command(ID_MENU_LOG_CLEAR);
    EXPECT_TRUE(frame()->LogText()->GetValue().empty());
}

TEST_F(FrameBehaviour, ExitFromTheMenuEndsTheWindow)
{
    Exit();
    EXPECT_TRUE(wxTopLevelWindows.empty());
    EXPECT_TRUE(Ini()->Read("/Perspective/Saved", "").StartsWith("layout2|"));
}

} // namespace

namespace {

TEST_F(FrameBehaviour, ClosingWithTheCloseBoxStoresGeometryToo)
{
    frame()->SetSize(25, 35, 610, 410);
    guitest::PumpPending();
    // The window manager may adjust the size and position asked for, so the stored values are
    // compared with what the window really got.
    const wxRect rect = frame()->GetRect();
    // The toolkit's own close handling, as the title-bar button triggers it.
    frame()->Close();
    // Close() only schedules the frame's destruction; the event loop has to run until the window
    // is gone.
    ASSERT_TRUE(guitest::PumpUntil([] { return wxTopLevelWindows.empty(); }));
    // The frame no longer exists, so the pointer is cleared before OnExit runs. This test ends the
    // run by hand in place of Exit(), hence the started flag is reset too.
    wxGetApp().m_frame = nullptr;
    wxGetApp().OnExit();
    started = false;
    ResetLogging();
    EXPECT_EQ(Ini()->ReadLong("/MainFrame/w", 0), rect.width);
    // The fallback is -1 because 0 is a possible x; a missing key then still fails.
    EXPECT_EQ(Ini()->ReadLong("/MainFrame/x", -1), rect.x);
    EXPECT_TRUE(Ini()->Read("/Perspective/Saved", "").StartsWith("layout2|"));
}

} // namespace

namespace {

TEST_F(FrameBehaviour, CtrlCInTheLogPaneCopiesTheSelectionAndKeepsTheLog)
{
    wxTextCtrl* log = frame()->LogText();
    log->ChangeValue("first line\nsecond line\n");
    // The end position is exclusive: 0 to 5 selects the five letters of "first".
    log->SetSelection(0, 5);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'C';
    key.m_controlDown = true;
    key.SetEventObject(log);
    // A hand-made event never reaches the native control, so true means that a handler of the
    // program's or the toolkit's did the copying.
    EXPECT_TRUE(log->GetEventHandler()->ProcessEvent(key));
    EXPECT_EQ(log->GetValue(), "first line\nsecond line\n");
    wxClipboardLocker locker;
    ASSERT_TRUE(!!locker);
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    EXPECT_EQ(data.GetText(), "first");
}

// At the smallest size the window allows, the grid still shows its eight rows: the log pane,
// which the user had made taller, and the description box have given way. With room again the
// log pane comes back to the user's height, which the layout saved keeps all along.
TEST_F(FrameBehaviour, TheGridKeepsEightRowsAtTheMinimumSize)
{
    PaneManager* panes = frame()->AuiManager();
    wxPropertyGrid* grid = frame()->GridManager()->GetGrid();
    // Integer division drops a row that is cut off: 170 pixels with rows of 20 count as 8.
    auto rowsShown = [&] { return grid->GetClientSize().y / grid->GetRowHeight(); };
    auto resize = [&](const wxSize& size) {
        frame()->SetClientSize(size);
        // The window system may apply the size later; the further 300 ms let the layout that
        // follows settle.
        guitest::PumpUntil([&] { return frame()->GetClientSize() == size; });
        guitest::PumpPending(std::chrono::milliseconds(300));
    };
    resize(wxSize(800, 700));
    ASSERT_TRUE(LogPane().IsShown());
    // The user drags the log pane taller.
    const int tall = panes->DockMinSize(LogPane()) + 150;
    // The height is 150 pixels above the dock's minimum, which is the room the pane can give up
    // when the window shrinks.
    ASSERT_TRUE(panes->SetDockSize(LogPane(), tall));
    panes->Update();
    frame()->UpdateMinimumSize();
    resize(wxSize(800, 700));
    ASSERT_EQ(panes->DockSize(LogPane()), tall);
    ASSERT_GE(rowsShown(), EnvGridView::kMinimumRows);

    const wxSize least = frame()->GetMinClientSize();
    ASSERT_GT(least.y, 0);
    // The minimum must lie below the 700 used so far, or the next resize would not squeeze
    // anything.
    ASSERT_LT(least.y, 700);
    resize(wxSize(800, least.y));
    EXPECT_GE(rowsShown(), EnvGridView::kMinimumRows)
        << "client " << frame()->GetClientSize().y << ", box "
        << frame()->GridManager()->GetDescBoxHeight();
    EXPECT_EQ(panes->DockSize(LogPane()), panes->DockMinSize(LogPane()));
    EXPECT_GE(LogPane().window->GetSize().y, frame()->LogPaneMinSize().y);
    // In the layout text 3 is the bottom dock, followed by layer 0 and row 0. The entry must carry
    // the user's height although the dock is at its minimum just now.
    EXPECT_NE(frame()->LayoutToSave().Find(wxString::Format("dock_size(3,0,0)=%d|", tall)),
              wxNOT_FOUND)
        << frame()->LayoutToSave();
    // Asked for less, the window stays at its minimum.
    frame()->SetClientSize(wxSize(420, 100));
    // The resize helper is not used for this request, since it would wait for a size the window is
    // meant to refuse.
    guitest::PumpPending(std::chrono::milliseconds(300));
    EXPECT_GE(frame()->GetClientSize().y, least.y);

    resize(wxSize(800, 700));
    EXPECT_EQ(panes->DockSize(LogPane()), tall);
    EXPECT_GE(rowsShown(), EnvGridView::kMinimumRows);
}

} // namespace
