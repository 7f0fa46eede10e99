// A signal (logout, kill) while a dialog is open, or while a slow login shell is read, ends the
// program as Exit does; idle-driven work waits while a modal dialog is open.
#include "StartupFixture.h"

#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include <unistd.h>

namespace {

// Opens a message box (GTK's own dialog, not a toolkit modal loop) over the window.
void OpenNativeBox(MyFrame* frame)
{
    wxMessageBox("a box", "Box", wxOK, frame);
}

void OpenCommand(MyFrame* frame, int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(frame);
    frame->ProcessWindowEvent(command);
}

} // namespace

class Signals : public StartupFixture {
protected:
    // Runs the main loop, as the program does after start-up, until it ends (or fails the test
    // after a while); then the program's shutdown.
    void RunMainLoopToTheEnd()
    {
        bool timedOut = false;
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            timedOut = true;
            for (wxWindow* w : wxTopLevelWindows)
                w->Destroy();
            wxTheApp->ExitMainLoop();
        });
        guard.StartOnce(15000);
        // As the toolkit's OnRun does: the last window closed ends the loop.
        app().SetExitOnFrameDelete(true);
        app().MainLoop();
        guard.Stop();
        EXPECT_FALSE(timedOut) << "the program did not end";
        EXPECT_TRUE(wxTopLevelWindows.empty());
        app().m_frame = nullptr;
        app().OnExit();
        started = false;
        ResetLogging();
    }

    // Announces a dialog that is shown for real; once its loop runs, the signal comes.
    void SignalInsideTheNextDialog(int signal, bool* reached)
    {
        guitest::ExpectDialog(wxID_NONE,
                              [signal, reached](wxDialog* dialog, const guitest::SeenDialog&) {
                                  dialog->CallAfter([signal, reached] {
                                      *reached = true;
                                      std::raise(signal);
                                  });
                              });
    }
};

TEST_F(Signals, ASignalWithADialogOpenEndsTheProgramAsExitDoes)
{
    struct Case {
        const char* what;
        int signal;
        // Opens the dialogs; the signal comes inside the last one.
        std::function<void(MyFrame*)> open;
        int dialogs;
    };
    const Case cases[] = {
        {"Options, SIGTERM", SIGTERM, [](MyFrame* f) { OpenCommand(f, wxID_SETUP); }, 1},
        {"About, SIGHUP", SIGHUP, [](MyFrame* f) { OpenCommand(f, wxID_ABOUT); }, 1},
        {"a native message box, SIGINT", SIGINT, OpenNativeBox, 1},
        // A box over a dialog: both loops end, the innermost first.
        {"a box over About, SIGTERM", SIGTERM,
         [](MyFrame* f) {
             f->CallAfter([f] { OpenNativeBox(f); });
             OpenCommand(f, wxID_ABOUT);
         },
         2},
    };
    int width = 610;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni("PrefVersion=3\n[TipOfDay]\nShow=0\n");
        ASSERT_TRUE(Start());
        frame()->SetSize(wxSize(++width, 470));
        bool reached = false;
        if (c.dialogs == 2)
            guitest::ExpectDialog(wxID_NONE);
        SignalInsideTheNextDialog(c.signal, &reached);
        MyFrame* window = frame();
        window->CallAfter([window, open = c.open] { open(window); });
        RunMainLoopToTheEnd();
        EXPECT_TRUE(reached) << "the signal was never sent";
        EXPECT_EQ(g_singleInstanceChecker, nullptr) << "the lock is still held";
        auto ini = Ini();
        ASSERT_NE(ini, nullptr);
        EXPECT_EQ(ini->ReadLong("/MainFrame/w", 0), width);
        EXPECT_EQ(ini->ReadLong("/MainFrame/h", 0), 470);
        EXPECT_TRUE(guitest::SeenDialogs().size() >= static_cast<size_t>(c.dialogs));
        guitest::ResetDialogs();
    }
}

// The login shell is read off the window's thread: a signal that comes while its startup files
// still run closes the window at once (the shell would take 30 s, its limit 8 s), as Exit does,
// and the shell goes with it.
TEST_F(Signals, ASignalWhileALoginShellIsReadEndsTheProgramAtOnce)
{
    using Clock = std::chrono::steady_clock;
    struct Case {
        const char* what;
        int signal;
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    int width = 633;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni("PrefVersion=3\n[TipOfDay]\nShow=0\n");
        testsupport::TempDir slow;
        const std::string slowHome = slow.MakeDir("home");
        slow.MakeFile("home/.profile", "echo $$ >\"$HOME/shell.pid\"\nsleep 30\n");
        const std::string pidFile = slowHome + "/shell.pid";
        ASSERT_TRUE(Start());
        frame()->SetSize(wxSize(++width, 470));
        EnvContextSources& sources = frame()->ContextSources();
        sources.login.shell = "/bin/sh";
        sources.login.home = slowHome;
        sources.login.limits.timeout = std::chrono::seconds(8);

        MyFrame* window = frame();
        window->CallAfter([window] {
            const std::vector<EnvContextKind>& kinds = EnvContextKinds();
            const auto login = std::find(kinds.begin(), kinds.end(), ENV_CONTEXT_LOGIN);
            OpenCommand(window, ID_MENU_CONTEXT_FIRST + static_cast<int>(login - kinds.begin()));
        });
        // Sent once the shell runs, from outside the window's thread as a real signal comes.
        std::atomic<long long> sentAt{0};
        std::thread sender([&] {
            for (int i = 0; i < 500 && testsupport::ReadFile(pidFile).empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sentAt = Clock::now().time_since_epoch().count();
            ::kill(::getpid(), c.signal);
        });
        RunMainLoopToTheEnd();
        const Clock::time_point ended = Clock::now();
        sender.join();
        const pid_t shell = static_cast<pid_t>(std::atol(testsupport::ReadFile(pidFile).c_str()));
        ASSERT_GT(shell, 0) << "the shell never ran";
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            ended - Clock::time_point(Clock::duration(sentAt.load())));
        RecordProperty(std::string("ms_after_") + c.what, static_cast<int>(took.count()));
        EXPECT_LT(took.count(), 3000) << "the program ended " << took.count()
                                      << " ms after the signal: it waited for the shell";
        EXPECT_NE(::kill(shell, 0), 0) << "the shell was left running";
        EXPECT_EQ(g_singleInstanceChecker, nullptr) << "the lock is still held";
        auto ini = Ini();
        ASSERT_NE(ini, nullptr);
        EXPECT_EQ(ini->ReadLong("/MainFrame/w", 0), width);
    }
}

// Once the program is ending, a dialog that would open returns at once: nobody would answer it.
TEST_F(Signals, NoDialogOpensOnceTheProgramIsEnding)
{
    WriteIni("PrefVersion=3\n[TipOfDay]\nShow=0\n");
    ASSERT_TRUE(Start());
    app().RequestEnd();
    int answer = 0;
    guitest::ExpectDialog(wxID_NONE);
    answer = wxMessageBox("late", "Box", wxYES_NO, frame());
    EXPECT_EQ(answer, wxCANCEL);
    RunMainLoopToTheEnd();
    EXPECT_EQ(guitest::PendingExpectedDialogs(), 0u);
}

// The tip of the day and the update check run at counted idle events; those that come while a
// modal dialog runs its loop (or while the program ends) do not count.
TEST_F(Signals, IdleEventsInsideAModalDialogDoNotCountTowardsTheDeferredTasks)
{
    WriteIni("PrefVersion=3\n[TipOfDay]\nShow=0\n");
    ASSERT_TRUE(Start());
    MyFrame* window = frame();
    window->SetIdleCount(0);
    int countInside = -1;
    guitest::ExpectDialog(wxID_NONE, [&](wxDialog* dialog, const guitest::SeenDialog&) {
        dialog->CallAfter([&, dialog] {
            for (int i = 0; i < 20; ++i)
                wxTheApp->ProcessIdle();
            countInside = window->IdleCount();
            dialog->EndModal(wxID_CANCEL);
        });
    });
    wxDialog dialog(window, wxID_ANY, "Modal");
    dialog.ShowModal();
    EXPECT_EQ(countInside, 0);
    for (int i = 0; i < 3; ++i)
        wxTheApp->ProcessIdle();
    EXPECT_EQ(window->IdleCount(), 3);
}
