// The log file over a whole run: start-up, the session while the window is open, shutdown.
#include "StartupFixture.h"
#include "core/app/MyFileLog.h"
#include "core/app/wxFilterLog.h"

#include <wx/textctrl.h>

#include <filesystem>

namespace fs = std::filesystem;
using guitest::ExpectDialog;
using guitest::SeenDialog;

namespace {

// Runs the program with the log file switched on in the INI and examines what reaches the disk.
// The INI is written before Start(), which reads it, and the file's text is read after Exit(),
// since that is when the closing line is written. Start-up with an unusable log directory is
// covered through the dialog it raises, once for each answer.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes one character after the start of a hit, so overlapping matches count:
    // "aa" is found twice in "aaa".
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

TEST_F(StartupFixture, WithTheLogFileWantedEveryRunIsOneFramedBlock)
{
    WriteIni("PrefVersion=3\n[LogFile]\nWanted=1\n");
    const std::string logFile = home.DataDir() + "/MorlaLog.txt";
    // Both runs share one data directory, so the second must append to the file: two blocks are
    // expected, not one.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Start());
        ASSERT_NE(app().m_fileLog, nullptr);
        wxLogMessage("while the window is open, run %d", run);
        wxLog::FlushActive();
        // The pane shows it too.
        EXPECT_TRUE(frame()->LogText()->GetValue().Contains(wxString::Format("run %d", run)));
        Exit(); // ends the file's block, as the toolkit does at exit
    }
    const std::string text = guitest::ReadFile(logFile);
    EXPECT_EQ(Count(text, "=== LOGGING STARTED ===\n"), 2u) << text;
    EXPECT_EQ(Count(text, "=== LOGGING FINISHED ===\n\n"), 2u) << text;
    EXPECT_NE(text.find("Message: while the window is open, run 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Message: while the window is open, run 2"), std::string::npos) << text;
    // Both searches give the first hit, so run 1's message must come before the first closing
    // line.
    EXPECT_LT(text.find("run 1"), text.find("FINISHED"));
    // The closing line is 24 characters plus two newlines, 26 in all, so this says that the file
    // ends with it.
    EXPECT_EQ(text.rfind("=== LOGGING FINISHED ===\n\n"), text.size() - 26);
}

TEST_F(StartupFixture, TheLogFileGoesIntoTheChosenLogDirectory)
{
    const std::string dir = home.Root() + "/logs";
    fs::create_directories(dir);
    WriteIni("PrefVersion=3\n[LogFile]\nWanted=1\n[LogDir]\nPath=" + dir + "\n");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(fs::exists(dir + "/MorlaLog.txt"));
    EXPECT_FALSE(fs::exists(home.DataDir() + "/MorlaLog.txt"));
}

TEST_F(StartupFixture, ALogDirectoryThatDoesNotExistAsksWhetherToGoOn)
{
    const std::string dir = home.Root() + "/no/such/dir";
    const std::string ini = "PrefVersion=3\n[LogFile]\nWanted=1\n[LogDir]\nPath=" + dir + "\n";
    for (const int answer : {wxID_YES, wxID_NO}) {
        SCOPED_TRACE(answer == wxID_YES ? "yes" : "no");
        WriteIni(ini);
        SeenDialog seen;
        ExpectDialog(answer, [&](wxDialog*, const SeenDialog& s) { seen = s; });
        const bool ok = Start();
        EXPECT_EQ(seen.title, "Error");
        EXPECT_EQ(seen.message, "Could not initialize the application log (file \"" + dir +
                                    "/MorlaLog.txt\"). \n\nContinue anyway?");
        EXPECT_FALSE(fs::exists(dir));
        if (answer == wxID_YES) {
            EXPECT_TRUE(ok);
            EXPECT_NE(frame(), nullptr);
            EXPECT_EQ(app().m_fileLog, nullptr);
            Exit();
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(frame(), nullptr);
            // Lets pending window deletions finish before the list of top-level windows is
            // checked.
            guitest::PumpPending();
            EXPECT_TRUE(wxTopLevelWindows.empty());
            // The INI is exactly as it was.
            EXPECT_EQ(IniText(), ini);
            // This branch has no frame and does not call Exit(), so the instance checker and the
            // logging state are put back by hand for the next pass or test.
            delete g_singleInstanceChecker;
            g_singleInstanceChecker = nullptr;
            ResetLogging();
        }
        ResetIniPrefs();
    }
}

TEST_F(StartupFixture, ClearingThePaneLeavesTheLogFileAlone)
{
    WriteIni("PrefVersion=3\n[LogFile]\nWanted=1\n");
    ASSERT_TRUE(Start());
    wxLogMessage("kept in the file");
    // Delivers the message before the clear command, so that it cannot turn up in the pane
    // afterwards.
    wxLog::FlushActive();
    wxCommandEvent clear(wxEVT_MENU, ID_MENU_LOG_CLEAR);
    frame()->ProcessWindowEvent(clear);
    EXPECT_TRUE(frame()->LogText()->GetValue().empty());
    Exit();
    EXPECT_NE(guitest::ReadFile(home.DataDir() + "/MorlaLog.txt").find("kept in the file"),
              std::string::npos);
}

} // namespace
