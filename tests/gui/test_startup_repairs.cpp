// Start-up with damaged saved layouts, a rewritten preferences file and no preferences at all.
#include "StartupFixture.h"

#include "support/LogCapture.h"

#include <wx/display.h>
#include <wx/textctrl.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// Ends the test binary with a message when the guarded code is still running after the time
// given: a layout that makes the pane manager loop would otherwise hang the run until the
// test driver's own limit.
class Watchdog {
public:
    Watchdog(const char* what, std::chrono::seconds limit)
        : m_thread([this, what, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fprintf(stderr, "FAILED: still busy after %llds: %s\n",
                               static_cast<long long>(limit.count()), what);
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

class StartupRepairs : public StartupFixture {
protected:
    // The layout the program builds, as its pane manager writes it.
    wxString BuiltLayout()
    {
        if (m_built.empty()) {
            EXPECT_TRUE(Start());
            m_built = frame()->DefaultPerspective();
            Exit();
        }
        return m_built;
    }

    static wxString WithField(wxString layout, const wxString& pane, const wxString& key,
                              const wxString& value)
    {
        const wxString start = "name=" + pane + ";";
        const size_t at = layout.find(start);
        EXPECT_NE(at, wxString::npos);
        const size_t keyAt = layout.find(";" + key + "=", at);
        EXPECT_NE(keyAt, wxString::npos);
        const size_t valueAt = keyAt + key.length() + 2;
        const size_t valueEnd = layout.find_first_of(";|", valueAt);
        return layout.replace(valueAt, valueEnd - valueAt, value);
    }

    void WriteLayout(const wxString& layout)
    {
        WriteIni(("PrefVersion=3\n[Perspective]\nSaved=" + layout + "\n").ToStdString());
    }

    wxAuiPaneInfo& Pane(const char* name) { return frame()->AuiManager()->GetPane(name); }

    wxString m_built;
};

TEST_F(StartupRepairs, HugeLayoutNumbersDoNotHangStartUpNorSurviveIt)
{
    struct Case {
        const char* pane;
        const char* key;
    };
    const Case cases[] = {
        {"Main", "layer"}, {"logPanel", "row"}, {"logPanel", "layer"}, {"TbSave", "pos"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pane) + " " + c.key);
        WriteLayout(WithField(BuiltLayout(), c.pane, c.key, "2147483647"));
        {
            Watchdog watchdog("start-up with a huge layout number", std::chrono::seconds(60));
            ASSERT_TRUE(Start());
        }
        EXPECT_TRUE(Pane("Main").IsShown());
        EXPECT_TRUE(Pane(c.pane).IsShown());
        EXPECT_LE(Pane(c.pane).dock_layer, 100);
        EXPECT_LE(Pane(c.pane).dock_row, 100);
        Exit();
        // What was written back at exit is within range too.
        EXPECT_EQ(IniText().find("2147483647"), std::string::npos) << IniText();
    }
}

TEST_F(StartupRepairs, RestoreBringsDamagedNumbersIntoRangeAndRefusesAFloatingGrid)
{
    const wxString built = BuiltLayout();
    ASSERT_TRUE(Start());

    SetPrefString(g_iniPrefs, IE_PERSPECTIVE_SAVED,
                  WithField(built, "Main", "layer", "2147483647"));
    {
        Watchdog watchdog("Restore Perspective with a huge layer", std::chrono::seconds(60));
        wxCommandEvent restore(wxEVT_MENU, ID_TOOL_RESTORE_PERSPECTIVE);
        frame()->ProcessWindowEvent(restore);
    }
    EXPECT_TRUE(Pane("Main").IsShown());
    EXPECT_LE(Pane("Main").dock_layer, 100);

    // A grid floating in a window of its own, or hidden: refused, the layout stays.
    for (const char* state : {"769", "770"}) {
        SCOPED_TRACE(state);
        const wxString before = frame()->AuiManager()->SavePerspective();
        SetPrefString(g_iniPrefs, IE_PERSPECTIVE_SAVED, WithField(built, "Main", "state", state));
        wxCommandEvent restore(wxEVT_MENU, ID_TOOL_RESTORE_PERSPECTIVE);
        frame()->ProcessWindowEvent(restore);
        EXPECT_TRUE(Pane("Main").IsShown());
        EXPECT_FALSE(Pane("Main").IsFloating());
        EXPECT_EQ(frame()->AuiManager()->SavePerspective(), before);
    }
}

TEST_F(StartupRepairs, AHugeSavedLogDockLeavesTheGridRoom)
{
    wxString layout = BuiltLayout();
    const size_t dockAt = layout.find("dock_size(3,0,0)=");
    ASSERT_NE(dockAt, wxString::npos);
    const size_t valueAt = dockAt + wxStrlen("dock_size(3,0,0)=");
    layout.replace(valueAt, layout.find('|', valueAt) - valueAt, "100000");
    WriteLayout(WithField(layout, "logPanel", "minh", "100000"));
    ASSERT_TRUE(Start());
    guitest::PumpPending();
    const wxSize client = frame()->GetClientSize();
    const wxSize grid = Pane("Main").window->GetSize();
    EXPECT_TRUE(Pane("logPanel").IsShown());
    EXPECT_GE(grid.y, client.y / 6) << "grid " << grid.y << " of " << client.y;
    EXPECT_GE(Pane("logPanel").window->GetSize().y, 1);
}

TEST_F(StartupRepairs, TheBackupNoticeGoesToTheLogPaneNotIntoABox)
{
    struct Case {
        const char* name;
        const char* ini;
        bool overwriteAsked;
    };
    const Case cases[] = {
        {"unknown version, rewritten", "PrefVersion=99\n[MainFrame]\nw=700\n", false},
        {"older version, overwritten", "PrefVersion=2\n[MainFrame]\nw=700\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever is logged before the window exists reaches this target; in the program it
        // is the toolkit's, which makes a box of it. The program's targets hand it on and the
        // fixture deletes it with them.
        auto* early = new testsupport::CaptureLog;
        delete wxLog::SetActiveTarget(early);
        WriteIni(c.ini);
        std::filesystem::remove(IniPath() + ".bak");
        if (c.overwriteAsked)
            guitest::ExpectDialog(wxID_YES);
        ASSERT_TRUE(Start());
        for (const auto& record : early->records)
            EXPECT_EQ(record.msg.Find("a copy of it is kept"), wxNOT_FOUND) << record.msg;
        const wxString notice = "a copy of it is kept as " + wxString(IniPath()) + ".bak";
        EXPECT_NE(frame()->LogText()->GetValue().Find(notice), wxNOT_FOUND)
            << frame()->LogText()->GetValue();
        EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u);
        EXPECT_EQ(guitest::SeenDialogs().size(), c.overwriteAsked ? 1u : 0u);
        Exit();
        guitest::ResetDialogs();
    }
}

TEST_F(StartupRepairs, WithoutPreferencesTheFirstWindowShowsTheVariables)
{
    ASSERT_TRUE(Start());
    const wxRect area = wxGetClientDisplayRect();
    const wxSize expected(std::min(1000, area.width * 2 / 3), std::min(750, area.height * 2 / 3));
    EXPECT_EQ(frame()->GetSize(), expected);
    const wxRect rect = frame()->GetRect();
    EXPECT_NEAR(rect.x - area.x, area.GetRight() - rect.GetRight(), 1);
    EXPECT_NEAR(rect.y - area.y, area.GetBottom() - rect.GetBottom(), 1);
    // The table's defaults are what the new file holds.
    EXPECT_EQ(Ini()->ReadLong("/MainFrame/w", 0), 400);
    EXPECT_EQ(Ini()->ReadLong("/MainFrame/h", 0), 300);

    // The next start comes back at the size the window had.
    frame()->SetSize(20, 30, 640, 480);
    guitest::PumpPending();
    Exit();
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame()->GetSize(), wxSize(640, 480));
    Exit();

    // A file without a window size is a later start: the table's defaults, 400 x 300, grown
    // before the first show to the height at which the grid still shows its rows.
    WriteIni("PrefVersion=3\n[Log]\nVerbosity=4\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame()->GetSize().x, 400);
    EXPECT_GT(frame()->GetSize().y, 300);
}

} // namespace
