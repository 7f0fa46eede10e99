// Start-up and shutdown of the whole program, in-process, in a temporary home.
#include "StartupFixture.h"
#include "core/app/MyFileLog.h"
#include "core/app/wxFilterLog.h"
#include "support/BuildVersion.h"

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/manager.h>
#include <wx/weakref.h>

#include <filesystem>

namespace fs = std::filesystem;
using guitest::ExpectDialog;
using guitest::SeenDialog;

namespace {

// Adds up the entries of the groups directly below the root. GetNumberOfEntries is not asked to
// recurse, so entries in nested groups are left out, and so are those at the root itself, such as
// PrefVersion. A file without groups gives 0.
int CountEntries(wxFileConfig& config)
{
    int n = 0;
    wxString group;
    long gi = 0;
    for (bool g = config.GetFirstGroup(group, gi); g; g = config.GetNextGroup(group, gi)) {
        config.SetPath("/" + group);
        n += static_cast<int>(config.GetNumberOfEntries());
        // GetNextGroup lists the groups of the current path, so the path must be back at the root
        // before the loop asks for the next one.
        config.SetPath("/");
    }
    return n;
}

} // namespace

TEST_F(StartupFixture, FirstStartCreatesTheDataDirectoryAndAFullIni)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(frame(), nullptr);
    EXPECT_TRUE(frame()->IsShown());
    EXPECT_EQ(frame()->GetTitle(), "morla - Taldrove - " + buildversion::VersionAndBuild());
    EXPECT_EQ(app().m_dataDir, home.DataDir());
    EXPECT_TRUE(fs::is_directory(home.DataDir()));

    // The file is read while the program still runs, so all that follows was written during
    // start-up and not at exit.
    auto ini = Ini();
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->ReadLong("/PrefVersion", 0), 3);
    // PrefVersion lies outside every group and is not counted, so the total must match the
    // preference table exactly: one entry too few or too many fails.
    EXPECT_EQ(CountEntries(*ini), NUM_INI_PREFS);
    EXPECT_EQ(ini->Read("/LogDir/Path", ""), home.DataDir());
    EXPECT_EQ(ini->ReadLong("/MainFrame/w", 0), 400);
    EXPECT_EQ(PrefString(g_iniPrefs, IE_LOG_DIR_PATH), home.DataDir());

    // Every pane of the layout is there and shown.
    for (const char* pane : {"TbEdit", "TbSave", "TbPersp", "TbHelp", "Main", "logPanel"}) {
        SCOPED_TRACE(pane);
        EXPECT_TRUE(frame()->AuiManager()->GetPane(pane).IsShown());
    }
    // No log file unless the user asked for one.
    EXPECT_FALSE(fs::exists(home.DataDir() + "/MorlaLog.txt"));
}

TEST_F(StartupFixture, ExitStoresGeometryLayoutAndDisplaySize)
{
    ASSERT_TRUE(Start());
    frame()->SetSize(30, 40, 640, 480);
    // The new size and position must have gone through the event loop before the rectangle is
    // read. It is read back from the window, not assumed to be the 640 x 480 asked for, and before
    // Exit, which takes the window away.
    guitest::PumpPending();
    const wxRect rect = frame()->GetRect();
    Exit();

    auto ini = Ini();
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->ReadLong("/MainFrame/w", 0), rect.width);
    EXPECT_EQ(ini->ReadLong("/MainFrame/h", 0), rect.height);
    // The fallback is -1 here because 0 is an ordinary position: with 0, a missing entry could
    // pass for a window at the edge of the display.
    EXPECT_EQ(ini->ReadLong("/MainFrame/x", -1), rect.x);
    EXPECT_EQ(ini->ReadLong("/MainFrame/y", -1), rect.y);
    int sw = 0, sh = 0;
    wxDisplaySize(&sw, &sh);
    EXPECT_EQ(ini->ReadLong("/ScreenResol/x", 0), sw);
    EXPECT_EQ(ini->ReadLong("/ScreenResol/y", 0), sh);
    EXPECT_TRUE(ini->Read("/Perspective/Saved", "").StartsWith("layout2|"));
    EXPECT_EQ(ini->ReadLong("/PrefVersion", 0), 3);
}

TEST_F(StartupFixture, RestartComesBackAtTheSavedGeometry)
{
    WriteIni("PrefVersion=3\n[MainFrame]\nx=50\ny=60\nw=700\nh=500\n");
    ASSERT_TRUE(Start());
    const wxRect rect = frame()->GetRect();
    EXPECT_EQ(rect.width, 700);
    EXPECT_EQ(rect.height, 500);
    EXPECT_EQ(rect.x, 50);
    EXPECT_EQ(rect.y, 60);
}

// Each axis is scaled by the current display size over the saved one. The file claims a display
// twice as wide and equally high, so the width becomes 800 * sw / (2 * sw) = 400 and the height
// stays 600 * sh / sh = 600.
TEST_F(StartupFixture, ALargerDisplayAtTheLastExitShrinksTheWindowInProportion)
{
    int sw = 0, sh = 0;
    wxDisplaySize(&sw, &sh);
    WriteIni(wxString::Format("PrefVersion=3\n[MainFrame]\nx=0\ny=0\nw=800\nh=600\n"
                              "[ScreenResol]\nx=%d\ny=%d\n",
                              sw * 2, sh)
                 .ToStdString());
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame()->GetSize().x, 400);
    EXPECT_EQ(frame()->GetSize().y, 600); // same height: not scaled
}

// Just the position is replaced when the saved one is on no display; the saved size of 500 x 500
// is usable and must survive.
TEST_F(StartupFixture, AWindowOffEveryDisplayOpensAtTenTen)
{
    WriteIni("PrefVersion=3\n[MainFrame]\nx=30000\ny=30000\nw=500\nh=500\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame()->GetPosition(), wxPoint(10, 10));
    EXPECT_EQ(frame()->GetSize(), wxSize(500, 500));
}

// A width of -400 must come up to at least 100 and a height of 2000000000 down to at most the
// display's. The verbosity and page numbers are out of range as well; for those the test asks no
// more than that start-up gets through and shows the window.
TEST_F(StartupFixture, UnusableSizesFromTheFileAreBroughtIntoRange)
{
    WriteIni("PrefVersion=3\n[MainFrame]\nx=10\ny=10\nw=-400\nh=2000000000\n"
             "[Log]\nVerbosity=-7\n[OptDlg]\nLastPage=99\n");
    ASSERT_TRUE(Start());
    int sw = 0, sh = 0;
    wxDisplaySize(&sw, &sh);
    EXPECT_GE(frame()->GetSize().x, 100);
    EXPECT_LE(frame()->GetSize().y, sh);
    EXPECT_TRUE(frame()->IsShown());
}

TEST_F(StartupFixture, ASavedLayoutThatHidesTheGridIsNotApplied)
{
    // This layout has a valid header but names no pane. The pane manager hides every pane a loaded
    // layout does not mention, so applying it would leave an empty window.
    WriteIni("PrefVersion=3\n[Perspective]\nSaved=layout2|\n");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(frame()->AuiManager()->GetPane("Main").IsShown());
    EXPECT_TRUE(frame()->AuiManager()->GetPane("logPanel").IsShown());
}

TEST_F(StartupFixture, ASavedLayoutIsAppliedAtStart)
{
    // Save a layout with the log pane hidden, then start with it.
    ASSERT_TRUE(Start());
    // Hide merely marks the pane; Update makes the manager act on it. Exit then stores the layout
    // in the ini file, which the second Start reads from the same home.
    frame()->AuiManager()->GetPane("logPanel").Hide();
    frame()->AuiManager()->Update();
    Exit();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(frame()->AuiManager()->GetPane("logPanel").IsShown());
    EXPECT_TRUE(frame()->AuiManager()->GetPane("Main").IsShown());
}

TEST_F(StartupFixture, VersionSwitchShowsTheVersionAndEndsWithoutIniOrWindow)
{
    SeenDialog seen;
    // The answer has to be announced before Start, because the box opens and closes inside that
    // call. What it showed is copied out so that it can be checked afterwards.
    ExpectDialog(wxID_OK, [&](wxDialog*, const SeenDialog& s) { seen = s; });
    EXPECT_FALSE(Start({"-v"}));
    EXPECT_EQ(seen.title, "Version");
    EXPECT_TRUE(seen.message.StartsWith("morla, " + buildversion::VersionAndBuild() + ", "))
        << seen.message;
    EXPECT_TRUE(seen.message.EndsWith(__DATE__)) << seen.message;
    EXPECT_FALSE(fs::exists(IniPath()));
    EXPECT_EQ(frame(), nullptr);
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

// Covers help requests, an unknown switch, a value for -d that is not a number, and one positional
// argument too many. Each must make Start return false before the ini file or the window is
// created.
TEST_F(StartupFixture, BadCommandLinesEndStartUpWithoutIniOrWindow)
{
    // The usage text goes to stderr, as for every GUI program on this platform.
    const std::vector<std::vector<std::string>> cases = {
        {"-h"}, {"-?"}, {"--bogus"}, {"-d", "abc"}, {"one", "two"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        EXPECT_FALSE(Start(args));
        EXPECT_FALSE(fs::exists(IniPath()));
        EXPECT_EQ(frame(), nullptr);
        // Exit is not run after a failed start, so the instance checker is released here by hand.
        // The pointer must be cleared too, or the next round would begin with a dangling one.
        delete g_singleInstanceChecker;
        g_singleInstanceChecker = nullptr;
        ResetLogging();
    }
}

TEST_F(StartupFixture, AcceptedOptionsStartNormally)
{
    ASSERT_TRUE(Start({"-d", "3", "some-input-file"}));
    EXPECT_NE(frame(), nullptr);
}

// The same obstacle is met with both answers: No ends start-up and leaves the file with its
// content untouched, Yes replaces it with a directory and start-up goes on to write the ini file.
TEST_F(StartupFixture, AFileInTheWayOfTheDataDirectory)
{
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_YES ? "yes" : "no");
        guitest::WriteFile(home.DataDir(), "not a directory");
        SeenDialog seen;
        ExpectDialog(answer, [&](wxDialog*, const SeenDialog& s) { seen = s; });
        const bool ok = Start();
        EXPECT_EQ(seen.title, "Confirm");
        EXPECT_EQ(seen.message, "Can't create directory " + home.DataDir() +
                                    "\nA file with the name 'morla' existsts\nDelete the file and "
                                    "create the directory?");
        if (answer == wxID_NO) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(fs::is_regular_file(home.DataDir()));
            EXPECT_EQ(guitest::ReadFile(home.DataDir()), "not a directory");
            delete g_singleInstanceChecker;
            g_singleInstanceChecker = nullptr;
            ResetLogging();
            fs::remove(home.DataDir());
        } else {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(fs::is_directory(home.DataDir()));
            EXPECT_TRUE(fs::exists(IniPath()));
        }
    }
}

TEST_F(StartupFixture, ADataDirectoryThatCannotBeCreatedEndsWithAMessage)
{
    // A plain file above the configuration directory: no one, not even root, can create below it.
    guitest::WriteFile(home.Root() + "/blocker", "x");
    // The data directory is looked for below XDG_CONFIG_HOME, so this must be set before Start;
    // the expected path is then this one with /morla added. Here the obstacle is a parent of the
    // data directory, so there is no offer to delete it, just a message to acknowledge.
    wxSetEnv("XDG_CONFIG_HOME", home.Root() + "/blocker/config");
    SeenDialog seen;
    ExpectDialog(wxID_OK, [&](wxDialog*, const SeenDialog& s) { seen = s; });
    EXPECT_FALSE(Start());
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(
        seen.message,
        "Can't create: " + home.Root() + "/blocker/config/morla" +
            "\nCannot continue - Exiting\nHint: Perhaps a file by the name morla existsts in " +
            home.Root() + "/blocker/config");
    EXPECT_EQ(guitest::ReadFile(home.Root() + "/blocker"), "x");
}

// The width tells which values are in force: 555 comes from the file, 400 from the table of
// defaults. With version "4", for example, the file is rewritten, so the width in memory is 400,
// the file says version 3, and the 555 survives in the .bak copy alone.
TEST_F(StartupFixture, PrefVersionStatesOfTheFile)
{
    struct Case {
        const char* what;
        const char* version; // nullptr: no PrefVersion line
        bool rewritten;
    };
    const Case cases[] = {
        {"current version is used as it is", "3", false},
        {"newer version is rewritten", "4", true},
        {"non-numeric version is rewritten", "three", true},
        {"missing version is rewritten", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the .bak file of the previous round as well; otherwise the check for its
        // existence could be met by an old copy.
        fs::remove_all(home.DataDir());
        std::string text = c.version ? std::string("PrefVersion=") + c.version + "\n" : "";
        text += "[MainFrame]\nw=555\n[Tooltips]\nShow=0\n";
        WriteIni(text);
        ASSERT_TRUE(Start());
        EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_W), c.rewritten ? 400 : 555);
        auto ini = Ini();
        ASSERT_TRUE(ini);
        EXPECT_EQ(ini->ReadLong("/PrefVersion", 0), c.rewritten ? 3 : 3 /* untouched "3" */);
        // What the user had is kept beside the rewritten file.
        EXPECT_EQ(fs::exists(IniPath() + ".bak"), c.rewritten);
        if (c.rewritten) {
            EXPECT_EQ(guitest::ReadFile(IniPath() + ".bak"), text);
        }
        Exit();
        // The preferences are global and outlive the window, so they are reset to keep this
        // round's values out of the next.
        ResetIniPrefs();
    }
}

// Unlike a newer or unreadable version, an older one is put to the user. No keeps the file and
// uses its width of 555; Yes falls back to the default of 400 and keeps the old text as .bak.
TEST_F(StartupFixture, AnOlderVersionAsksBeforeOverwriting)
{
    const std::string text = "PrefVersion=2\n[MainFrame]\nw=555\n";
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_YES ? "yes" : "no");
        fs::remove_all(home.DataDir());
        WriteIni(text);
        SeenDialog seen;
        ExpectDialog(answer, [&](wxDialog*, const SeenDialog& s) { seen = s; });
        ASSERT_TRUE(Start());
        EXPECT_EQ(seen.title, "Confirm");
        EXPECT_EQ(seen.message, "The configuration file version is incompatible\nwith the current "
                                "application.\nOK to overwrite?");
        if (answer == wxID_NO) {
            EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_W), 555);
            Exit();
            // PrefVersion is never written back, so the question comes again next time.
            EXPECT_EQ(Ini()->ReadLong("/PrefVersion", 0), 2);
        } else {
            EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_W), 400);
            // Checked before Exit, to show that the overwriting happens at start-up, as soon as
            // the question is answered.
            EXPECT_EQ(Ini()->ReadLong("/PrefVersion", 0), 3);
            EXPECT_EQ(guitest::ReadFile(IniPath() + ".bak"), text);
            Exit();
        }
        ResetIniPrefs();
    }
}

TEST_F(StartupFixture, ACorruptBinaryFileIsKeptAsACopyAndReplaced)
{
    std::string garbage;
    // 7919 is odd, so each run of 256 steps yields every byte value once, beginning 0, 239, 222;
    // the 4096 bytes hold 16 such runs. Null bytes and line breaks are therefore included, and the
    // copy must still match byte for byte.
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 7919) % 256));
    WriteIni(garbage);
    ASSERT_TRUE(Start());
    EXPECT_EQ(guitest::ReadFile(IniPath() + ".bak"), garbage);
    EXPECT_EQ(Ini()->ReadLong("/PrefVersion", 0), 3);
    EXPECT_TRUE(frame()->IsShown());
}

TEST_F(StartupFixture, AMissingEntryTakesItsDefaultAndIsWrittenAtExit)
{
    WriteIni("PrefVersion=3\n[MainFrame]\ny=33\n");
    ASSERT_TRUE(Start());
    // No "x": first placed at 50, then the table's own default 10 is used.
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_FRAME_X), 10);
    EXPECT_EQ(frame()->GetPosition().x, 10);
    Exit();
    // The file written above has no such group, so finding the entry now shows that the program
    // added what was missing.
    EXPECT_TRUE(Ini()->HasEntry("/Check4Update/Wanted"));
}

TEST_F(StartupFixture, TheBuildDateOfTheRunningProgram)
{
    // The date starts with a wrong text, so a call that reported success without setting it would
    // fail the check on its ending.
    wxString date = "stale", year;
    ASSERT_TRUE(app().RetrieveLinkerTimestamp(date, year));
    // This very binary was linked moments ago (or at least this year or the last).
    long y = 0;
    ASSERT_TRUE(year.ToLong(&y));
    EXPECT_GE(y, wxDateTime::Now().GetYear() - 1);
    EXPECT_LE(y, wxDateTime::Now().GetYear());
    EXPECT_TRUE(date.EndsWith(", " + year)) << date;
    EXPECT_FALSE(date.StartsWith("0"));
}

TEST_F(StartupFixture, ALockDirectoryThatCannotBeUsedDoesNotStopTheProgram)
{
    // A plain file where the runtime directory should be: no lock file can be made in it.
    guitest::WriteFile(home.Root() + "/not-a-dir", "x");
    wxSetEnv("XDG_RUNTIME_DIR", home.Root() + "/not-a-dir");
    ASSERT_TRUE(Start());
    EXPECT_NE(frame(), nullptr);
    // A null checker means that no lock is held: the program carries on without one instead of
    // refusing to start.
    EXPECT_EQ(g_singleInstanceChecker, nullptr);
}

// Start-up lets the toolkit run once the window is shown, so a user can press Exit or the close
// box before the grid is filled. The window must outlive start-up (the steps after the yield
// still use it) and close once the main loop runs.
TEST_F(StartupFixture, ClosingTheWindowDuringStartUpWaitsForStartUpToEnd)
{
    bool ranDuringStartUp = false;
    bool closeBoxAccepted = true;
    wxWeakRef<MyFrame> window;
    // Queued before Start, so it runs the first time start-up lets the toolkit handle events. If
    // there is no window by then it returns early, and the flag stays false and fails the test
    // below.
    app().CallAfter([&] {
        if (!frame())
            return;
        ranDuringStartUp = true;
        // The weak reference turns null when the window is destroyed, so the later checks can tell
        // without touching a dead object.
        window = frame();
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        window->GetEventHandler()->ProcessEvent(exit);
        // The Exit command may already have destroyed the window, so it is tested again before
        // Close, which returns false when the request is refused.
        if (window)
            closeBoxAccepted = window->Close();
    });
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ranDuringStartUp) << "start-up never let the toolkit run with the window shown";
    // A window destroyed during start-up goes at the next idle time.
    guitest::PumpPending();
    ASSERT_TRUE(window) << "the window was destroyed while start-up still ran";
    EXPECT_FALSE(closeBoxAccepted);
    // Rows in the grid show that the steps after the yield were carried out in spite of the two
    // requests to close.
    EXPECT_GT(frame()->GridManager()->GetPage(0)->GetRoot()->GetChildCount(), 0u);
    // Once start-up is over, closing works at once again.
    EXPECT_FALSE(app().DeferCloseWhileStarting());
}
