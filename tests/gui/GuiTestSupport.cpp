/*
 * Drives the toolkit from a test: events are pumped by polling, and modal dialogs are answered
 * from a queue instead of by a user. ExpectDialog adds to the queue, and the hook takes one entry
 * for each dialog and records what it saw, so InstallDialogHook has to run before a dialog opens.
 * Queue and record are shared by the whole process and stay filled until ResetDialogs. The rest
 * reads GTK's tooltip setting and builds a context for windows made on their own.
 */
#include "GuiTestSupport.h"

#include "core/viewrules/OptionsRules.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace guitest {
namespace {

struct Expected {
    int answer;
    std::function<void(wxDialog*, const SeenDialog&)> inspect;
};

std::deque<Expected>& ExpectedQueue()
{
    static std::deque<Expected> queue;
    return queue;
}

std::vector<SeenDialog>& Seen()
{
    static std::vector<SeenDialog> seen;
    return seen;
}

} // namespace

bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        // The time is looked at only between rounds, and cond gets a last chance once it is up.
        if (std::chrono::steady_clock::now() > deadline)
            return cond();
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop) {
            while (loop->Pending())
                loop->Dispatch();
        }
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            // Idle handlers get a turn in each round, so work put off until idle time is done here
            // too.
            wxTheApp->ProcessIdle();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void PumpPending(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int quiet = 0;
    PumpUntil(
        [&] {
            wxEventLoopBase* loop = wxEventLoopBase::GetActive();
            const bool pending = loop && loop->Pending();
            // One pending event starts the count again. Eleven quiet checks in a row end the wait,
            // which takes about 50 ms with the 5 ms sleep between them.
            quiet = pending ? 0 : quiet + 1;
            return quiet > 10 || std::chrono::steady_clock::now() > deadline;
        },
        timeout + std::chrono::milliseconds(100));
}

void ExpectDialog(int answer, std::function<void(wxDialog*, const SeenDialog&)> inspect)
{
    ExpectedQueue().push_back(Expected{answer, std::move(inspect)});
}

size_t PendingExpectedDialogs()
{
    return ExpectedQueue().size();
}

const std::vector<SeenDialog>& SeenDialogs()
{
    return Seen();
}

void ResetDialogs()
{
    ExpectedQueue().clear();
    Seen().clear();
}

// The hook that answers every modal dialog in place of a user.
class TestDialogHook : public wxModalDialogHook {
protected:
    // A result other than wxID_NONE keeps the dialog from being shown and becomes the result of
    // ShowModal.
    int Enter(wxDialog* dialog) override
    {
        SeenDialog seen;
        seen.className =
            dialog->GetClassInfo() ? wxString(dialog->GetClassInfo()->GetClassName()) : wxString();
        seen.title = dialog->GetTitle();
        seen.style = dialog->GetWindowStyleFlag();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            seen.message = box->GetMessage();
            seen.title = box->GetTitle();
            seen.style = box->GetMessageDialogStyle();
        }
        Seen().push_back(seen);
        if (ExpectedQueue().empty()) {
            ADD_FAILURE() << "unexpected modal dialog " << seen.className << " \"" << seen.title
                          << "\": " << seen.message;
            return wxID_CANCEL;
        }
        // Taken off the queue before inspect runs, so that inspect may itself announce or open
        // further dialogs.
        Expected expected = std::move(ExpectedQueue().front());
        ExpectedQueue().pop_front();
        if (expected.inspect)
            expected.inspect(dialog, seen);
        return expected.answer;
    }
    void Exit(wxDialog*) override {}
};

void InstallDialogHook()
{
    static TestDialogHook hook;
    hook.Register();
}

bool GtkTooltipsEnabled()
{
    using SettingsFn = void* (*)();
    using GetFn = void (*)(void*, const char*, ...);
    // Looked up among the libraries already loaded, so this code needs no GTK headers.
    auto settingsOf = reinterpret_cast<SettingsFn>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    auto get = reinterpret_cast<GetFn>(dlsym(RTLD_DEFAULT, "g_object_get"));
    EXPECT_NE(settingsOf, nullptr);
    EXPECT_NE(get, nullptr);
    if (!settingsOf || !get || !settingsOf())
        return false;
    // -1 is neither TRUE nor FALSE, so finding it afterwards means that GTK wrote nothing.
    int enabled = -1; // a gboolean
    get(settingsOf(), "gtk-enable-tooltips", &enabled, nullptr);
    EXPECT_NE(enabled, -1);
    return enabled != 0;
}

AppContext TestContext(IniPrefs* prefs)
{
    AppContext context;
    context.appName = "morla";
    context.dataDir = UserDataDir("morla");
    context.prefs = prefs;
    return context;
}

} // namespace guitest
