// A signal (logout, kill) while a dialog is open ends the program as Exit does; idle-driven work
// waits while a modal dialog is open.
#include "StartupFixture.h"

#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <csignal>
#include <functional>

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
