// MyApp::CreateNewLog: the log file joins the chain of log targets, or the user decides
// whether to go on without it.
#include "GuiTestSupport.h"
#include "core/app/MyFileLog.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/app/Morla.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <wx/log.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs CreateNewLog on the real application object with a capturing log target in front, and puts
// back what it changes: the active target, the verbosity and the log file name. The application
// outlives each test, so its file target and chain must be null at the start and are null again at
// the end. Tests set m_logFileName before the call, then look at the chain, the captured records
// and the file.
class CreateNewLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldTarget = wxLog::SetActiveTarget(&m_previous);
        m_oldVerbosity = PrefLong(g_iniPrefs, IE_LOG_VERBOSITY);
        m_oldFileName = App().m_logFileName;
        // TearDown deletes the chain, so a test must not begin with one that belongs to somebody
        // else.
        ASSERT_EQ(App().m_fileLog, nullptr);
        ASSERT_EQ(App().m_logChain, nullptr);
    }

    void TearDown() override
    {
        // The chain owns the file target and puts the previous target back when it goes.
        delete App().m_logChain;
        // Deleted objects must not stay reachable from the application, and the next SetUp
        // requires both pointers to be null.
        App().m_logChain = nullptr;
        App().m_fileLog = nullptr;
        App().m_logFileName = m_oldFileName;
        SetPrefLong(g_iniPrefs, IE_LOG_VERBOSITY, m_oldVerbosity);
        // Must come after the chain is deleted, since that makes m_previous active again, and
        // m_previous is destroyed with the fixture.
        wxLog::SetActiveTarget(m_oldTarget);
    }

    static MyApp& App() { return wxGetApp(); }

    guitest::TempHome m_home;
    CaptureLog m_previous;

private:
    wxLog* m_oldTarget = nullptr;
    int32_t m_oldVerbosity = 0;
    wxString m_oldFileName;
};

TEST_F(CreateNewLogTest, FileThatCannotBeOpenedAsksWhetherToGoOn)
{
    const std::string root = m_home.Root();
    guitest::WriteFile(root + "/plainfile", "not a directory\n");

    struct Case {
        const char* name;
        std::string logFile;
        int answer;
        int32_t verbosity;
        bool result;
    };
    // The path fails in two ways, and the answer alone decides the result. Verbosity 4 and 5 lie
    // on either side of the limit for logging the failure.
    const Case cases[] = {
        {"directory missing, Yes", root + "/missing/MorlaLog.txt", wxID_YES, 0, true},
        {"directory missing, No", root + "/missing/MorlaLog.txt", wxID_NO, 4, false},
        {"directory is a file, Yes, verbose", root + "/plainfile/MorlaLog.txt", wxID_YES, 5, true},
        {"directory is a file, No, verbose", root + "/plainfile/MorlaLog.txt", wxID_NO, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is shared by the cases, so it is emptied for the record count to be that of
        // one call.
        m_previous.records.clear();
        SetPrefLong(g_iniPrefs, IE_LOG_VERBOSITY, c.verbosity);
        App().m_logFileName = wxString::FromUTF8(c.logFile);
        // The same text is expected in the dialog and, when the failure is logged, in the log
        // record.
        const wxString question = "Could not initialize the application log (file \"" +
                                  wxString::FromUTF8(c.logFile) + "\"). \n\nContinue anyway?";

        guitest::SeenDialog seen;
        guitest::ExpectDialog(c.answer, [&](wxDialog*, const guitest::SeenDialog& s) { seen = s; });
        EXPECT_EQ(App().CreateNewLog(), c.result);

        EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u);
        EXPECT_EQ(seen.message, question);
        EXPECT_EQ(seen.title, "Error");
        // The mask leaves other style bits free; the Yes and No buttons and the error icon must be
        // there.
        EXPECT_EQ(seen.style & (wxYES_NO | wxICON_ERROR), wxYES_NO | wxICON_ERROR);
        EXPECT_EQ(App().m_fileLog, nullptr);
        EXPECT_EQ(App().m_logChain, nullptr);
        EXPECT_EQ(wxLog::GetActiveTarget(), &m_previous);
        // A missing directory is reported, not created.
        EXPECT_FALSE(fs::exists(root + "/missing"));
        EXPECT_EQ(guitest::ReadFile(root + "/plainfile"), "not a directory\n");

        // The failure is logged only above verbosity 4, as a plain message.
        if (c.verbosity > 4) {
            ASSERT_EQ(m_previous.records.size(), 1u);
            EXPECT_EQ(m_previous.records[0].level, wxLOG_Message);
            EXPECT_EQ(m_previous.records[0].msg, question);
        } else {
            EXPECT_TRUE(m_previous.records.empty());
        }
    }
}

TEST_F(CreateNewLogTest, OpenedFileJoinsTheChain)
{
    const std::string logFile = m_home.Root() + "/MorlaLog.txt";
    // Earlier content shows whether the file is appended to or emptied.
    guitest::WriteFile(logFile, "an earlier run\n");
    App().m_logFileName = wxString::FromUTF8(logFile);

    ASSERT_TRUE(App().CreateNewLog());
    ASSERT_NE(App().m_fileLog, nullptr);
    ASSERT_NE(App().m_logChain, nullptr);
    EXPECT_EQ(wxLog::GetActiveTarget(), App().m_logChain);
    EXPECT_TRUE(guitest::SeenDialogs().empty());

    wxLogWarning("reaches both targets");
    ASSERT_EQ(m_previous.records.size(), 1u);
    EXPECT_EQ(m_previous.records[0].msg, "reaches both targets");

    // Ending the chain, as the toolkit does at exit, closes the run in the file and hands
    // logging back to the previous target.
    delete App().m_logChain;
    // Cleared so that TearDown deletes a null pointer, not the same chain again.
    App().m_logChain = nullptr;
    App().m_fileLog = nullptr;
    EXPECT_EQ(wxLog::GetActiveTarget(), &m_previous);

    const std::string time = R"(\(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\))";
    const std::string content = guitest::ReadFile(logFile);
    // regex_match must cover the whole file, so an extra or missing line fails. The bracketed part
    // after the warning may be any text that is not empty and has no closing bracket.
    EXPECT_TRUE(std::regex_match(
        content, std::regex("an earlier run\n" + time + " === LOGGING STARTED ===\n" + time +
                            R"( Warning: reaches both targets \[[^\]]+\]\n)" + time +
                            " === LOGGING FINISHED ===\n\n")))
        << content;
}

} // namespace
