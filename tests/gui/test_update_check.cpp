// MyFrame::Check4Update and the "Check for updates" command against a loopback server that the
// test starts: which dialog the user sees, what the status bar and the log say, and what
// becomes of "Check at startup".
#include "GuiTestSupport.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/dialogs/updatecheck/MyBupNoUpdateDlg.h"
#include "gui/dialogs/updatecheck/MyUpdateCheckDlg.h"
#include "gui/frame/MorlaFrame.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "update/HttpGetRequest.h"

#include <gtest/gtest.h>

#include <wx/button.h>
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
#include <chrono>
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
        const char* reply;
        int32_t own[3];
    } cases[] = {
        {"same version", "Latest Version: 2.0.0<br>", {2, 0, 0}},
        {"older version", "Latest Version: 1.9.9<br>", {2, 0, 0}},
        {"zero is a version too", "<p>Latest Version: 0.0.0</p>", {0, 0, 44}},
    };
    for (const auto& c : cases) {
        for (const bool manual : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (manual ? ", manual" : ", automatic"));
            guitest::ResetDialogs();
            log.records.clear();
            Serve("200 OK", c.reply);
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
            EXPECT_TRUE(log.records.empty());
            EXPECT_TRUE(Wanted());
        }
    }
}

TEST_F(Check4UpdateTest, AFailedCheckIsToldAsAFailure)
{
    // Every way the server can fail to name a version, through each of the three callers: the
    // start-up check only writes the status bar and the log; "Check now" and the menu also
    // show an error box with the reason and the address asked, and never a no-update dialog.
    auto silent = [] {
        return std::make_unique<LoopbackServer>([](int fd, LoopbackServer& s) {
            s.ReadRequest(fd);
            s.Wait(std::chrono::seconds(10));
        });
    };
    const struct {
        const char* name;
        const char* status; // null: no server, or the one `server` makes
        std::string reply;
        std::function<std::unique_ptr<LoopbackServer>()> server;
        wxString reason;
        bool markerMissing;
    } cases[] = {
        {"connection refused", nullptr, "", nullptr, curl_easy_strerror(CURLE_COULDNT_CONNECT),
         false},
        {"server that never answers", nullptr, "", silent,
         curl_easy_strerror(CURLE_OPERATION_TIMEDOUT), false},
        {"not-found page", "404 Not Found", k404Page, nullptr,
         "The server answered with HTTP status 404", true},
        {"error page naming a version", "500 Internal Server Error", "Latest Version: 9.9.9<br>",
         nullptr, "The server answered with HTTP status 500", false},
        {"page without the marker", "200 OK", "<html>maintenance</html>", nullptr,
         "The reply names no \"Latest Version\"", true},
        {"garbage", "200 OK", std::string("\xff\0\x01<<:::...", 11), nullptr,
         "The reply names no \"Latest Version\"", true},
        {"no colon", "200 OK", "<p>Latest Version 3.0.1</p>", nullptr,
         "The version in the reply cannot be read", false},
        {"number past 32 bits", "200 OK", "Latest Version: 99999999999.0.0<br>", nullptr,
         "The version in the reply cannot be read", false},
        {"two numbers", "200 OK", "Latest Version: 3.1<br>", nullptr,
         "The version in the reply cannot be read", false},
    };
    enum class Caller { Startup, CheckNow, Menu };
    for (const auto& c : cases) {
        for (const Caller caller : {Caller::Startup, Caller::CheckNow, Caller::Menu}) {
            SCOPED_TRACE(testing::Message() << c.name << ", caller " << static_cast<int>(caller));
            guitest::ResetDialogs();
            log.records.clear();
            wxString url;
            if (c.server) {
                UseServer(c.server());
                url = server->Url("/MorlaVer/Morlaversion.php");
            } else if (c.status) {
                Serve(c.status, c.reply);
                url = server->Url("/MorlaVer/Morlaversion.php");
            } else {
                server.reset();
                url = "http://127.0.0.1:" + std::to_string(updtest::UnusedLoopbackPort()) +
                      "/MorlaVer/Morlaversion.php";
                wxSetEnv("MORLA_UPDATE_URL", url);
            }
            // Older than anything a server names, so that only the failure can stop a dialog.
            SetOwnVersion(0, 0, 1);
            if (caller != Caller::Startup)
                guitest::ExpectDialog(wxID_OK);

            if (caller == Caller::Menu)
                EXPECT_TRUE(MenuCheckUpdate());
            else
                EXPECT_FALSE(frame->Check4Update(caller == Caller::CheckNow));

            const wxString failed = "Update Check failed: " + c.reason;
            const auto& seen = guitest::SeenDialogs();
            if (caller == Caller::Startup) {
                EXPECT_TRUE(seen.empty());
            } else {
                ASSERT_EQ(seen.size(), 1u);
                EXPECT_EQ(seen[0].title, "Error");
                EXPECT_EQ(seen[0].message, failed + "\nAddress asked: " + url);
                EXPECT_TRUE(seen[0].style & wxICON_ERROR);
            }
            EXPECT_EQ(Status(), failed);
            const auto messages = log.AtLevel(wxLOG_Message);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], failed);
            // A page without the marker is worth a debug note as well, never an assertion.
            EXPECT_EQ(log.AtLevel(wxLOG_Debug).size(), c.markerMissing ? 1u : 0u);
            EXPECT_EQ(log.records.size(), c.markerMissing ? 2u : 1u);
            EXPECT_TRUE(Wanted());
        }
    }
}

TEST_F(Check4UpdateTest, TheErrorBoxNeverShowsAPassword)
{
    server.reset();
    const std::string port = std::to_string(updtest::UnusedLoopbackPort());
    wxSetEnv("MORLA_UPDATE_URL", "http://user:secret@127.0.0.1:" + port + "/v?a\tb");
    wxString message;
    guitest::ExpectDialog(
        wxID_OK, [&](wxDialog*, const guitest::SeenDialog& seen) { message = seen.message; });

    EXPECT_FALSE(frame->Check4Update(true));

    EXPECT_TRUE(message.EndsWith("\nAddress asked: http://127.0.0.1:" + port + "/v?a\\x09b"))
        << message;
    EXPECT_EQ(message.Find("secret"), wxNOT_FOUND);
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

TEST_F(Check4UpdateTest, MenuCommandShowsOneDialogForEachOutcome)
{
    enum class Shown { NoUpdate, Update, Error };
    const struct {
        const char* name;
        const char* reply; // null: nobody listens
        Shown shown;
        wxString status;
    } cases[] = {
        {"same version", "Latest Version: 1.9.9<br>", Shown::NoUpdate, ""},
        {"older version", "Latest Version: 1.0.0<br>", Shown::NoUpdate, ""},
        {"newer version", "Latest Version: 2.0.0<br>", Shown::Update, "Checking for updates"},
        {"no marker", "<html>Not Found</html>", Shown::Error,
         "Update Check failed: The reply names no \"Latest Version\""},
        {"transfer failed", nullptr, Shown::Error,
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
            switch (c.shown) {
            case Shown::Update:
                EXPECT_NE(dynamic_cast<MyUpdateCheckDlg*>(dialog), nullptr);
                break;
            case Shown::Error:
                EXPECT_EQ(seen.title, "Error");
                EXPECT_TRUE(seen.message.StartsWith(c.status)) << seen.message;
                break;
            case Shown::NoUpdate: {
                auto* dlg = dynamic_cast<MyBupNoUpdateDlg*>(dialog);
                ASSERT_NE(dlg, nullptr);
                EXPECT_EQ(seen.title, "MyBupNoUpdateDlg");
                EXPECT_TRUE(dlg->CheckBoxStartup()->GetValue());
                break;
            }
            }
        });

        EXPECT_TRUE(MenuCheckUpdate());

        // One dialog only: never the "latest version" box, never two dialogs.
        EXPECT_EQ(guitest::SeenDialogs().size(), 1u);
        EXPECT_EQ(Status(), c.status);
        EXPECT_TRUE(Wanted());
    }
}

TEST_F(Check4UpdateTest, ResultDialogsOpenWithTheFocusOnOk)
{
    // Return must close the dialog, not toggle "Check at startup": the dialogs really run their
    // modal loop here, and are looked at once they have the focus.
    const struct {
        const char* name;
        const char* reply;
    } cases[] = {
        {"no-update dialog", "Latest Version: 1.0.0<br>"},
        {"update dialog", "Latest Version: 2.0.0<br>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        guitest::ResetDialogs();
        Serve("200 OK", c.reply);
        SetWanted(true);
        wxWindow* focus = nullptr;
        wxWindow* ok = nullptr;
        wxWindow* defaultItem = nullptr;
        guitest::ExpectDialog(wxID_NONE, [&](wxDialog* dialog, const guitest::SeenDialog&) {
            if (auto* update = dynamic_cast<MyUpdateCheckDlg*>(dialog))
                ok = update->ButtonOk();
            else if (auto* noUpdate = dynamic_cast<MyBupNoUpdateDlg*>(dialog))
                ok = noUpdate->ButtonOk();
            ASSERT_NE(ok, nullptr);
            dialog->CallAfter([&, dialog] {
                guitest::PumpUntil([&] {
                    focus = wxWindow::FindFocus();
                    return dialog->IsShownOnScreen() && focus != nullptr;
                });
                defaultItem = dialog->GetDefaultItem();
                dialog->EndModal(wxID_OK);
            });
        });

        MenuCheckUpdate();

        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(focus, ok);
        EXPECT_EQ(defaultItem, ok);
        EXPECT_EQ(guitest::SeenDialogs().size(), 1u);
        // Closed with OK and nothing else touched: the checkbox kept its value.
        EXPECT_TRUE(Wanted());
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
