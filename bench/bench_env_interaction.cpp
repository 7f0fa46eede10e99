// How the environment grid responds with one 10 MB value among 10,000 variables: the first
// fill of a new window (start), a reload, a resize of the window and a move to the next row
// with the keyboard's effect (selection, description, repaint). Needs a display: run under
// xvfb-run. Prints the median and the worst of each, in milliseconds.
#include "core/prefs/MorlaConfig.h"
#include "gui/grid/EnvGridView.h"
#include "platform/RegHive.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/propgrid/manager.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A load of this session as the window makes it.
const EnvTree* ShowSession(EnvGridView& view, const IniPrefs& prefs,
                           const EnvReadOptions& options = EnvReadOptions())
{
    EnvLoadRequest request;
    request.options = options;
    request.provenanceFrom = StartupLocations::FromEnvironment();
    EnvSnapshotLoad load(std::move(request));
    return view.ShowSnapshot(load, prefs);
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-28s median %8.1f ms   worst %8.1f ms   (%zu runs)\n", what,
                times[times.size() / 2], times.back(), times.size());
}

// Lets the toolkit handle what the last step caused and draws it.
void Settle(wxFrame* frame)
{
    wxTheApp->Yield(true);
    frame->Update();
}

} // namespace

int main(int argc, char** argv)
{
    // --smoke: a small environment and one round of each step, so the test suite can check that
    // the benchmark still builds and runs; the figures need the full run.
    const bool smoke = argc > 1 && std::string(argv[1]) == "--smoke";
    if (smoke)
        argc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "morla_bench_interaction: cannot start the toolkit (no display?)\n");
        return 2;
    }
    IniPrefs prefs;

    const int variables = smoke ? 100 : 10000;
    std::vector<RegValue> values;
    values.push_back(
        RegValue::Text("HUGE", std::string(smoke ? 100 * 1024 : 10 * 1024 * 1024, 'x')));
    for (int i = 1; i < variables; ++i) {
        const std::string n = std::to_string(i % 50);
        values.push_back(
            RegValue::Text("VAR_" + std::to_string(i), "/usr/bin:/opt/gone" + n + ":/usr/lib"));
    }
    RegHive::Get().UseFixed();
    RegHive::Get().SetKey(HKEY_CURRENT_USER, REG_USER_ENV_KEY, std::move(values));
    RegHive::Get().SetKey(HKEY_LOCAL_MACHINE, REG_SYSTEM_ENV_KEY, {});

    auto start = Clock::now();
    wxFrame* frame =
        new wxFrame(nullptr, wxID_ANY, "morla bench", wxDefaultPosition, wxSize(1000, 700));
    wxPropertyGridManager* mgr = new wxPropertyGridManager(frame, wxID_ANY, wxDefaultPosition,
                                                           wxDefaultSize, wxPG_DESCRIPTION);
    auto view = std::make_unique<EnvGridView>(mgr);
    frame->Show();
    ShowSession(*view, prefs);
    Settle(frame);
    Report("start (window + first fill)", {Ms(start)});

    std::vector<double> reload;
    for (int i = 0; i < (smoke ? 1 : 5); ++i) {
        start = Clock::now();
        ShowSession(*view, prefs);
        Settle(frame);
        reload.push_back(Ms(start));
    }
    Report("reload", reload);

    // The huge value's row is the first variable: select it, so that its cell, its editor and
    // its description are all on screen while the window is resized.
    wxPGProperty* huge = mgr->GetPage(0)->GetRoot()->Item(0)->Item(0)->Item(0);
    view->SelectRow(huge);
    Settle(frame);

    std::vector<double> resize;
    for (int i = 0; i < (smoke ? 2 : 20); ++i) {
        start = Clock::now();
        frame->SetSize(wxSize(1000 + (i % 2 ? 60 : -60), 700 + (i % 2 ? 40 : -40)));
        Settle(frame);
        resize.push_back(Ms(start));
    }
    Report("resize", resize);

    // Back and forth between the huge value and the row below it: each move redraws both
    // rows and replaces the description.
    std::vector<double> keys;
    wxPGProperty* section = huge->GetParent();
    wxPGProperty* below = section->GetChildCount() > 1 ? section->Item(1) : nullptr;
    for (int i = 0; below && i < (smoke ? 2 : 40); ++i) {
        wxPGProperty* target = i % 2 == 0 ? below : huge;
        start = Clock::now();
        view->SelectRow(target);
        Settle(frame);
        keys.push_back(Ms(start));
    }
    Report("move to another row", keys);

    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    view.reset();
    wxEntryCleanup();
    return 0;
}
