// The View menu's environments and the comparison of two in the window: the marks and
// descriptions of the grid, "Only differences", the process picker, and the main window's items
// reading a login shell, a saved report, a process and a missing systemd user manager; a slow
// login shell read while the window goes on answering, cancelled by Escape or a newer choice.
#include "GridViewFixture.h"
#include "GuiTestSupport.h"
#include "StartupFixture.h"
#include "core/report/EnvCompare.h"
#include "gui/dialogs/processpicker/ProcessPickerDlg.h"
#include "gui/frame/MorlaFrame.h"
#include "gui/grid/EnvGridView.h"
#include "support/ChildProcess.h"
#include "support/EnvTestSupport.h"
#include "support/FakeBusPeer.h"
#include "support/ShowSession.h"

#include <gtest/gtest.h>

#include <wx/choicdlg.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/propgrid/manager.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using envtest::ScopedFixedHive;
using envtest::TempDir;

// What the name cell of a row shows (the label, with a mark or a count when one was added).
wxString NameCell(wxPGProperty* row)
{
    const wxPGCell* cell = row->GetCell(0).HasText() ? &row->GetCell(0) : nullptr;
    return cell ? cell->GetText() : row->GetLabel();
}

bool Hidden(wxPGProperty* row)
{
    return row->HasFlag(wxPG_PROP_HIDDEN);
}

class CompareViewTest : public GridViewFixture {
protected:
    CompareViewTest() : GridViewFixture("compare") { m_prefs = g_iniPrefs; }

    // Shows first compared with second as the main window does.
    void ShowCompared(const EnvPairs& first, const EnvPairs& second)
    {
        ScopedFixedHive hive(PATH_RULES_POSIX);
        hive.System({RegValue::Text("LANG", "C.UTF-8")});
        EnvReadOptions options = hive.Options();
        options.userId = wxString("ann");
        EnvTree tree = ReadEnvTreeFrom(first, options);
        const EnvTree other = ReadEnvTreeFrom(second, options);
        EnvComparison comparison = CompareEnvSections(tree.user, other.user);
        GroupComparison(comparison, nullptr);
        tree.user = std::move(comparison.merged);
        EnvSnapshot snapshot;
        snapshot.tree = std::move(tree);
        ASSERT_NE(m_view->ShowComparedSnapshot(std::move(snapshot), PATH_RULES_POSIX, m_prefs,
                                               std::move(comparison.variables),
                                               comparison.launchFrom, "This session",
                                               "Login shell"),
                  nullptr);
    }

    wxPGProperty* Row(const wxString& name, std::optional<size_t> entry = std::nullopt) const
    {
        return m_view->FindRow(false, name, entry);
    }
};

TEST_F(CompareViewTest, RowsAreMarkedAndDescribedWithBothValues)
{
    ShowCompared({{"PATH", "/usr/bin:/bin"}, {"SAME", "1"}, {"GONE", "x"}, {"EDITOR", "vi"}},
                 {{"PATH", "/home/ann/.local/bin:/usr/bin:/bin"},
                  {"SAME", "1"},
                  {"EDITOR", "nano"},
                  {"NEW", "y"}});
    ASSERT_TRUE(m_view->IsComparing());
    struct Expect {
        const char* name;
        std::optional<size_t> entry;
        const char* cell;
    };
    const Expect expected[] = {
        {"PATH", std::nullopt, "~ PATH (1 entry with findings)"},
        {"PATH", 0, "+ /home/ann/.local/bin"},
        {"PATH", 1, "/usr/bin"},
        {"SAME", std::nullopt, "SAME"},
        {"GONE", std::nullopt, "- GONE"},
        {"EDITOR", std::nullopt, "~ EDITOR"},
        {"NEW", std::nullopt, "+ NEW"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.cell);
        wxPGProperty* row = Row(e.name, e.entry);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(NameCell(row), e.cell);
    }
    // The same ones dimmed, a different one not.
    const wxColour dimmed = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    EXPECT_EQ(Row("SAME")->GetCell(1).GetFgCol(), dimmed);
    EXPECT_EQ(Row("PATH", 1)->GetCell(1).GetFgCol(), dimmed);
    EXPECT_NE(Row("EDITOR")->GetCell(1).GetFgCol(), dimmed);

    const wxString path = m_view->Describe(Row("PATH"));
    EXPECT_NE(path.find("Different in This session and Login shell."), wxString::npos) << path;
    EXPECT_NE(path.find("In This session: /usr/bin:/bin\n"), wxString::npos) << path;
    EXPECT_NE(path.find("In Login shell: /home/ann/.local/bin:/usr/bin:/bin\n"), wxString::npos)
        << path;
    const wxString added = m_view->Describe(Row("PATH", 0));
    EXPECT_EQ(added.find("Only in Login shell, as entry 1.\n"), 0u) << added;
    EXPECT_EQ(m_view->Describe(Row("GONE")).find("Only in This session."), 0u);

    // The selected row's description box shows it too.
    m_view->SelectRow(Row("EDITOR"));
    const wxString box = m_view->DescriptionText()->GetValue();
    EXPECT_NE(box.find("In This session: vi"), wxString::npos) << box;
    EXPECT_NE(box.find("In Login shell: nano"), wxString::npos) << box;
}

TEST_F(CompareViewTest, OnlyDifferencesHidesWhatIsTheSameAndANewLoadEndsTheComparison)
{
    ShowCompared({{"PATH", "/usr/bin:/bin"}, {"SAME", "1"}}, {{"PATH", "/bin"}, {"SAME", "1"}});
    wxPGProperty* system = m_mgr->GetPropertyByName("EnvironmentVariables.System");
    ASSERT_NE(system, nullptr);
    m_view->SetOnlyDifferences(true);
    EXPECT_TRUE(Hidden(Row("SAME")));
    EXPECT_TRUE(Hidden(system)) << "the System section is the same file in both";
    EXPECT_FALSE(Hidden(Row("PATH")));
    EXPECT_FALSE(Hidden(Row("PATH", 1))) << "a changed list keeps its entries in view";
    m_view->SetOnlyDifferences(false);
    EXPECT_FALSE(Hidden(Row("SAME")));
    EXPECT_FALSE(Hidden(system));

    // A plain load: no marks, nothing hidden, no comparison in the descriptions.
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.User({RegValue::Text("SAME", "1")});
    hive.System({});
    EnvReadOptions options = hive.Options();
    testsupport::ShowSession(*m_view, m_prefs, options);
    EXPECT_FALSE(m_view->IsComparing());
    m_view->SetOnlyDifferences(true);
    ASSERT_NE(Row("SAME"), nullptr);
    EXPECT_FALSE(Hidden(Row("SAME")));
    EXPECT_EQ(NameCell(Row("SAME")), "SAME");
    EXPECT_EQ(m_view->Describe(Row("SAME")).find("The same"), wxString::npos);
}

// The filter field and "Only differences" both hide rows: a row is shown when both keep it.
// Sorting by name shows the same tree again, comparison included.
TEST_F(CompareViewTest, TheFilterAndSortingKeepTheComparison)
{
    ShowCompared({{"SAME", "1"}, {"GONE", "x"}, {"EDITOR", "vi"}},
                 {{"EDITOR", "nano"}, {"SAME", "1"}, {"NEW", "y"}});
    m_view->SetOnlyDifferences(true);
    m_view->ApplyFilter("EDITOR");
    EXPECT_TRUE(Hidden(Row("SAME")));
    EXPECT_TRUE(Hidden(Row("GONE"))) << "filtered out";
    EXPECT_FALSE(Hidden(Row("EDITOR")));
    m_view->ApplyFilter(wxString());
    EXPECT_TRUE(Hidden(Row("SAME"))) << "still the same in both";
    EXPECT_FALSE(Hidden(Row("GONE")));

    m_view->SetSortByName(true);
    m_view->Reshow(m_prefs);
    ASSERT_TRUE(m_view->IsComparing());
    EXPECT_EQ(NameCell(Row("GONE")), "- GONE");
    EXPECT_EQ(NameCell(Row("NEW")), "+ NEW");
    EXPECT_TRUE(Hidden(Row("SAME")));
    EXPECT_TRUE(Hidden(m_mgr->GetPropertyByName("EnvironmentVariables.System")));
}

// What one environment has from how it was started (a desktop's DISPLAY and XDG_*, the
// terminal's TERM) goes under one folded row after the rest; the filter opens it when it keeps
// one of them, and sorting keeps the group.
TEST_F(CompareViewTest, WhatComesFromHowEachIsStartedIsFoldedAfterTheRest)
{
    ShowCompared({{"DISPLAY", ":0"},
                  {"PATH", "/usr/bin:/bin"},
                  {"XDG_SESSION_TYPE", "x11"},
                  {"TERM", "xterm-256color"},
                  {"SAME", "1"}},
                 {{"PATH", "/home/ann/bin:/usr/bin:/bin"},
                  {"TERM", "dumb"},
                  {"SAME", "1"},
                  {"FROM_PROFILE", "1"}});
    wxPGProperty* group = m_view->LaunchGroupRow();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetLabel(), "From how each environment is started (3)");
    wxPGProperty* user = m_mgr->GetPropertyByName("EnvironmentVariables.User");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(group->GetParent(), user);
    // The differences of the startup files, then what is the same, then the group, in a row.
    std::vector<wxString> shown;
    for (unsigned int i = 0; i < user->GetChildCount(); ++i)
        shown.push_back(user->Item(i)->GetLabel());
    EXPECT_EQ(shown, (std::vector<wxString>{"PATH", "SAME", "FROM_PROFILE",
                                            "From how each environment is started (3)"}));
    for (const char* name : {"DISPLAY", "XDG_SESSION_TYPE", "TERM"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(Row(name), nullptr);
        EXPECT_EQ(Row(name)->GetParent(), group);
        EXPECT_FALSE(Row(name)->IsVisible()) << "folded";
    }
    EXPECT_FALSE(group->IsExpanded());
    EXPECT_EQ(NameCell(Row("DISPLAY")), "- DISPLAY");
    EXPECT_EQ(Row("PATH")->GetParent(), user);

    // The filter opens the group for a row it keeps, and folds it again when cleared.
    m_view->ApplyFilter("DISPLAY");
    EXPECT_TRUE(group->IsExpanded());
    EXPECT_TRUE(Row("DISPLAY")->IsVisible());
    m_view->ApplyFilter(wxString());
    EXPECT_FALSE(group->IsExpanded());

    // Opened by the user, it stays open across the next filter and a new order.
    m_mgr->GetGrid()->Expand(group);
    wxPropertyGridEvent opened(wxEVT_PG_ITEM_EXPANDED, m_mgr->GetId());
    opened.SetProperty(group);
    m_mgr->GetGrid()->ProcessWindowEvent(opened);
    m_view->ApplyFilter(wxString());
    EXPECT_TRUE(group->IsExpanded());
    m_view->SetSortByName(true);
    m_view->Reshow(m_prefs);
    ASSERT_NE(m_view->LaunchGroupRow(), nullptr);
    EXPECT_EQ(Row("TERM")->GetParent(), m_view->LaunchGroupRow());
    EXPECT_TRUE(m_view->LaunchGroupRow()->IsExpanded());

    // A comparison in which nothing comes from how each was started has no group, nor has a
    // plain tree shown after a grouped one.
    ShowCompared({{"A", "1"}}, {{"A", "2"}});
    EXPECT_EQ(m_view->LaunchGroupRow(), nullptr);
    ShowCompared({{"DISPLAY", ":0"}}, {});
    ASSERT_NE(m_view->LaunchGroupRow(), nullptr);
    ScopedFixedHive hive(PATH_RULES_POSIX);
    hive.System({});
    m_view->ShowSnapshot(EnvSnapshot{ReadEnvTreeFrom({{"DISPLAY", ":0"}}, hive.Options()), {}, {}},
                         PATH_RULES_POSIX, m_prefs);
    EXPECT_EQ(m_view->LaunchGroupRow(), nullptr);
    EXPECT_EQ(Row("DISPLAY")->GetParent(), m_mgr->GetPropertyByName("EnvironmentVariables.User"));
}

TEST(ProcessPicker, TheFilterNarrowsTheListAndTheOnlyRowIsTaken)
{
    std::vector<ProcessInfo> processes(3);
    const char* names[] = {"bash", "firefox", "python3"};
    for (size_t i = 0; i < processes.size(); ++i) {
        processes[i].pid = static_cast<long>(100 + i);
        processes[i].name = names[i];
        processes[i].commandLine = wxString("/usr/bin/") + names[i];
        processes[i].startTicks = 1000 * i;
    }
    ProcessPickerDlg dialog(nullptr, processes, 0, 100);
    EXPECT_EQ(dialog.ShownPids(), (std::vector<long>{100, 101, 102}));
    EXPECT_EQ(dialog.List()->GetItemText(1, 3), "/usr/bin/firefox");
    EXPECT_EQ(dialog.List()->GetItemText(1, 2), "?") << "no boot time given";
    ASSERT_TRUE(dialog.Chosen());
    EXPECT_EQ(dialog.Chosen()->pid, 100) << "the first row starts selected";

    dialog.FilterText()->SetValue("FIRE");
    EXPECT_EQ(dialog.ShownPids(), (std::vector<long>{101}));
    ASSERT_TRUE(dialog.Chosen());
    EXPECT_EQ(dialog.Chosen()->pid, 101);
    EXPECT_EQ(dialog.Chosen()->startTicks, 1000u);

    dialog.FilterText()->SetValue("nothing like it");
    EXPECT_TRUE(dialog.ShownPids().empty());
    EXPECT_FALSE(dialog.Chosen());
}

// The main window, started for real in a temporary home with a fixed session.
class ContextWindowTest : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        m_hive.User({RegValue::Text("PATH", "/usr/bin:/bin"), RegValue::Text("ONLY_HERE", "1")});
        m_hive.System({RegValue::Text("LANG", "C.UTF-8")});
        // A login shell of the test's own: prints a known environment after "startup files".
        // Each run leaves a line in "runs".
        m_shell = m_tmp.MakeFile("shell", "#!/bin/sh\necho run >>" + m_tmp.Path("runs") +
                                              "\nprintf 'PATH=%s/.local/bin:/usr/bin:/bin\\0"
                                              "FROM_BASHRC=1\\0SHLVL=1\\0' \"$HOME\" >&3\n");
        ::chmod(m_shell.c_str(), 0755);
    }

    void StartWindow()
    {
        ASSERT_TRUE(Start());
        EnvContextSources& sources = frame()->ContextSources();
        sources.login.shell = m_shell;
        sources.login.home = "/home/ann";
        sources.systemd.address = "unix:path=" + m_tmp.Path("no-bus");
    }

    wxString TopRow()
    {
        return frame()
            ->GridManager()
            ->GetPropertyByName("EnvironmentVariables")
            ->GetValueAsString();
    }
    wxString Status() { return frame()->GetStatusBar()->GetStatusText(); }

    // Until the environment chosen has been read (it is read on a thread of its own).
    void WaitForRead()
    {
        EXPECT_TRUE(guitest::PumpUntil([this] { return !frame()->IsReadingContext(); },
                                       std::chrono::seconds(20)))
            << "still reading";
    }

    // Runs a menu command as choosing the item does, with its update first, and waits for
    // what it reads.
    void Choose(int id)
    {
        wxMenuBar* bar = frame()->GetMenuBar();
        bar->UpdateMenus();
        wxMenuItem* item = bar->FindItem(id);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->IsEnabled());
        wxCommandEvent event(wxEVT_MENU, id);
        if (item->IsCheckable())
            event.SetInt(item->IsChecked() ? 0 : 1);
        frame()->ProcessWindowEvent(event);
        WaitForRead();
        bar->UpdateMenus();
    }
    bool Checked(int id) { return frame()->GetMenuBar()->FindItem(id)->IsChecked(); }
    static int ItemOf(EnvContextKind kind)
    {
        const std::vector<EnvContextKind>& kinds = EnvContextKinds();
        return ID_MENU_CONTEXT_FIRST +
               static_cast<int>(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
    }

    size_t ShellRuns() const
    {
        const std::string runs = testsupport::ReadFile(m_tmp.Path("runs"));
        return static_cast<size_t>(std::count(runs.begin(), runs.end(), '\n'));
    }

    ScopedFixedHive m_hive{PATH_RULES_POSIX};
    TempDir m_tmp;
    std::string m_shell;
};

// The choice is not stored: a start after one that showed the login shell with a comparison
// shows this session again, with nothing compared.
TEST_F(ContextWindowTest, EachStartShowsThisSessionWithNothingCompared)
{
    StartWindow();
    Choose(ItemOf(ENV_CONTEXT_LOGIN));
    frame()->CompareWith(EnvContextPick());
    WaitForRead();
    ASSERT_TRUE(frame()->ComparedContext());
    Exit();
    StartWindow();
    frame()->GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(Checked(ItemOf(ENV_CONTEXT_SESSION)));
    EXPECT_FALSE(Checked(ItemOf(ENV_CONTEXT_LOGIN)));
    EXPECT_FALSE(frame()->ComparedContext());
    EXPECT_FALSE(frame()->GetMenuBar()->FindItem(ID_MENU_ONLY_DIFFERENCES)->IsEnabled());
    EXPECT_EQ(TopRow(), "For user: " + wxGetUserId());
    EXPECT_EQ(IniText().find("login"), std::string::npos) << IniText();
    Exit();
}

TEST_F(ContextWindowTest, TheLoginShellIsLabelledAndComparedWithThisSession)
{
    StartWindow();
    Choose(ItemOf(ENV_CONTEXT_LOGIN));
    EXPECT_TRUE(Checked(ItemOf(ENV_CONTEXT_LOGIN)));
    EXPECT_NE(TopRow().find("Login shell (" + m_shell + " -l): runs your startup files"),
              wxString::npos)
        << TopRow();
    EXPECT_TRUE(frame()->GetTitle().EndsWith("  -  Login shell")) << frame()->GetTitle();
    ASSERT_NE(frame()->EnvView().FindRow(false, "FROM_BASHRC"), nullptr);

    // Back to this session, then compared with the login shell through the dialog.
    Choose(ItemOf(ENV_CONTEXT_SESSION));
    guitest::ExpectDialog(wxID_OK, [](wxDialog* dialog, const guitest::SeenDialog&) {
        auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog);
        ASSERT_NE(choice, nullptr);
        // This session is shown: the login shell (second of the list) is offered.
        EXPECT_EQ(choice->GetSelection(), 1);
    });
    Choose(ID_MENU_COMPARE);
    EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u);
    ASSERT_TRUE(frame()->ComparedContext());
    // The shell's own SHLVL is counted apart from what the startup files did.
    EXPECT_EQ(Status(), "4 differences: 3 set or changed by startup files, 1 from how each "
                        "environment is started; 1 only in This session, 2 only in Login shell, "
                        "1 different; 0 the same");
    ASSERT_NE(frame()->EnvView().LaunchGroupRow(), nullptr);
    EXPECT_EQ(frame()->EnvView().FindRow(false, "SHLVL")->GetParent(),
              frame()->EnvView().LaunchGroupRow());
    EXPECT_FALSE(frame()->EnvView().LaunchGroupRow()->IsExpanded());
    EXPECT_TRUE(frame()->GetTitle().EndsWith("  -  This session compared with Login shell"))
        << frame()->GetTitle();
    wxPGProperty* added = frame()->EnvView().FindRow(false, "PATH", 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(NameCell(added), "+ /home/ann/.local/bin");

    // Only differences, then the comparison ended through the same dialog.
    Choose(ID_MENU_ONLY_DIFFERENCES);
    EXPECT_TRUE(frame()->OnlyDifferences());
    guitest::ExpectDialog(wxID_OK, [](wxDialog* dialog, const guitest::SeenDialog&) {
        auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog);
        ASSERT_NE(choice, nullptr);
        // While comparing, the first choice ends the comparison.
        choice->SetSelection(0);
    });
    Choose(ID_MENU_COMPARE);
    EXPECT_FALSE(frame()->ComparedContext());
    EXPECT_FALSE(frame()->EnvView().IsComparing());
    EXPECT_EQ(Status(), "3 variables, 0 errors, 0 warnings");
    Exit();
}

// The login shell runs the user's startup files: only when chosen or reloaded, not when the
// grid is only drawn again for new colours.
TEST_F(ContextWindowTest, TheLoginShellRunsOnlyWhenAskedFor)
{
    StartWindow();
    EXPECT_EQ(ShellRuns(), 0u) << "not at start";
    Choose(ItemOf(ENV_CONTEXT_LOGIN));
    EXPECT_EQ(ShellRuns(), 1u);
    guitest::ExpectDialog(wxID_OK);
    Choose(ID_MENU_SETUP);
    EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u);
    EXPECT_EQ(ShellRuns(), 1u) << "Options redraws without running it";
    ASSERT_NE(frame()->EnvView().FindRow(false, "FROM_BASHRC"), nullptr);
    Choose(ID_MENU_RELOAD);
    EXPECT_EQ(ShellRuns(), 2u) << "Reload reads it again";
    Exit();
}

TEST_F(ContextWindowTest, AReportAProcessAndAMissingManagerWithoutAnErrorBox)
{
    StartWindow();
    // A saved dump, chosen through the file chooser.
    const std::string dump = m_tmp.MakeFile("saved.env", std::string("SAVED=1\0OTHER=2\0", 16));
    frame()->SetSavedReportChooser([&] { return std::optional<wxString>(dump); });
    Choose(ItemOf(ENV_CONTEXT_FILE));
    EXPECT_NE(TopRow().find("Saved env -0 dump saved.env"), wxString::npos) << TopRow();
    EXPECT_NE(frame()->EnvView().FindRow(false, "SAVED"), nullptr);
    EXPECT_EQ(frame()->EnvView().Tree().system.variables.size(), 1u);

    // A cancelled choice keeps what is shown, and the radio item with it.
    frame()->SetSavedReportChooser([] { return std::nullopt; });
    Choose(ItemOf(ENV_CONTEXT_FILE));
    EXPECT_EQ(frame()->ShownContext().path, wxString(dump));

    // A process picked from the list by its number.
    testsupport::ChildProcess child({"/bin/sleep", "30"}, std::vector<std::string>{"PICKED=yes"});
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(guitest::PumpUntil([&] {
        const std::optional<ProcessInfo> info = ReadProcessInfo(child.Pid());
        return info && !info->commandLine.empty() && info->name == "sleep";
    }));
    const wxString pid = wxString::Format("%ld", static_cast<long>(child.Pid()));
    guitest::ExpectDialog(wxID_OK, [&](wxDialog* dialog, const guitest::SeenDialog&) {
        auto* picker = dynamic_cast<ProcessPickerDlg*>(dialog);
        ASSERT_NE(picker, nullptr);
        picker->FilterText()->SetValue(pid + " sleep");
        EXPECT_EQ(picker->ShownPids(), std::vector<long>{child.Pid()});
    });
    Choose(ItemOf(ENV_CONTEXT_PROCESS));
    EXPECT_TRUE(Checked(ItemOf(ENV_CONTEXT_PROCESS)));
    EXPECT_NE(TopRow().find("Process " + pid + " (sleep), environment at start"), wxString::npos)
        << TopRow();
    ASSERT_EQ(frame()->EnvView().Tree().user.variables.size(), 1u);
    EXPECT_EQ(frame()->EnvView().Tree().user.variables[0].name, "PICKED");

    // No manager: said in the top row and the status bar, not in a box.
    Choose(ItemOf(ENV_CONTEXT_SYSTEMD));
    EXPECT_NE(TopRow().find("systemd user manager: No systemd user manager is running in this "
                            "session"),
              wxString::npos)
        << TopRow();
    EXPECT_EQ(Status(), "No systemd user manager is running in this session: there is no "
                        "socket at " +
                            m_tmp.Path("no-bus"));
    EXPECT_TRUE(frame()->EnvView().Tree().user.variables.empty());
    EXPECT_TRUE(guitest::SeenDialogs().size() == 1u) << "only the process picker";
    Exit();
}

// A session bus that takes the connection and never answers (as a stopped one does) holds the
// window for the 3 s deadline, not for sd-bus's own 90 s, and the status bar says so.
TEST_F(ContextWindowTest, ABusThatNeverAnswersIsGivenUpOnAtTheDeadline)
{
    StartWindow();
    testsupport::FakeBusPeer silent(m_tmp.Path("silent-bus"), testsupport::FakeBusPeer::SILENT);
    ASSERT_TRUE(silent.Ok());
    frame()->ContextSources().systemd.address = silent.Address();
    const auto start = std::chrono::steady_clock::now();
    Choose(ItemOf(ENV_CONTEXT_SYSTEMD));
    const wxString said = "The systemd user manager cannot be asked: the session bus at " +
                          m_tmp.Path("silent-bus") + " did not answer within 3000 ms";
    EXPECT_TRUE(guitest::PumpUntil([&] { return Status() == said; }, std::chrono::seconds(10)))
        << Status();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count(),
              8000);
    EXPECT_TRUE(guitest::SeenDialogs().empty());
    Exit();
}

// A login shell whose .profile takes its time: /bin/sh in a home of the test's own. The shell
// writes its number to "shell.pid" before it sleeps.
class SlowLoginShellTest : public ContextWindowTest {
protected:
    void StartSlowWindow()
    {
        StartWindow();
        const std::string slowHome = m_tmp.MakeDir("slow-home");
        m_tmp.MakeFile("slow-home/.profile", "echo $$ >\"$HOME/shell.pid\"\n"
                                             "export FROM_SLOW_PROFILE=1\n"
                                             "sleep 30\n");
        EnvContextSources& sources = frame()->ContextSources();
        sources.login.shell = "/bin/sh";
        sources.login.home = slowHome;
        sources.login.limits.timeout = std::chrono::seconds(8);
    }

    // The shell's number once it has written it; 0 until then.
    pid_t ShellPid() const
    {
        return static_cast<pid_t>(
            std::atol(testsupport::ReadFile(m_tmp.Path("slow-home/shell.pid")).c_str()));
    }
    static bool Running(pid_t pid)
    {
        return pid > 0 && ::kill(pid, 0) == 0 &&
               !testsupport::ReadFile("/proc/" + std::to_string(pid) + "/cmdline").empty();
    }

    // Chooses an item without waiting for what it reads; returns how long the choice took.
    std::chrono::steady_clock::duration ChooseNoWait(int id)
    {
        const auto start = std::chrono::steady_clock::now();
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(1);
        frame()->ProcessWindowEvent(event);
        return std::chrono::steady_clock::now() - start;
    }

    void PressEscape()
    {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(frame());
        frame()->ProcessWindowEvent(escape);
    }
};

// The window goes on answering while the shell runs (a timer fires, the grid still shows this
// session), says what it does, and Escape ends the shell at once and keeps what was shown.
TEST_F(SlowLoginShellTest, TheWindowAnswersWhileTheShellRunsAndEscapeCancelsIt)
{
    StartSlowWindow();
    const wxString topRow = TopRow();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        ChooseNoWait(ItemOf(ENV_CONTEXT_LOGIN)));
    RecordProperty("ms_to_choose", static_cast<int>(took.count()));
    EXPECT_LT(took.count(), 1000) << "the window waited " << took.count() << " ms for the shell";
    // A loop of the toolkit's own, as the program runs: it dispatches the timer.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    bool fired = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { fired = true; });
    timer.StartOnce(50);
    ASSERT_TRUE(guitest::PumpUntil([&] { return fired && ShellPid() > 0; }))
        << "the event loop stopped while the shell ran";
    const pid_t shell = ShellPid();
    EXPECT_TRUE(Running(shell));
    EXPECT_TRUE(frame()->IsReadingContext());
    EXPECT_EQ(Status(), "Running your login shell and its startup files... (Escape cancels)");
    EXPECT_EQ(TopRow(), topRow) << "the grid shows what it showed until the answer comes";
    EXPECT_NE(frame()->EnvView().FindRow(false, "ONLY_HERE"), nullptr);
    EXPECT_EQ(frame()->ShownContext().kind, ENV_CONTEXT_SESSION);

    PressEscape();
    EXPECT_TRUE(guitest::PumpUntil([&] { return !Running(shell); }, std::chrono::seconds(2)))
        << "the shell still runs after Escape";
    EXPECT_FALSE(frame()->IsReadingContext());
    guitest::PumpPending();
    EXPECT_EQ(frame()->ShownContext().kind, ENV_CONTEXT_SESSION);
    EXPECT_EQ(TopRow(), topRow);
    EXPECT_EQ(frame()->EnvView().FindRow(false, "FROM_SLOW_PROFILE"), nullptr);
    EXPECT_NE(Status().find("cancelled"), wxString::npos) << Status();
    frame()->GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(Checked(ItemOf(ENV_CONTEXT_SESSION)));
    Exit();
}

// A second choice while the shell runs is the one shown: the shell is ended, and its answer
// never replaces the newer one.
TEST_F(SlowLoginShellTest, ASecondChoiceWhileReadingReplacesTheFirst)
{
    StartSlowWindow();
    const std::string dump = m_tmp.MakeFile("saved.env", std::string("SAVED=1\0", 8));
    frame()->SetSavedReportChooser([&] { return std::optional<wxString>(dump); });
    ChooseNoWait(ItemOf(ENV_CONTEXT_LOGIN));
    ASSERT_TRUE(guitest::PumpUntil([&] { return ShellPid() > 0; }));
    const pid_t shell = ShellPid();
    Choose(ItemOf(ENV_CONTEXT_FILE));
    EXPECT_EQ(frame()->ShownContext().kind, ENV_CONTEXT_FILE);
    EXPECT_NE(frame()->EnvView().FindRow(false, "SAVED"), nullptr);
    EXPECT_TRUE(guitest::PumpUntil([&] { return !Running(shell); }, std::chrono::seconds(2)))
        << "the first read's shell still runs";
    guitest::PumpPending();
    EXPECT_EQ(frame()->ShownContext().kind, ENV_CONTEXT_FILE);
    EXPECT_NE(TopRow().find("saved.env"), wxString::npos) << TopRow();
    Exit();
}

} // namespace
