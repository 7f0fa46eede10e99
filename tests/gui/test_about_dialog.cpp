// The About dialog: its layout, the facts it shows after the real start-up, the page it keeps
// (on OK only, across a restart), the size it is given and stores, bad stored values, and the
// one relayout of the System page on idle.
#include "StartupFixture.h"

#include "gui/dialogs/about/MorlaAboutDlg.h"
#include "platform/Debugger.h"
#include "platform/SystemRelease.h"
#include "support/BuildVersion.h"
#include "support/TempFiles.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// The values are notebook page indexes, so their order must follow the tabs: LayoutAsBuilt checks
// the five tab names in this order and ties PAGE_SYSTEM, 4, to the System panel. The same numbers
// are what the page preference holds, so a stored License page reads back as 3.
enum AboutPage { PAGE_DEVELOPERS, PAGE_ARTISTS, PAGE_CREDITS, PAGE_LICENSE, PAGE_SYSTEM };

// How a test ends a showing of the dialog.
enum class Leave { Ok, CloseBox, Escape };

std::string Text(const wxString& s)
{
    return s.utf8_string();
}

// Starts the application for each test, so that frame() and the preferences are those of a running
// program. Tests that need the modal life of the dialog go through RunAbout; tests of the layout
// or of single labels construct the dialog themselves and do not show it.
class AboutDialog : public StartupFixture {
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // frame() after a failed start.
        ASSERT_TRUE(Start());
    }

    // Runs the About command for real: the dialog is shown modally, `act` runs inside its
    // modal loop (the texts are filled by then), then the dialog is left as `leave` says.
    // Returns what ShowModal returned.
    int RunAbout(const std::function<void(MorlaAboutDlg&)>& act, Leave leave)
    {
        // Stays wxID_NONE when the dialog does not appear or is of another class, so a caller that
        // expects wxID_OK or wxID_CANCEL fails.
        int result = wxID_NONE;
        // The dialog must be announced before the command is sent, because ProcessWindowEvent
        // below returns only after the modal loop has ended.
        guitest::ExpectDialog(wxID_NONE, [&](wxDialog* dialog, const guitest::SeenDialog& seen) {
            EXPECT_EQ(seen.title, "About Morla");
            auto* about = dynamic_cast<MorlaAboutDlg*>(dialog);
            ASSERT_NE(about, nullptr);
            // Queued rather than called here, so that it runs from the modal loop. The pointer is
            // copied because it is a local of this callback, which has returned by then; act and
            // result can be references because RunAbout is still waiting in ProcessWindowEvent.
            about->CallAfter([about, &act, &result, leave] {
                act(*about);
                LeaveDialog(*about, leave);
                // A dialog that ignored the click, close or key would block the whole test run in
                // its modal loop. The failure is recorded first, then the dialog is ended by force
                // with a code that no test expects.
                if (about->IsModal()) {
                    ADD_FAILURE() << "the dialog did not end";
                    about->EndModal(wxID_ABORT);
                }
                // Read while the dialog still exists; RunAbout itself holds no pointer to it after
                // the command returns.
                result = about->GetReturnCode();
            });
        });
        wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
        about.SetEventObject(frame());
        EXPECT_TRUE(frame()->ProcessWindowEvent(about));
        return result;
    }

    // Sends the event that the user's action would cause instead of calling EndModal, so the
    // dialog's own handlers decide the return code and what is stored.
    static void LeaveDialog(MorlaAboutDlg& dlg, Leave leave)
    {
        switch (leave) {
        case Leave::Ok: {
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(dlg.ButtonOk());
            // A command event travels up from the button to its parents, so a handler bound on the
            // dialog sees it too.
            dlg.ButtonOk()->GetEventHandler()->ProcessEvent(click);
            break;
        }
        case Leave::CloseBox:
            dlg.Close();
            break;
        case Leave::Escape: {
            // wxDialog looks for Escape in the char hook event, which comes before normal key
            // handling; a plain key event would not end the dialog.
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(&dlg);
            dlg.GetEventHandler()->ProcessEvent(escape);
            break;
        }
        }
    }
};

TEST_F(AboutDialog, LayoutAsBuilt)
{
    // Constructed but not shown, and TransferDataToWindow is not called, so the labels are still
    // the placeholders. ShowsTheFactsOfThisBuildAndMachine checks what replaces them.
    MorlaAboutDlg dlg(frame(), frame()->Context(), wxID_ANY, "About Morla", wxDefaultPosition,
                      wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    EXPECT_EQ(dlg.GetName(), "MorlaAboutDlgBase");
    EXPECT_EQ(dlg.NotebookData()->GetName(), "m_notebookData");

    // Before the texts are filled: the layout's own labels.
    EXPECT_EQ(Text(dlg.StaticTextAppName()->GetLabel()), "Morla");
    // The unfilled label still has its %s, where the running dialog shows a range of years such as
    // "2016 - 2024".
    EXPECT_EQ(Text(dlg.StaticTextCopyright()->GetLabel()),
              "Copyright \xC2\xA9 %s The Morla developers");
    EXPECT_EQ(dlg.StaticTextVersionInfo()->GetLabel(), "Version:");
    EXPECT_EQ(dlg.StaticTextCompiledAs()->GetLabel(), "Compiled as");
    EXPECT_EQ(dlg.StaticTextOS()->GetLabel(), "Windows");
    EXPECT_EQ(dlg.StaticTextPort()->GetLabel(), "Port");
    EXPECT_TRUE(dlg.StaticTextCompiler()->GetLabel().empty());
    EXPECT_EQ(dlg.StaticTextAppName()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(dlg.StaticTextAppName()->GetFont().GetPointSize(), 14);
    EXPECT_EQ(dlg.StaticTextLogFile()->GetToolTipText(),
              "Log file location -\nif logging is enabled");

    const char* pages[] = {"Developers", "Artists", "Credits", "License", "System"};
    // Fatal, because the loop below asks for the text of each page by index.
    ASSERT_EQ(dlg.NotebookData()->GetPageCount(), std::size(pages));
    for (size_t i = 0; i < std::size(pages); ++i)
        EXPECT_EQ(dlg.NotebookData()->GetPageText(i), pages[i]);
    EXPECT_EQ(dlg.NotebookData()->GetPage(PAGE_SYSTEM), dlg.PanelSystem());
    EXPECT_GE(dlg.NotebookData()->GetMinSize().x, 300);
    EXPECT_EQ(Text(dlg.StaticTextDevelopers()->GetLabel()), "\nThe Morla developers");
    EXPECT_NE(dlg.StaticTextArtists()->GetLabel().Find("Tango Desktop Project"), wxNOT_FOUND);
    // The licence page shows the licence, read-only.
    EXPECT_NE(dlg.TextCtrlLicense()->GetValue().Find("MIT License"), wxNOT_FOUND);
    EXPECT_FALSE(dlg.TextCtrlLicense()->IsEditable());

    // The picture: the 48 x 48 About picture with its alpha channel, left of the titles.
    const wxBitmap picture = dlg.BitmapPicture()->GetBitmap();
    // Fatal, because an invalid bitmap cannot be converted to an image below.
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetSize(), wxSize(48, 48));
    EXPECT_TRUE(picture.ConvertToImage().HasAlpha());
    EXPECT_LT(dlg.BitmapPicture()->GetRect().GetRight(),
              dlg.StaticTextCopyright()->GetRect().GetLeft());

    wxWindow* ok = dlg.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetLabel(), "OK");
    EXPECT_GT(ok->GetRect().GetTop(), dlg.NotebookData()->GetRect().GetBottom());
    // Fitted to its contents.
    EXPECT_EQ(dlg.GetClientSize(), dlg.GetSizer()->GetMinSize());
}

// The whole of a static text is visible: it lies inside the dialog's client area.
void ExpectWhole(wxDialog& dlg, wxStaticText* text)
{
    // Both rectangles are in screen coordinates, because the text may sit on a notebook page,
    // whose own coordinates do not start at the dialog's corner.
    const wxRect client(dlg.ClientToScreen(wxPoint(0, 0)), dlg.GetClientSize());
    // The best size is what the label needs, not what the layout gave it. A label that needs 400
    // pixels but was squeezed into 280 of a 300 pixel dialog therefore fails, although its window
    // lies inside.
    const wxRect shown(text->GetScreenPosition(), text->GetBestSize());
    EXPECT_TRUE(client.Contains(shown))
        << Text(text->GetLabel()) << ": " << shown.x << "," << shown.y << " " << shown.width << "x"
        << shown.height << " in " << client.x << "," << client.y << " " << client.width << "x"
        << client.height;
}

TEST_F(AboutDialog, ShowsTheFactsOfThisBuildAndMachine)
{
    // The expected date and year come from the application's own call, so the test holds for a
    // build made on any day.
    wxString date, year;
    ASSERT_TRUE(app().RetrieveLinkerTimestamp(date, year));
    std::string kernel;
    std::getline(std::ifstream("/proc/sys/kernel/osrelease"), kernel);

    RunAbout(
        [&](MorlaAboutDlg& dlg) {
            EXPECT_EQ(dlg.StaticTextAppName()->GetLabelText(), "morla");
            EXPECT_EQ(Text(dlg.StaticTextCopyright()->GetLabel()),
                      "Copyright \xC2\xA9 2016 - " + Text(year) + " The Morla developers");
            // The label has its own "Version: " in front, so the first eight characters of
            // VersionAndBuild are dropped. A string shorter than that would make substr throw.
            EXPECT_EQ(Text(dlg.StaticTextVersionInfo()->GetLabel()),
                      "Version: " + buildversion::VersionAndBuild().substr(8) + " - " + Text(date));
            EXPECT_EQ(dlg.StaticTextCompiledAs()->GetLabel(), "Compiled as 64-bit app");
            EXPECT_TRUE(dlg.StaticTextCompiler()->GetLabel().StartsWith("GCC ") ||
                        dlg.StaticTextCompiler()->GetLabel().StartsWith("Clang "))
                << Text(dlg.StaticTextCompiler()->GetLabel());
            EXPECT_EQ(dlg.StaticTextWxVersion()->GetLabel(), wxVERSION_NUM_DOT_STRING);

            // The kernel's major and minor version, in the system line.
            const wxString os = dlg.StaticTextOS()->GetLabelText();
            EXPECT_TRUE(os.StartsWith("Running on Unix - ")) << Text(os);
            EXPECT_TRUE(os.EndsWith(", 64-Bit Arch.")) << Text(os);
            int major = 0, minor = 0;
            // A release such as "6.8.0-45-generic" gives 6 and 8, so the line must contain "
            // (6.8), "; the rest of the release is not compared.
            ASSERT_EQ(std::sscanf(kernel.c_str(), "%d.%d", &major, &minor), 2) << kernel;
            EXPECT_NE(os.Find(wxString::Format(" (%d.%d), ", major, minor)), wxNOT_FOUND)
                << Text(os) << " / " << kernel;
            // The expected ending is worked out at run time, so the test also passes when it is
            // run under a debugger.
            EXPECT_EQ(Text(dlg.StaticTextPort()->GetLabelText()),
                      std::string("Little endian - Port: wxGTK - ") +
                          (IsDebuggerPresent() ? "Debugger" : "No Debugger"));

            EXPECT_EQ(Text(dlg.StaticTextConfigFile()->GetLabelText()), home.DataDir() + "/");
            const wxString credits = dlg.StaticTextCreditsList()->GetLabelText();
            EXPECT_NE(credits.Find("wxWidgets " wxVERSION_NUM_DOT_STRING), wxNOT_FOUND)
                << Text(credits);
            EXPECT_NE(credits.Find("libcurl "), wxNOT_FOUND) << Text(credits);
            EXPECT_NE(credits.Find("Tango Desktop Project icons - public domain"), wxNOT_FOUND)
                << Text(credits);

            // The facts are longer than the placeholders the dialog was fitted to; none is cut.
            for (wxStaticText* t : {dlg.StaticTextCopyright(), dlg.StaticTextVersionInfo(),
                                    dlg.StaticTextCompiledAs()})
                ExpectWhole(dlg, t);
            // The labels of the System page are measured only after the page is selected and the
            // dialog laid out, so that their positions are those the user sees.
            dlg.NotebookData()->SetSelection(PAGE_SYSTEM);
            dlg.Layout();
            for (wxStaticText* t : {dlg.StaticTextOS(), dlg.StaticTextPort(),
                                    dlg.StaticTextConfigFile(), dlg.StaticTextCompiler()})
                ExpectWhole(dlg, t);
        },
        Leave::Ok);
}

// The facts come from the kernel and the files the dialog reads, never from a program: a PATH
// of stand-ins for the commands the toolkit's platform information runs (uname, lsb_release,
// through sh) shows any that is started, and an os-release file of 100 MB is not read.
TEST_F(AboutDialog, TheFactsStartNoProgram)
{
    testsupport::TempDir fake;
    const std::string markers = fake.MakeDir("started");
    const std::string bin = fake.MakeDir("bin");
    for (const char* command : {"uname", "lsb_release", "sh", "cat", "python3"}) {
        const std::string path = bin + "/" + command;
        std::ofstream(path) << "#!/bin/sh\n: > \"" << markers << "/" << command << "\"\n";
        ::chmod(path.c_str(), 0755);
    }
    const std::string big = fake.Path("os-release");
    {
        std::ofstream(big) << "PRETTY_NAME=\"Huge\"\n";
    }
    // Extends the file to 104857600 bytes without writing them. What follows the first line reads
    // as zeros with no line end, so code that reads on would have to take in the whole rest.
    ASSERT_EQ(::truncate(big.c_str(), 100 * 1024 * 1024), 0);
    // This setting and PATH belong to the whole process, so both are put back below, before the
    // expectations, for the tests that follow.
    SetOsReleasePathsForTests({wxString::FromUTF8(big)});
    wxString path;
    wxGetEnv("PATH", &path);
    wxSetEnv("PATH", wxString::FromUTF8(bin + ":" + bin));

    const auto start = std::chrono::steady_clock::now();
    RunAbout(
        [&](MorlaAboutDlg& dlg) {
            EXPECT_FALSE(dlg.StaticTextOS()->GetLabelText().empty());
            EXPECT_NE(dlg.StaticTextCreditsList()->GetLabelText().Find("wxWidgets"), wxNOT_FOUND);
        },
        Leave::Ok);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    wxSetEnv("PATH", path);
    SetOsReleasePathsForTests({});

    std::vector<std::string> programs;
    for (const auto& entry : std::filesystem::directory_iterator(markers))
        programs.push_back(entry.path().filename().string());
    EXPECT_TRUE(programs.empty()) << "started: " << testing::PrintToString(programs);
    EXPECT_LT(seconds, 30.0) << "a generous bound: the os-release file is not read";
}

TEST_F(AboutDialog, LogFileLine)
{
    // The switch is decisive: with logging off the directory does not matter and the label is
    // greyed. With logging on the label stays enabled even when the directory is empty and there
    // is no file to name.
    const struct {
        bool wanted;
        const char* dir;
        std::string text;
        bool enabled;
    } cases[] = {
        {false, "/var/tmp/morla-logs", "Log file is disabled", false},
        {false, "", "Log file is disabled", false},
        {true, "/var/tmp/morla-logs", "/var/tmp/morla-logs/MorlaLog.txt", true},
        // A directory with an ampersand is shown as it is.
        {true, "/var/tmp/R&D", "/var/tmp/R&D/MorlaLog.txt", true},
        {true, "", "No log file selected", true},
    };
    for (const auto& c : cases) {
        SetPrefBool(g_iniPrefs, IE_LOG_FILE_WANTED, c.wanted);
        SetPrefString(g_iniPrefs, IE_LOG_DIR_PATH, c.dir);
        MorlaAboutDlg dlg(frame(), frame()->Context(), wxID_ANY, "About Morla", wxDefaultPosition,
                          wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        ASSERT_TRUE(dlg.TransferDataToWindow());
        // GetLabelText removes mnemonic markers, so a path set as a plain label would come back as
        // "/var/tmp/RD/MorlaLog.txt" and fail the ampersand case.
        EXPECT_EQ(Text(dlg.StaticTextLogFile()->GetLabelText()), c.text) << c.dir;
        // Asks for the label's own state, which a disabled parent does not change.
        EXPECT_EQ(dlg.StaticTextLogFile()->IsThisEnabled(), c.enabled) << c.dir;
    }
}

TEST_F(AboutDialog, AmpersandInTheApplicationNameIsShown)
{
    // A copy, so the changed name does not reach the frame's own context.
    AppContext context = frame()->Context();
    context.appName = "R&D tools";
    MorlaAboutDlg dlg(frame(), context, wxID_ANY, "About Morla", wxDefaultPosition, wxDefaultSize,
                      wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dlg.TransferDataToWindow();
    // Set as a label, "&D" would become a mnemonic and the ampersand would vanish.
    EXPECT_EQ(dlg.StaticTextAppName()->GetLabelText(), "R&D tools");
}

TEST_F(AboutDialog, ThePageChosenIsKeptOnOkOnly)
{
    // The returned function keeps the page by value, because the parameter of the outer call is
    // gone when RunAbout calls it.
    auto choose = [](size_t page) {
        return [page](MorlaAboutDlg& dlg) { dlg.NotebookData()->SetSelection(page); };
    };
    int opened = -1;
    auto openedOn = [&](MorlaAboutDlg& dlg) { opened = dlg.NotebookData()->GetSelection(); };

    EXPECT_EQ(RunAbout(choose(PAGE_LICENSE), Leave::Ok), wxID_OK);
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_ABOUT_DLG_PAGE), PAGE_LICENSE);

    // Another page, left by the close box or by Escape: the OK page stays.
    EXPECT_EQ(RunAbout(
                  [&](MorlaAboutDlg& dlg) {
                      // The page must be read before the next is chosen; the other way round the
                      // test would see its own choice, 4, instead of the stored 3.
                      openedOn(dlg);
                      choose(PAGE_SYSTEM)(dlg);
                  },
                  Leave::CloseBox),
              wxID_CANCEL);
    EXPECT_EQ(opened, PAGE_LICENSE);
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_ABOUT_DLG_PAGE), PAGE_LICENSE);

    EXPECT_EQ(RunAbout(
                  [&](MorlaAboutDlg& dlg) {
                      openedOn(dlg);
                      choose(PAGE_CREDITS)(dlg);
                  },
                  Leave::Escape),
              wxID_CANCEL);
    EXPECT_EQ(opened, PAGE_LICENSE);
    EXPECT_EQ(PrefLong(g_iniPrefs, IE_ABOUT_DLG_PAGE), PAGE_LICENSE);

    // And after a restart, through the INI file.
    Exit();
    ASSERT_TRUE(Ini());
    // The default of -1 is no page, so a missing key fails instead of passing for a stored one.
    EXPECT_EQ(Ini()->ReadLong("AboutDlg/page", -1), PAGE_LICENSE);
    // The preferences in memory are reset before the new start, so that the page has to come from
    // the file.
    ResetIniPrefs();
    ASSERT_TRUE(Start());
    opened = -1;
    RunAbout(openedOn, Leave::Escape);
    EXPECT_EQ(opened, PAGE_LICENSE);
}

TEST_F(AboutDialog, SizeIsStoredWhateverTheEnding)
{
    for (Leave leave : {Leave::Ok, Leave::CloseBox, Leave::Escape}) {
        // Larger than the contents need, within the 1280 x 1024 test display.
        const int w = 1000 + 10 * static_cast<int>(leave);
        // The widths are 1000 for OK, 1010 for the close box and 1020 for Escape. As each ending
        // has its own, a width left over from the previous showing fails, and 1020 is what the
        // final showing must open with.
        RunAbout([w](MorlaAboutDlg& dlg) { dlg.SetSize(w, 800); }, leave);
        EXPECT_EQ(PrefLong(g_iniPrefs, IE_ABOUT_DLG_W), w);
        EXPECT_EQ(PrefLong(g_iniPrefs, IE_ABOUT_DLG_H), 800);
    }
    // The stored size is the size the next showing opens with.
    wxSize shown;
    RunAbout([&](MorlaAboutDlg& dlg) { shown = dlg.GetSize(); }, Leave::Ok);
    EXPECT_EQ(shown, wxSize(1020, 800));
}

TEST_F(AboutDialog, BadStoredSizeAndPageOpenUsable)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    // The page cases sit on both sides of the valid range 0 to 4, with 5 as the first value beyond
    // it.
    const struct {
        const char* what;
        int w, h, page;
    } cases[] = {
        {"never stored", -1, -1, 0},
        {"zero size, page far beyond the last", 0, 0, 99},
        {"larger than the display, negative page", 99999, 99999, -3},
        {"page one past the last", 500, 400, 5},
    };
    for (const auto& c : cases) {
        SetPrefLong(g_iniPrefs, IE_ABOUT_DLG_W, c.w);
        SetPrefLong(g_iniPrefs, IE_ABOUT_DLG_H, c.h);
        SetPrefLong(g_iniPrefs, IE_ABOUT_DLG_PAGE, c.page);
        wxSize size, needed;
        int page = -1;
        RunAbout(
            [&](MorlaAboutDlg& dlg) {
                size = dlg.GetSize();
                // The fitting window size includes the frame and title bar, as GetSize does, so
                // the two can be compared; the sizer's minimum alone is a client size.
                needed = dlg.GetSizer()->ComputeFittingWindowSize(&dlg);
                page = dlg.NotebookData()->GetSelection();
            },
            Leave::Ok);
        // Page 0 stands in for an index outside the notebook: 99, -3 and 5 all open on 0.
        EXPECT_EQ(page, c.page >= 0 && c.page < 5 ? c.page : 0) << c.what;
        // Big enough for the contents (unless the display is smaller), never beyond the display.
        EXPECT_GE(size.x, std::min(needed.x, area.width)) << c.what;
        EXPECT_GE(size.y, std::min(needed.y, area.height)) << c.what;
        EXPECT_LE(size.x, area.width) << c.what;
        EXPECT_LE(size.y, area.height) << c.what;
        // With no stored size the dialog must be exactly as large as its contents need, not just
        // large enough.
        if (c.w == -1) {
            EXPECT_EQ(size, needed) << c.what;
        }
        // What is stored back is the usable size, and OK stored a valid page.
        EXPECT_EQ(PrefLong(g_iniPrefs, IE_ABOUT_DLG_W), size.x) << c.what;
        EXPECT_EQ(PrefLong(g_iniPrefs, IE_ABOUT_DLG_H), size.y) << c.what;
        EXPECT_EQ(PrefLong(g_iniPrefs, IE_ABOUT_DLG_PAGE), page) << c.what;
    }
}

TEST_F(AboutDialog, SystemPageIsLaidOutAgainOnceFromTheThirdIdleEvent)
{
    // The dialog is not shown and no event loop runs here, so the idle events sent by hand are the
    // ones that count.
    MorlaAboutDlg dlg(frame(), frame()->Context(), wxID_ANY, "About Morla", wxDefaultPosition,
                      wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    int sizeEvents = 0;
    dlg.PanelSystem()->Bind(wxEVT_SIZE, [&](wxSizeEvent& event) {
        ++sizeEvents;
        // Without Skip the panel's own size handling would not run, and the test would change the
        // layout it watches.
        event.Skip();
    });
    std::vector<int> afterEach;
    for (int i = 0; i < 6; ++i) {
        wxIdleEvent idle;
        idle.SetEventObject(&dlg);
        dlg.GetEventHandler()->ProcessEvent(idle);
        afterEach.push_back(sizeEvents);
    }
    // The counts are running totals: the third event adds the one relayout and the later three add
    // nothing. A relayout on each event from the third on would give 0, 0, 1, 2, 3, 4.
    EXPECT_EQ(afterEach, (std::vector<int>{0, 0, 1, 1, 1, 1}));
}

} // namespace
