// Finding things in the window: the filter above the grid, Sort by name, lists that stay
// collapsed, "Copy as export command", what a PATH entry provides, the "Which command" dialog
// and Save report.
#include "GridViewFixture.h"
#include "GuiTestSupport.h"
#include "StartupFixture.h"
#include "core/prefs/MorlaConfig.h"
#include "core/report/SilentMode.h"
#include "core/viewrules/CollapsedLists.h"
#include "gui/dialogs/whereset/WhereSetDlg.h"
#include "gui/dialogs/which/WhichCommandDlg.h"
#include "gui/frame/MorlaFrame.h"
#include "gui/grid/EnvGridView.h"
#include "support/EnvTestSupport.h"
#include "support/ShowSession.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/propgrid/manager.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using envtest::ScopedFixedHive;
using envtest::TempDir;

// Gives the clipboard's text, or a marker in angle brackets when it cannot be opened or holds no
// text, so a failed comparison shows which step went wrong.
wxString Clipboard()
{
    // The locker opens the clipboard and closes it again when it goes out of scope, so every
    // return below leaves it free for the next copy.
    wxClipboardLocker locker;
    if (!locker)
        return "<clipboard not open>";
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return "<no text>";
    return data.GetText();
}

void Program(const std::string& path)
{
    // The content is only a shebang line, as nothing runs these files. The mode set next gives
    // them the execute bits that tell a command from a plain file.
    testsupport::WriteFile(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
}

// The labels of the variable and entry rows a user can see, in grid order; entries indented.
std::vector<std::string> ShownRows(wxPropertyGridManager* mgr, const EnvGridView& view)
{
    std::vector<std::string> rows;
    wxPropertyGrid* grid = mgr->GetGrid();
    // Visible here means neither hidden nor inside a collapsed parent. It has nothing to do with
    // the scroll position, so the size of the window does not change the result.
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it) {
        const EnvGridView::RowTarget* target = view.TargetOf(*it);
        // Rows that stand for no variable or entry have no target and are left out, so the
        // expected lists hold no section headings.
        if (target)
            rows.push_back((target->entry ? "  " : "") + (*it)->GetLabel().ToStdString());
    }
    return rows;
}

// The tests share one set of five variables: four in the User section and LANG in the System
// section. PATH has three entries and MANPATH two, and the expected counts and row lists follow
// from that.
class FindInGrid : public GridViewFixture {
protected:
    FindInGrid() : GridViewFixture("find", wxSize(700, 700)) {}
    void SetUp() override
    {
        // Nothing is shown yet when SetUp ends. Each test calls Fill itself, so it can first
        // change the hive, the collapsed lists or the callbacks.
        GridViewFixture::SetUp();
        m_options.userId = wxString("tester");
        m_options.rules = PATH_RULES_POSIX;
        m_hive.User({RegValue::Text("JAVA_HOME", "/usr/lib/jvm/java-17"),
                     RegValue::Text("PATH", "/home/me/bin:/opt/Java/bin:/usr/bin"),
                     RegValue::Text("EDITOR", "vim"),
                     RegValue::Text("MANPATH", "/usr/share/man:/usr/local/man")});
        m_hive.System({RegValue::Text("LANG", "C.UTF-8")});
    }

    // Calling it again acts as a reload of the same view. The assertion leaves only this helper
    // when it fails; the test that called it goes on.
    void Fill() { ASSERT_NE(testsupport::ShowSession(*m_view, m_prefs, m_options), nullptr); }
    std::vector<std::string> Shown() const { return ShownRows(m_mgr, *m_view); }
    // Looks in the User section, which is what false stands for. Without an entry it gives the
    // variable's own row; entries count from 0, so Row("PATH", 2) is /usr/bin.
    wxPGProperty* Row(const char* name, std::optional<size_t> entry = std::nullopt) const
    {
        return m_view->FindRow(false, name, entry);
    }
    // The event the grid sends when the user folds or opens a row.
    void UserFolds(wxPGProperty* row, bool collapse)
    {
        // The row changes state before the event goes out, so a handler that asks the grid sees
        // the same state the event reports.
        if (collapse)
            m_mgr->Collapse(row);
        else
            m_mgr->Expand(row);
        wxPropertyGridEvent event(collapse ? wxEVT_PG_ITEM_COLLAPSED : wxEVT_PG_ITEM_EXPANDED,
                                  m_mgr->GetId());
        event.SetProperty(row);
        event.SetEventObject(m_mgr->GetGrid());
        // ProcessEvent runs the handlers before it returns, so a test can check the outcome on its
        // next line without pumping events.
        m_mgr->GetGrid()->GetEventHandler()->ProcessEvent(event);
    }

    ScopedFixedHive m_hive{PATH_RULES_POSIX};
};

TEST_F(FindInGrid, TheFilterNarrowsTheRowsAndLeavingItRestoresThem)
{
    CollapsedLists collapsed;
    // Set before Fill, so PATH is closed from the first showing: the list below has no PATH
    // entries but does have those of MANPATH.
    collapsed.Set(false, "PATH", true);
    m_view->SetCollapsedLists(collapsed);
    Fill();
    const std::vector<std::string> all = {
        "JAVA_HOME", "PATH", "EDITOR", "MANPATH", "  /usr/share/man", "  /usr/local/man", "LANG"};
    EXPECT_EQ(Shown(), all);
    EXPECT_EQ(m_view->StatusText(), m_view->Summary());

    // The closed PATH opens for its matching entry, which is all it keeps.
    m_view->ApplyFilter("JAVA");
    // JAVA_HOME matches by its name and PATH by the entry /opt/Java/bin, so upper and lower case
    // count as equal. The two PATH entries without the text are hidden.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"JAVA_HOME", "PATH", "  /opt/Java/bin"}));
    // The count is of variables, not rows: three rows are shown, but the entry belongs to PATH,
    // which is counted once.
    EXPECT_EQ(m_view->StatusText(), "2 of 5 variables match");

    m_view->ApplyFilter("man");
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"MANPATH", "  /usr/share/man", "  /usr/local/man"}));
    m_view->ApplyFilter("no such text");
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(m_view->StatusText(), "0 of 5 variables match");

    // Every row again, and PATH closed again as the user left it.
    m_view->ApplyFilter("");
    // The filter had opened PATH for its match. Comparing with the same list as at the start shows
    // that this did not overwrite the folding set before.
    EXPECT_EQ(Shown(), all);
    EXPECT_EQ(m_view->StatusText(), m_view->Summary());
}

TEST_F(FindInGrid, TheFilterSurvivesAReloadAndUpDownWalkTheRowsLeft)
{
    Fill();
    m_view->ApplyFilter("bin");
    // The second Fill loads everything again while the filter is set. Both the text and its effect
    // on the new rows must survive.
    Fill();
    EXPECT_EQ(m_view->FilterText(), "bin");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"PATH", "  /home/me/bin", "  /opt/Java/bin",
                                                 "  /usr/bin"}));
    // One match takes the singular verb. All three PATH entries contain "bin", and still only one
    // variable is counted.
    EXPECT_EQ(m_view->StatusText(), "1 of 5 variables matches");

    const auto selected = [&] {
        const wxPGProperty* p = m_mgr->GetSelection();
        return p ? p->GetLabel().ToStdString() : std::string("<none>");
    };
    // With nothing selected, a step down lands on the first shown row. The steps then go through
    // PATH, /home/me/bin, /opt/Java/bin and /usr/bin, so entry rows count as well as variable
    // rows.
    EXPECT_TRUE(m_view->SelectShownRow(1));
    EXPECT_EQ(selected(), "PATH");
    EXPECT_TRUE(m_view->SelectShownRow(1));
    EXPECT_TRUE(m_view->SelectShownRow(1));
    EXPECT_EQ(selected(), "/opt/Java/bin");
    EXPECT_TRUE(m_view->SelectShownRow(1));
    EXPECT_FALSE(m_view->SelectShownRow(1)); // the last row left
    // A step past the end returns false and leaves the selection on the last row; it does not wrap
    // round to PATH.
    EXPECT_EQ(selected(), "/usr/bin");
    EXPECT_TRUE(m_view->SelectShownRow(-1));
    EXPECT_EQ(selected(), "/opt/Java/bin");

    // A selection the filter takes away moves to the first row left.
    m_view->ApplyFilter("EDIT");
    // /opt/Java/bin was selected and does not match "EDIT", so the selection goes to EDITOR, the
    // one row that does.
    EXPECT_EQ(selected(), "EDITOR");
    // Leaving the filter keeps the selection where it is.
    m_view->ApplyFilter("");
    EXPECT_EQ(selected(), "EDITOR");
}

TEST_F(FindInGrid, SortByNameOrdersEachSectionAndKeepsTheSelection)
{
    Fill();
    // Selected before the order changes, so the check below shows that the selection follows the
    // variable and not its position: EDITOR moves from third variable to first.
    m_view->SelectRow(Row("EDITOR"));
    m_view->SetSortByName(true);
    // The flag is set first and Reshow then lays the rows out by it. The way back further down
    // uses a full Fill instead, so both paths are covered.
    m_view->Reshow(m_prefs);
    // Sorting stays within a section: LANG is last because it is in the System section, although
    // it would come before MANPATH by name. Entries keep their own order, since the order of a
    // search path has a meaning.
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "EDITOR", "JAVA_HOME", "MANPATH", "  /usr/share/man", "  /usr/local/man",
                           "PATH", "  /home/me/bin", "  /opt/Java/bin", "  /usr/bin", "LANG"}));
    ASSERT_NE(m_mgr->GetSelection(), nullptr);
    EXPECT_EQ(m_mgr->GetSelection()->GetLabel(), "EDITOR");
    // The rows still know what they stand for.
    EXPECT_EQ(m_view->TargetOf(Row("PATH", 2))->entry->text, "/usr/bin");

    m_view->SetSortByName(false);
    Fill();
    // Without sorting, the order is again that of the hive, where JAVA_HOME comes first.
    EXPECT_EQ(Shown().front(), "JAVA_HOME");
}

TEST_F(FindInGrid, TheUsersFoldingIsKeptAndReported)
{
    std::vector<wxString> reported;
    // Each report carries the whole set of collapsed lists, not just the change, so the last one
    // alone is enough to restore the state.
    m_view->SetOnFoldChanged(
        [&](const CollapsedLists& lists) { reported.push_back(lists.ToText()); });
    Fill();
    UserFolds(Row("PATH"), true);
    UserFolds(Row("MANPATH"), true);
    UserFolds(Row("MANPATH"), false);
    // After the second fold the text names MANPATH before PATH, although PATH was closed first, so
    // the text does not follow the order of folding. Opening MANPATH again takes only that name
    // out.
    EXPECT_EQ(reported,
              (std::vector<wxString>{"user:PATH", "user:MANPATH,user:PATH", "user:PATH"}));
    // The filter opens and closes lists on its own: that is not the user's folding.
    m_view->ApplyFilter("opt");
    m_view->ApplyFilter("");
    // Still the three reports from above. A fourth would mean that opening PATH for its match had
    // been taken for a choice of the user and would be remembered.
    EXPECT_EQ(reported.size(), 3u);

    // A reload builds the rows from the remembered folding: PATH closed, and MANPATH open because
    // its fold was undone.
    Fill();
    EXPECT_FALSE(Row("PATH")->IsExpanded());
    EXPECT_TRUE(Row("MANPATH")->IsExpanded());
}

TEST_F(FindInGrid, CopyAsExportCommandQuotesForTheShell)
{
    m_hive.User({RegValue::Text("QUOTED", "it's $HOME\n"), RegValue::Text("BAD-NAME", "x"),
                 RegValue::Text("PATH", "/usr/bin:/bin")});
    Fill();
    ASSERT_TRUE(m_view->CopyExportCommand(Row("QUOTED")));
    // The value is written in pieces: 'it', an escaped quote, 's $HOME' and $'\012'. Single quotes
    // keep $HOME from being expanded, and the octal escape keeps the newline from breaking the
    // command over two lines.
    EXPECT_EQ(Clipboard(), "export QUOTED='it'\\''s $HOME'$'\\012'");
    // On an entry row, the variable's whole value.
    ASSERT_TRUE(m_view->CopyExportCommand(Row("PATH", 1)));
    EXPECT_EQ(Clipboard(), "export PATH='/usr/bin:/bin'");
    // A hyphen is not allowed in a shell variable name, so there is no valid export command for
    // this row and the call reports false.
    EXPECT_FALSE(m_view->CopyExportCommand(Row("BAD-NAME")));

    // The two flags are checked differently: the export item is present in each menu and may be
    // disabled, while the "Which command" item is either there or missing altogether.
    struct Case {
        wxPGProperty* row;
        bool exportEnabled;
        bool which;
    } cases[] = {
        {Row("QUOTED"), true, false},
        {Row("BAD-NAME"), false, false},
        {Row("PATH"), true, true},
        {Row("PATH", 0), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row->GetLabel());
        // The caller owns the menu that CreateRowMenu returns, so it is freed at the end of each
        // round.
        std::unique_ptr<wxMenu> menu(m_view->CreateRowMenu(c.row));
        ASSERT_NE(menu->FindItem(EnvGridView::ID_ENV_COPY_EXPORT), nullptr);
        EXPECT_EQ(menu->IsEnabled(EnvGridView::ID_ENV_COPY_EXPORT), c.exportEnabled);
        // Only PATH and its entries offer the command lookup, as it searches PATH and has no
        // meaning for another variable.
        EXPECT_EQ(menu->FindItem(EnvGridView::ID_ENV_WHICH_COMMAND) != nullptr, c.which);
    }
}

TEST_F(FindInGrid, APathEntryTellsWhatItProvidesAndWhatAnEarlierOneShadows)
{
    TempDir tmp;
    const std::string first = tmp.MakeDir("first");
    const std::string second = tmp.MakeDir("second");
    Program(first + "/ls");
    Program(second + "/ls");
    Program(second + "/cat");
    // A plain file beside the two programs. The second entry must still say 2 commands, so this
    // one is not to be counted.
    tmp.MakeFile("second/notes.txt");
    m_hive.User({RegValue::Text("PATH", first + ":" + second)});
    Fill();
    // The first directory has only ls. The second has ls and cat, and its ls is hidden by the
    // first one, so 1 of 2 is shadowed. The pairs also cover singular and plural wording.
    for (const auto& [entry, line] :
         {std::make_pair(0, "Provides 1 command; 0 of them are shadowed by earlier entries"),
          std::make_pair(1, "Provides 2 commands; 1 of them is shadowed by an earlier entry")}) {
        SCOPED_TRACE(entry);
        EXPECT_NE(m_view->Describe(Row("PATH", entry)).Find(line), wxNOT_FOUND)
            << m_view->Describe(Row("PATH", entry));
    }
    // Another list says nothing of commands.
    m_hive.User({RegValue::Text("MANPATH", first + ":" + second)});
    Fill();
    EXPECT_EQ(m_view->Describe(m_view->FindRow(false, "MANPATH", 1)).Find("Provides"), wxNOT_FOUND);
}

// The dialog on a small PATH: a copy in ~/bin shadows the system's.
class WhichCommandDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = tmp.MakeDir("home");
        tmp.MakeDir("home/bin");
        usr = tmp.MakeDir("usr/bin");
        Program(home + "/bin/ls");
        Program(usr + "/ls");
        Program(usr + "/python");
        CommandSearchPlace place;
        // Three entries: one written with a tilde, an empty directory and the system's. The tilde
        // is left as it is, so finding ~/bin/ls depends on the home directory given below.
        place.searchPath = "~/bin:" + tmp.MakeDir("empty") + ":" + usr;
        place.home = home;
        dlg = new WhichCommandDlg(nullptr, place, "User");
    }
    void TearDown() override
    {
        // Destroy only schedules the deletion of a top-level window. Pumping the pending events
        // lets it happen before the next test makes its own dialog.
        dlg->Destroy();
        guitest::PumpPending();
    }
    wxString Cell(long row, int column) const
    {
        return dlg->PlacesList()->GetItemText(row, column);
    }

    TempDir tmp;
    std::string home, usr;
    WhichCommandDlg* dlg = nullptr;
};

TEST_F(WhichCommandDialog, ReturnLooksUpAndEveryEntrySaysWhatItHolds)
{
    EXPECT_EQ(dlg->GetTitle(), "Which command");
    EXPECT_EQ(dlg->SearchedText()->GetLabel(),
              "Searching PATH of the User section: 3 entries, in order.");
    dlg->NameText()->SetValue("ls");
    // Stands in for the Return key in the name field. As a command event it travels up from the
    // field to its parents, so it is handled wherever the dialog has bound it.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, dlg->NameText()->GetId());
    enter.SetEventObject(dlg->NameText());
    dlg->NameText()->GetEventHandler()->ProcessEvent(enter);

    ASSERT_TRUE(dlg->Answer());
    EXPECT_EQ(dlg->HeadlineText()->GetLabel(),
              "ls runs " + home + "/bin/ls; 1 more copy on PATH is shadowed by it.");
    // One row per entry, including the directory that holds nothing, so row numbers match
    // positions in PATH.
    ASSERT_EQ(dlg->PlacesList()->GetItemCount(), 3);
    // The row shows the expanded path and then the entry as written, so the user can find it again
    // in the variable.
    EXPECT_EQ(Cell(0, WhichCommandDlg::COLUMN_PATH), home + "/bin/ls (written ~/bin)");
    EXPECT_EQ(Cell(0, WhichCommandDlg::COLUMN_STATE), "runs");
    EXPECT_EQ(Cell(1, WhichCommandDlg::COLUMN_STATE), "not here");
    // The text counts entries from 1 while rows count from 0: entry 1 is row 0, the copy in ~/bin.
    EXPECT_EQ(Cell(2, WhichCommandDlg::COLUMN_STATE), "shadowed by entry 1");
    EXPECT_EQ(dlg->PlacesList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
    EXPECT_FALSE(dlg->SuggestionsList()->IsShown());
}

TEST_F(WhichCommandDialog, ATypoGetsCloseNamesThatCanBeLookedUpInTurn)
{
    // Two letters swapped: near enough to python to be suggested, while ls is not, so exactly one
    // name is expected.
    dlg->LookUp("pyhton");
    EXPECT_EQ(dlg->HeadlineText()->GetLabel(),
              "pyhton: not found in any of the 3 directories of PATH");
    ASSERT_TRUE(dlg->SuggestionsList()->IsShown());
    ASSERT_EQ(dlg->SuggestionsList()->GetCount(), 1u);
    EXPECT_TRUE(dlg->SuggestionsList()->GetString(0).StartsWith("python"));

    // Return (or a double click) on a suggestion looks it up.
    dlg->SuggestionsList()->SetSelection(0);
    wxCommandEvent chosen(wxEVT_LISTBOX_DCLICK, dlg->SuggestionsList()->GetId());
    // A hand-made event does not carry the index by itself, so it is set here to agree with the
    // selection made above.
    chosen.SetInt(0);
    chosen.SetEventObject(dlg->SuggestionsList());
    dlg->SuggestionsList()->GetEventHandler()->ProcessEvent(chosen);
    ASSERT_TRUE(dlg->Answer());
    EXPECT_EQ(dlg->Answer()->name, "python");
    EXPECT_TRUE(dlg->Answer()->Found());
    EXPECT_EQ(dlg->NameText()->GetValue(), "python");
    // Once the name is found, the suggestions of the failed lookup must go away again.
    EXPECT_FALSE(dlg->SuggestionsList()->IsShown());

    // From the keyboard: Tab reaches the close names before the list of entries (the toolkit
    // goes through the children in their order), and Return there looks the selected one up
    // instead of pressing Look up.
    const wxWindowList& children = dlg->GetChildren();
    EXPECT_LT(children.IndexOf(dlg->SuggestionsList()), children.IndexOf(dlg->PlacesList()));
    EXPECT_LT(children.IndexOf(dlg->LookUpButton()), children.IndexOf(dlg->SuggestionsList()));
    // A hidden window cannot take the focus, so the dialog must be on screen for the keyboard
    // part.
    dlg->Show();
    dlg->LookUp("pyhton");
    dlg->SuggestionsList()->SetFocus();
    // The focus can arrive some time after SetFocus, so events are pumped until it does. Sending
    // Return earlier could find the focus still elsewhere.
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return wxWindow::FindFocus() == dlg->SuggestionsList(); }));
    // This event type comes before normal key handling, which is where a dialog would otherwise
    // give Return to its default button.
    wxKeyEvent ret(wxEVT_CHAR_HOOK);
    ret.m_keyCode = WXK_RETURN;
    ret.SetEventObject(dlg->SuggestionsList());
    dlg->GetEventHandler()->ProcessEvent(ret);
    ASSERT_TRUE(dlg->Answer());
    EXPECT_EQ(dlg->Answer()->name, "python");

    // A name the shell would not search: said so, nothing listed.
    dlg->LookUp("bin/ls");
    // A name with a slash is taken as a path and not searched for on PATH. The answer is empty and
    // the rows of the earlier lookup are cleared, although ~/bin/ls does exist.
    EXPECT_FALSE(dlg->Answer());
    EXPECT_NE(dlg->HeadlineText()->GetLabel().Find("\"/\""), wxNOT_FOUND);
    EXPECT_EQ(dlg->PlacesList()->GetItemCount(), 0);
}

// What bash itself runs comes first in the list, as type -a lists it; a PATH entry asked for from
// its row stays the one selected.
TEST_F(WhichCommandDialog, TheShellsOwnWordIsTheFirstRow)
{
    Program(usr + "/echo");
    CommandSearchPlace place;
    place.searchPath = "~/bin:" + usr;
    place.home = home;
    // Naming the shell is what brings builtins into the answer. The dialog made in SetUp has no
    // shell set, so this test builds its own.
    place.shell = IdentifyShell("/bin/bash");
    // Without a value the dialog opens for no entry in particular; the value 1 asks for the second
    // entry, counted from 0.
    for (const std::optional<size_t> highlight :
         {std::optional<size_t>(), std::optional<size_t>(1)}) {
        SCOPED_TRACE(highlight ? "from entry 2" : "from the menu");
        WhichCommandDlg* shown = new WhichCommandDlg(nullptr, place, "User", highlight);
        shown->LookUp("echo");
        ASSERT_TRUE(shown->Answer());
        EXPECT_TRUE(
            shown->HeadlineText()->GetLabel().StartsWith("echo: bash runs its builtin echo; "))
            << shown->HeadlineText()->GetLabel();
        wxListCtrl* list = shown->PlacesList();
        // The shell's own row comes on top of the two PATH entries, so entry n, counted from 0, is
        // found in row n + 1.
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(0, WhichCommandDlg::COLUMN_NUMBER), "bash");
        EXPECT_EQ(list->GetItemText(0, WhichCommandDlg::COLUMN_PATH), "echo is a shell builtin");
        EXPECT_EQ(list->GetItemText(0, WhichCommandDlg::COLUMN_STATE), "runs");
        EXPECT_EQ(list->GetItemText(1, WhichCommandDlg::COLUMN_NUMBER), "1");
        EXPECT_EQ(list->GetItemText(2, WhichCommandDlg::COLUMN_PATH), usr + "/echo");
        // With no entry asked for, the row that runs is selected, which is the builtin in row 0.
        // Entry 1 asked for is row 2, one further down because of the shell's row.
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), highlight ? 2 : 0);
        // A builtin is no typing mistake: no close names.
        shown->LookUp("cd");
        EXPECT_FALSE(shown->SuggestionsList()->IsShown());
        EXPECT_EQ(shown->HeadlineText()->GetLabel(),
                  "cd: bash runs its builtin cd; no program of that name on PATH.");
        shown->Destroy();
        guitest::PumpPending();
    }
}

// The commands in the running program.
class FindCommands : public StartupFixture {
protected:
    void SetUp() override
    {
        // The base is set up first, then the hive is filled, and only then does the program start,
        // so its first load already has these five variables.
        StartupFixture::SetUp();
        hive.User({RegValue::Text("JAVA_HOME", "/usr/lib/jvm/java-17"),
                   RegValue::Text("PATH", "/usr/bin:/bin"), RegValue::Text("EDITOR", "vi"),
                   RegValue::Text("ANT_HOME", "/opt/ant")});
        hive.System({RegValue::Text("LANG", "C.UTF-8")});
        ASSERT_TRUE(Start());
    }

    // Sends a menu command as the frame would get it. The flag is the new state of a check item
    // and means nothing to the other commands.
    bool Command(int id, bool checked = false)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame());
        event.SetInt(checked ? 1 : 0);
        return frame()->ProcessWindowEvent(event);
    }
    // Sends the key straight to the window's handlers. It does not type anything: text goes in
    // through SetValue.
    void Key(wxWindow* window, int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    wxString Status() const { return wxGetApp().m_frame->GetStatusBar()->GetStatusText(0); }
    std::vector<std::string> Shown()
    {
        return ShownRows(frame()->GridManager(), frame()->EnvView());
    }
    // What "morla -s" with the given arguments writes, in this process.
    static std::string Silent(std::vector<std::string> args)
    {
        // The two leading arguments must be in before the pointers are collected, because
        // inserting can move the strings and leave older pointers dangling.
        args.insert(args.begin(), {"morla", "-s"});
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // Ends the array with a null pointer, as main gets it; the count passed on leaves it out.
        argv.push_back(nullptr);
        std::ostringstream out, err;
        RunSilentMode(static_cast<int>(args.size()), argv.data(), out, err);
        return out.str();
    }

    ScopedFixedHive hive{PATH_RULES_POSIX};
};

TEST_F(FindCommands, FindGoesToTheFilterAndEscapeComesBackWithTheSelection)
{
    wxTextCtrl* filter = frame()->FilterText();
    EXPECT_FALSE(frame()->IsFilterFieldShown());
    // The minimum is taken while the field is hidden, to be compared with the one computed after
    // it is shown.
    frame()->UpdateMinimumSize();
    const wxSize minimum = frame()->GetMinClientSize();
    Command(ID_TOOL_FIND);
    EXPECT_TRUE(frame()->IsFilterFieldShown());
    EXPECT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == filter; }));
    // The field takes its room from the grid: the window need not grow for it.
    frame()->UpdateMinimumSize();
    EXPECT_EQ(frame()->GetMinClientSize(), minimum);

    // SetValue sends a text event, as typing does, and so the filter is applied at once.
    filter->SetValue("home");
    EXPECT_EQ(Status(), "2 of 5 variables match");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"JAVA_HOME", "ANT_HOME"}));
    // The keys go to the filter field, yet move the grid's selection: first to JAVA_HOME, then to
    // ANT_HOME.
    Key(filter, WXK_DOWN);
    Key(filter, WXK_DOWN);
    ASSERT_NE(frame()->GridManager()->GetSelection(), nullptr);
    EXPECT_EQ(frame()->GridManager()->GetSelection()->GetLabel(), "ANT_HOME");

    // Reload keeps the filter.
    Command(ID_MENU_RELOAD);
    EXPECT_EQ(Status(), "2 of 5 variables match");
    EXPECT_EQ(Shown().size(), 2u);

    Key(filter, WXK_ESCAPE);
    EXPECT_TRUE(filter->IsEmpty());
    EXPECT_FALSE(frame()->IsFilterFieldShown());
    EXPECT_EQ(Shown().size(), 7u); // the five variables and PATH's two entries
    EXPECT_EQ(Status(), frame()->EnvView().Summary());
    // ANT_HOME was picked while filtered and must stay selected among all the rows.
    EXPECT_EQ(frame()->GridManager()->GetSelection()->GetLabel(), "ANT_HOME");
    EXPECT_TRUE(guitest::PumpUntil(
        [&] { return wxWindow::FindFocus() == frame()->GridManager()->GetGrid(); }));
}

TEST_F(FindCommands, SortByNameIsAPreferenceAndCollapsedListsStayAcrossRuns)
{
    EXPECT_FALSE(PrefBool(g_iniPrefs, IE_SORT_BY_NAME));
    Command(ID_MENU_SORT_BY_NAME, true);
    // The preference changes with the command itself, not first at exit.
    EXPECT_TRUE(PrefBool(g_iniPrefs, IE_SORT_BY_NAME));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"ANT_HOME", "EDITOR", "JAVA_HOME", "PATH",
                                                 "  /usr/bin", "  /bin", "LANG"}));

    // The user closes PATH; the next run shows it closed, and sorted.
    wxPGProperty* path = frame()->EnvView().FindRow(false, "PATH");
    frame()->GridManager()->Collapse(path);
    // Collapsing from code does not count as a user's fold, so the event the grid would send is
    // made by hand.
    wxPropertyGridEvent folded(wxEVT_PG_ITEM_COLLAPSED, frame()->GridManager()->GetId());
    folded.SetProperty(path);
    folded.SetEventObject(frame()->GridManager()->GetGrid());
    frame()->GridManager()->GetGrid()->GetEventHandler()->ProcessEvent(folded);
    EXPECT_EQ(PrefString(g_iniPrefs, IE_COLLAPSED_LISTS), "user:PATH");
    Exit();

    // Reads the file the first run left behind, to show that the settings reached the disk and are
    // not just still in memory.
    const std::unique_ptr<wxFileConfig> ini = Ini();
    EXPECT_EQ(ini->Read("/View/CollapsedLists", "?"), "user:PATH");
    EXPECT_EQ(ini->ReadBool("/View/SortByName", false), true);
    ASSERT_TRUE(Start());
    // The row is looked up again, since the pointer used above belonged to the grid of the first
    // run.
    EXPECT_FALSE(frame()->EnvView().FindRow(false, "PATH")->IsExpanded());
    EXPECT_EQ(Shown().front(), "ANT_HOME");
}

TEST_F(FindCommands, SaveReportWritesWhatSilentModePrints)
{
    TempDir tmp;
    struct Case {
        std::string file;
        ReportFormat format;
        std::vector<std::string> args;
    } cases[] = {
        {"report.json", REPORT_FORMAT_JSON, {"--format", "json"}},
        {"report.txt", REPORT_FORMAT_TEXT, {}},
    };
    // The filter and the order do not change what is saved.
    frame()->FilterText()->SetValue("java");
    Command(ID_MENU_SORT_BY_NAME, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Takes the place of the file dialog, so the save runs without a user. The captured case
        // outlives the command that uses it, which runs within the same round.
        frame()->SetReportFileChooser([&](wxWindow*) {
            return MyFrame::ReportFileChoice{tmp / c.file, c.format};
        });
        Command(ID_TOOL_SAVE);
        const std::string saved = testsupport::ReadFile(tmp / c.file);
        EXPECT_FALSE(saved.empty());
        EXPECT_EQ(saved, Silent(c.args));
        EXPECT_EQ(Status(), "Report saved to " + tmp / c.file);
    }

    // Cancelled: nothing happens.
    frame()->SetReportFileChooser([](wxWindow*) { return std::nullopt; });
    EXPECT_FALSE(frame()->SaveReport());

    // A place that cannot be written: the user is told, and no file appears.
    frame()->SetReportFileChooser([&](wxWindow*) {
        return MyFrame::ReportFileChoice{tmp / "missing/report.json", REPORT_FORMAT_JSON};
    });
    wxString message;
    // Announced before the save, because the message box is modal and SaveReport does not return
    // until it has been answered.
    guitest::ExpectDialog(
        wxID_OK, [&](wxDialog*, const guitest::SeenDialog& seen) { message = seen.message; });
    EXPECT_FALSE(frame()->SaveReport());
    EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u);
    EXPECT_TRUE(message.StartsWith("Cannot save the report to " + tmp / "missing/report.json"))
        << message;
    // The missing directory must not be created on the way to the failed write.
    EXPECT_FALSE(wxFileName::Exists(tmp / "missing"));
}

// What is saved is the load the grid shows: a startup file edited since then reaches the report
// only with a reload.
TEST_F(FindCommands, SaveReportWritesTheLoadShownNotTheFilesAsTheyAreNow)
{
    TempDir tmp;
    const std::string shown = Silent({"--format", "json"});
    const char* homeDir = std::getenv("HOME");
    ASSERT_NE(homeDir, nullptr);
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the next line loads it.
    std::ofstream(std::string(homeDir) + "/.profile") << "export EDITOR=vi\n";
    const std::string edited = Silent({"--format", "json"});
    // Guards the test itself: if the edit did not change the report, the comparisons below could
    // not tell the old load from the new one.
    ASSERT_NE(edited, shown) << "the edit changes where EDITOR is set";

    frame()->SetReportFileChooser([&](wxWindow*) {
        return MyFrame::ReportFileChoice{tmp / "shown.json", REPORT_FORMAT_JSON};
    });
    Command(ID_TOOL_SAVE);
    // The file on disk has changed by now, but the report must match the output taken before the
    // edit.
    EXPECT_EQ(testsupport::ReadFile(tmp / "shown.json"), shown);

    Command(ID_MENU_RELOAD);
    frame()->SetReportFileChooser([&](wxWindow*) {
        return MyFrame::ReportFileChoice{tmp / "reloaded.json", REPORT_FORMAT_JSON};
    });
    Command(ID_TOOL_SAVE);
    EXPECT_EQ(testsupport::ReadFile(tmp / "reloaded.json"), edited);
}

// The row menu's "Where is this set?" reaches the main window, which opens the dialog for the
// row, as "Which command..." does.
TEST_F(FindCommands, WhereIsThisSetOpensFromTheMainWindowForARow)
{
    wxPGProperty* path = frame()->EnvView().FindRow(false, "PATH");
    ASSERT_NE(path, nullptr);
    std::vector<wxString> titles;
    // Runs for the variable's row and for its second entry, as Item counts from 0. Both must open
    // the same dialog.
    for (wxPGProperty* row : {path, path->Item(1)}) {
        guitest::ExpectDialog(wxID_CANCEL, [&](wxDialog* dialog, const guitest::SeenDialog& seen) {
            titles.push_back(seen.title);
            EXPECT_NE(dynamic_cast<WhereSetDlg*>(dialog), nullptr);
        });
        EXPECT_TRUE(frame()->EnvView().ShowWhereSet(row)) << row->GetLabel();
    }
    // Nothing left pending means that each announced dialog really came up.
    EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u);
    EXPECT_EQ(titles, (std::vector<wxString>{"Where is this set?", "Where is this set?"}));
}

TEST_F(FindCommands, WhichCommandOpensFromTheViewMenuAndFromAPathEntry)
{
    struct Seen {
        wxString title;
        wxString searched;
        bool found = false;
        // GetNextItem gives -1 for no selection, so the starting value is -2 to tell "none
        // selected" from "not filled in".
        long selected = -2;
    };
    std::vector<Seen> seen;
    // Runs while the dialog is open and copies out what is needed, since the dialog cannot be
    // relied on once it is closed. A failed assertion leaves only this function; the size check
    // below then catches the missing record.
    const auto inspect = [&](wxDialog* dialog, const guitest::SeenDialog&) {
        auto* which = dynamic_cast<WhichCommandDlg*>(dialog);
        ASSERT_NE(which, nullptr);
        which->LookUp("sh");
        seen.push_back(
            {which->GetTitle(), which->SearchedText()->GetLabel(),
             which->Answer() && which->Answer()->Found(),
             which->PlacesList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)});
    };
    guitest::ExpectDialog(wxID_CANCEL, inspect);
    Command(ID_MENU_WHICH_COMMAND);
    // From the context menu of PATH's second entry: that entry is shown.
    guitest::ExpectDialog(wxID_CANCEL, inspect);
    frame()->OpenWhichCommand(false, 1);
    EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.title, "Which command");
        EXPECT_EQ(s.searched, "Searching PATH of the User section: 2 entries, in order.");
        EXPECT_TRUE(s.found); // /bin/sh
    }
    // Entry 1 stays selected after the lookup, even where /usr/bin holds an sh too and would run
    // first. As sh is no builtin, no shell row comes before the entries, so row and entry number
    // agree.
    EXPECT_EQ(seen[1].selected, 1);
}

} // namespace
