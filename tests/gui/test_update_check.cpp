// MyFrame::Check4Update and the "Check for updates" command against a loopback server that the
// test starts: which dialog the user sees, what the status bar and the log say, and what
// becomes of "Check at startup".
#include "GuiTestSupport.h"
#include "MorlaFrame.h"
#include "MorlaUpdateCheckDlg/MyBupNoUpdateDlg.h"
#include "MorlaUpdateCheckDlg/MyUpdateCheckDlg.h"
#include "core/HttpGetRequest.h"
#include "core/MorlaConfig.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/hyperlink.h>
// The generic link needs the declarations above.
#include <wx/generic/hyperlink.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using updtest::LoopbackServer;

namespace {

const std::string k404Page =
    "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>";

class Check4UpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedPrefs = g_iniPrefs;
        m_savedOptions = HttpGetRequest::DefaultOptions();
        m_savedVersion = {g_verMajor, g_verMinor, g_verBuild};
        // Short limits keep the stalling server cheap; the loopback server needs no proxy.
        HttpGetRequest::DefaultOptions().connectTimeoutMs = 2000;
        HttpGetRequest::DefaultOptions().totalTimeoutMs = 1500;
        HttpGetRequest::DefaultOptions().noProxy = "127.0.0.1";

        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        frame = new MyFrame(nullptr, guitest::TestContext());
        ASSERT_TRUE(frame->IsVersionOk());
        // The start-up check belongs to the idle test only; pumping elsewhere must not run it.
        frame->SetIdleCount(10);
        SetOwnVersion(1, 9, 9);
        SetWanted(true);
        m_oldLog = wxLog::SetActiveTarget(&log);
    }

    void TearDown() override
    {
        wxLog::SetActiveTarget(m_oldLog);
        wxUnsetEnv("MORLA_UPDATE_URL");
        server.reset();
        if (frame)
            frame->Destroy();
        guitest::PumpPending();
        HttpGetRequest::DefaultOptions() = m_savedOptions;
        g_iniPrefs = m_savedPrefs;
        SetOwnVersion(m_savedVersion[0], m_savedVersion[1], m_savedVersion[2]);
    }

    static void SetOwnVersion(int32_t major, int32_t minor, int32_t build)
    {
        g_verMajor = major;
        g_verMinor = minor;
        g_verBuild = build;
    }

    static bool Wanted() { return PrefBool(g_iniPrefs, IE_CHECK4UPDATE_WANTED); }
    static void SetWanted(bool wanted) { SetPrefBool(g_iniPrefs, IE_CHECK4UPDATE_WANTED, wanted); }

    void Serve(const std::string& status, const std::string& body)
    {
        UseServer(std::make_unique<LoopbackServer>(LoopbackServer::Serve(status, body)));
    }

    void UseServer(std::unique_ptr<LoopbackServer> s)
    {
        server = std::move(s);
        wxSetEnv("MORLA_UPDATE_URL", server->Url("/MorlaVer/Morlaversion.php"));
    }

    wxString Status() const { return frame->GetStatusBar()->GetStatusText(0); }

    // How the user leaves a dialog after setting its checkbox from `before` to `after`.
    enum class CloseBy { CloseBox, Ok, Cancel };
    struct CloseCase {
        const char* name;
        bool before;
        bool after;
        CloseBy closeBy;
    };
    static constexpr CloseCase kCloseCases[] = {
        {"unticked, close box", true, false, CloseBy::CloseBox},
        {"ticked, close box", false, true, CloseBy::CloseBox},
        {"unticked, cancelled", true, false, CloseBy::Cancel},
        {"unticked, OK", true, false, CloseBy::Ok},
        {"ticked, OK", false, true, CloseBy::Ok},
    };

    // Announces the dialog of type Dlg and closes it as `c` says. For the close box the dialog
    // really runs its modal loop and gets a close request, as from the title bar.
    template <class Dlg> static void ExpectClosed(const CloseCase& c)
    {
        const int answer = c.closeBy == CloseBy::CloseBox ? wxID_NONE
                           : c.closeBy == CloseBy::Ok     ? wxID_OK
                                                          : wxID_CANCEL;
        guitest::ExpectDialog(answer, [c](wxDialog* dialog, const guitest::SeenDialog&) {
            auto* dlg = dynamic_cast<Dlg*>(dialog);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->CheckBoxStartup()->GetValue(), c.before);
            dlg->CheckBoxStartup()->SetValue(c.after);
            if (c.closeBy == CloseBy::CloseBox)
                dlg->CallAfter([dlg] { dlg->Close(); });
        });
    }

    // Sends "Check for updates" the way the menu does; true when the handler let it go on.
    bool MenuCheckUpdate()
    {
        wxCommandEvent event(wxEVT_MENU, ID_MENU_CHECK_UPDATE);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        return event.GetSkipped();
    }

    MyFrame* frame = nullptr;
    std::unique_ptr<LoopbackServer> server;
    guitest::TempHome home;
    CaptureLog log;

private:
    IniPrefs m_savedPrefs;
    HttpGetRequest::Options m_savedOptions;
    std::array<int32_t, 3> m_savedVersion{};
    wxLog* m_oldLog = nullptr;
};

TEST_F(Check4UpdateTest, NewerVersionShowsTheUpdateDialog)
{
    const struct {
        const char* reply;
        int32_t own[3];
        const char* sentence;
    } cases[] = {
        {"<html><body>Latest Version: 2.0.0<br></body></html>",
         {1, 9, 9},
         "Version 2.0.0 is available for download!"},
        {"Latest Version: 1.10.0<br>", {1, 9, 9}, "Version 1.10.0 is available for download!"},
        {"<p>Latest Version :   3.0.1   </p>",
         {1, 9, 9},
         "Version 3.0.1 is available for download!"},
        {"Latest Version: 2.10.0.7<br>", {2, 9, 9}, "Version 2.10.0 is available for download!"},
        {"Latest Version: 7rc.0.1<br>", {1, 9, 9}, "Version 7.0.1 is available for download!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Serve("200 OK", c.reply);
        SetOwnVersion(c.own[0], c.own[1], c.own[2]);
        bool inspected = false;
        guitest::ExpectDialog(wxID_OK, [&](wxDialog* dialog, const guitest::SeenDialog& seen) {
            inspected = true;
            EXPECT_EQ(seen.title, "Check for Updates");
            auto* dlg = dynamic_cast<MyUpdateCheckDlg*>(dialog);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->StaticTextVersion()->GetLabel(), c.sentence);
            EXPECT_TRUE(dlg->CheckBoxStartup()->GetValue());
            // The link leads to the server that answered, not to the built-in one.
            EXPECT_EQ(dlg->Hyperlink()->GetURL(),
                      wxString(server->Url("/MorlaVer/MorlaVersion.php")));
            // While the dialog is up the status bar still says what is going on.
            EXPECT_EQ(Status(), "Checking for updates");
        });

        EXPECT_TRUE(frame->Check4Update(false));

        EXPECT_TRUE(inspected);
        EXPECT_TRUE(Wanted());
        EXPECT_EQ(Status(), "Checking for updates");
        EXPECT_TRUE(log.AtLevel(wxLOG_Message).empty());
        const auto requests = server->Requests();
        ASSERT_EQ(requests.size(), 1u);
        const std::string agent = "User-Agent: Morla-" + std::to_string(c.own[0]) + "." +
                                  std::to_string(c.own[1]) + "." + std::to_string(c.own[2]) +
                                  "\r\n";
        EXPECT_NE(requests[0].find(agent), std::string::npos) << requests[0];
    }
}

TEST_F(Check4UpdateTest, NoNewerVersionIsAnnouncedOnlyForAManualCheck)
{
    const struct {
        const char* name;
        const char* status;
        std::string reply;
        int32_t own[3];
        bool markerMissing;
    } cases[] = {
        {"same version", "200 OK", "Latest Version: 2.0.0<br>", {2, 0, 0}, false},
        {"older version", "200 OK", "Latest Version: 1.9.9<br>", {2, 0, 0}, false},
        {"no colon reads 0.0.0", "200 OK", "<p>Latest Version 3.0.1</p>", {0, 0, 44}, false},
        {"not-found page", "404 Not Found", k404Page, {0, 0, 44}, true},
        {"number past 32 bits", "200 OK", "Latest Version: 99999999999.0.0<br>", {0, 0, 44}, false},
        {"garbage", "200 OK", std::string("\xff\0\x01<<:::...", 11), {0, 0, 1}, true},
    };
    for (const auto& c : cases) {
        for (const bool manual : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (manual ? ", manual" : ", automatic"));
            guitest::ResetDialogs();
            log.records.clear();
            Serve(c.status, c.reply);
            SetOwnVersion(c.own[0], c.own[1], c.own[2]);
            frame->GetStatusBar()->SetStatusText("before", 0);
            if (manual)
                guitest::ExpectDialog(wxID_OK);

            EXPECT_FALSE(frame->Check4Update(manual));

            const auto& seen = guitest::SeenDialogs();
            if (manual) {
                ASSERT_EQ(seen.size(), 1u);
                EXPECT_EQ(seen[0].message, "You have the latest version!");
                EXPECT_EQ(seen[0].title, "Notice");
                EXPECT_TRUE(seen[0].style & wxOK);
                EXPECT_FALSE(seen[0].style & (wxCANCEL | wxYES_NO));
            } else {
                EXPECT_TRUE(seen.empty());
            }
            EXPECT_EQ(Status(), "");
            EXPECT_TRUE(log.AtLevel(wxLOG_Message).empty());
            // A page without the marker is worth a debug note, never an assertion.
            const auto debug = log.AtLevel(wxLOG_Debug);
            if (c.markerMissing) {
                ASSERT_EQ(debug.size(), 1u);
                EXPECT_NE(debug[0].find("Latest Version"), wxString::npos) << debug[0];
            } else {
                EXPECT_TRUE(debug.empty());
            }
            EXPECT_TRUE(Wanted());
        }
    }
}

TEST_F(Check4UpdateTest, FailedTransferIsReportedInTheStatusBarAndTheLog)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<LoopbackServer>()> server;
        CURLcode code;
    } cases[] = {
        {"connection refused", nullptr, CURLE_COULDNT_CONNECT},
        {"server that never answers",
         [] {
             return std::make_unique<LoopbackServer>([](int fd, LoopbackServer& s) {
                 s.ReadRequest(fd);
                 s.Wait(std::chrono::seconds(10));
             });
         },
         CURLE_OPERATION_TIMEDOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.records.clear();
        guitest::ResetDialogs();
        if (c.server) {
            UseServer(c.server());
        } else {
            server.reset();
            wxSetEnv("MORLA_UPDATE_URL",
                     "http://127.0.0.1:" + std::to_string(updtest::UnusedLoopbackPort()) +
                         "/MorlaVer/Morlaversion.php");
        }

        // Even a manual check opens no dialog for a failure.
        EXPECT_FALSE(frame->Check4Update(true));

        const wxString expected = wxString("Update Check failed: ") + curl_easy_strerror(c.code);
        EXPECT_EQ(Status(), expected);
        const auto messages = log.AtLevel(wxLOG_Message);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], expected);
        EXPECT_EQ(log.records.size(), 1u);
        EXPECT_TRUE(guitest::SeenDialogs().empty());
        EXPECT_TRUE(Wanted());
    }
}

TEST_F(Check4UpdateTest, UpdateDialogStoresTheCheckboxWhateverClosedIt)
{
    Serve("200 OK", "Latest Version: 2.0.0<br>");
    for (const CloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.name);
        SetWanted(c.before);
        ExpectClosed<MyUpdateCheckDlg>(c);

        EXPECT_TRUE(frame->Check4Update(false));
        EXPECT_EQ(Wanted(), c.after);
    }
}

TEST_F(Check4UpdateTest, MenuCommandShowsTheNoUpdateDialogForEveryFalseResult)
{
    const struct {
        const char* name;
        const char* reply; // null: nobody listens
        bool newer;
        wxString status;
    } cases[] = {
        {"same version", "Latest Version: 1.9.9<br>", false, ""},
        {"no marker", "<html>Not Found</html>", false, ""},
        {"newer version", "Latest Version: 2.0.0<br>", true, "Checking for updates"},
        {"transfer failed", nullptr, false,
         wxString("Update Check failed: ") + curl_easy_strerror(CURLE_COULDNT_CONNECT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        guitest::ResetDialogs();
        if (c.reply) {
            Serve("200 OK", c.reply);
        } else {
            server.reset();
            wxSetEnv("MORLA_UPDATE_URL",
                     "http://127.0.0.1:" + std::to_string(updtest::UnusedLoopbackPort()) + "/");
        }
        SetWanted(true);
        guitest::ExpectDialog(wxID_OK, [&](wxDialog* dialog, const guitest::SeenDialog& seen) {
            if (c.newer) {
                EXPECT_NE(dynamic_cast<MyUpdateCheckDlg*>(dialog), nullptr);
                return;
            }
            auto* dlg = dynamic_cast<MyBupNoUpdateDlg*>(dialog);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(seen.title, "MyBupNoUpdateDlg");
            EXPECT_TRUE(dlg->CheckBoxStartup()->GetValue());
        });

        EXPECT_TRUE(MenuCheckUpdate());

        // One dialog only: never the "latest version" box, never both dialogs.
        EXPECT_EQ(guitest::SeenDialogs().size(), 1u);
        EXPECT_EQ(Status(), c.status);
    }
}

TEST_F(Check4UpdateTest, NoUpdateDialogStoresTheCheckboxWhateverClosedIt)
{
    Serve("200 OK", "Latest Version: 1.0.0<br>");
    for (const CloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.name);
        SetWanted(c.before);
        ExpectClosed<MyBupNoUpdateDlg>(c);

        MenuCheckUpdate();
        EXPECT_EQ(Wanted(), c.after);
    }
}

TEST_F(Check4UpdateTest, StartupCheckRunsOnceAtTheSeventhIdleEvent)
{
    // A reply that is not newer: the automatic check shows nothing, so only the server can tell.
    for (const bool wanted : {true, false}) {
        SCOPED_TRACE(wanted);
        Serve("200 OK", "Latest Version: 1.0.0<br>");
        SetWanted(wanted);
        frame->SetIdleCount(0);
        auto idle = [this](int times) {
            for (int i = 0; i < times; ++i) {
                wxIdleEvent event;
                frame->ProcessWindowEvent(event);
            }
        };

        idle(6);
        EXPECT_TRUE(server->Requests().empty());
        idle(1);
        EXPECT_EQ(server->Requests().size(), wanted ? 1u : 0u);
        idle(30);
        EXPECT_EQ(server->Requests().size(), wanted ? 1u : 0u);
        EXPECT_TRUE(guitest::SeenDialogs().empty());
    }
}

} // namespace
