// Filling the environment grid from a synthetic hive of 100, 1,000 and 10,000 variables, each
// a list of five directories of which half exist, against the same rows built without any
// classification: the full fill divided by the rows-only fill, and the file-system queries per
// load. Two hives: the directories repeat across variables (as PATH, MANPATH and XDG_*_DIRS
// do in a real session), or every path is distinct. Needs a display: run under xvfb-run.
#include "core/contexts/EnvReader.h"
#include "core/prefs/MorlaConfig.h"
#include "gui/grid/EnvGridView.h"
#include "platform/FileSystemProbe.h"
#include "platform/PathProbe.h"
#include "platform/RegHive.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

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

constexpr int kEntriesPerVariable = 5;
constexpr int kDirectories = 64;

wxFrame* g_frame = nullptr;
wxPropertyGridManager* g_mgr = nullptr;
EnvGridView* g_view = nullptr;
std::string g_root;
IniPrefs g_prefs;

// Times the real file system's answers, so that the share of the probes can be reported. The
// memo asks it from several threads: the time is the sum over them.
class TimingProbe : public PathProbe {
public:
    Type Query(const wxString& path) const override { return Inspect(path).type; }
    Details Inspect(const wxString& path) const override
    {
        const auto start = std::chrono::steady_clock::now();
        Details details = FileSystemProbe::Get().Inspect(path);
        m_nanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
        ++m_queries;
        return details;
    }
    wxString Resolved(const wxString& path) const override
    {
        return FileSystemProbe::Get().Resolved(path);
    }
    bool AllowsConcurrentUse() const override { return true; }
    void Reset()
    {
        m_nanoseconds = 0;
        m_queries = 0;
    }
    double Seconds() const { return static_cast<double>(m_nanoseconds) / 1e9; }
    long Queries() const { return m_queries; }

private:
    mutable std::atomic<long long> m_nanoseconds{0};
    mutable std::atomic<long> m_queries{0};
};

// n variables under User, none under System; entry k exists when k is even. Repeated: the
// entries come from a pool of kDirectories directories and as many missing ones. Distinct:
// every entry names a path of its own.
void MakeHive(int n, bool distinct)
{
    std::vector<RegValue> values;
    values.reserve(static_cast<size_t>(n));
    int k = 0;
    for (int i = 0; i < n; ++i) {
        std::string value;
        for (int j = 0; j < kEntriesPerVariable; ++j, ++k) {
            if (j)
                value += ':';
            const int number = distinct ? k : k % kDirectories;
            if (k % 2 == 0) {
                const std::string dir = g_root + "/d" + std::to_string(number);
                if (distinct && number >= kDirectories)
                    std::filesystem::create_directory(dir);
                value += dir;
            } else {
                value += g_root + "/missing" + std::to_string(number);
            }
        }
        values.push_back(RegValue::Text("VAR_" + std::to_string(i), value));
    }
    RegHive::Get().UseFixed();
    RegHive::Get().SetKey(HKEY_CURRENT_USER, REG_USER_ENV_KEY, std::move(values));
    RegHive::Get().SetKey(HKEY_LOCAL_MACHINE, REG_SYSTEM_ENV_KEY, {});
}

long RowCount(int n)
{
    return 3L + static_cast<long>(n) * (1 + kEntriesPerVariable);
}

void SetRowCounters(benchmark::State& state, int n)
{
    state.counters["rows"] = static_cast<double>(RowCount(n));
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(RowCount(n)),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// The same rows without classification: the values are read and the lists split, every row is
// a plain text row without colours; no probes, no path tests.
void FillRowsOnly()
{
    g_mgr->Clear();
    g_mgr->Freeze();
    wxPropertyGridPage* page = g_mgr->AddPage("Environment Variables");
    wxPGProperty* top = page->Append(
        new wxStringProperty("Environment Variables", "EnvironmentVariables", "For user: "));
    EnvReadOptions options;
    options.classify = false;
    for (bool system : {false, true}) {
        wxPGProperty* section = page->AppendIn(
            top, new wxStringProperty(system ? "System" : "User", system ? "System" : "User"));
        page->SetPropertyReadOnly(section, true, wxPG_RECURSE);
        const EnvSection variables = ReadEnvSection(system, options);
        for (size_t i = 0; i < variables.variables.size(); ++i) {
            const EnvVariable& v = variables.variables[i];
            const wxString name = (system ? "s" : "u") + std::to_string(i);
            // Built the way the real fill builds it: the entries go in with their row.
            wxPGProperty* row = new wxStringProperty(v.name, name, v.value);
            for (size_t j = 0; j < v.entries.size(); ++j)
                row->AppendChild(new wxStringProperty(
                    v.entries[j].text, name + "_" + std::to_string(j), v.entries[j].text));
            page->AppendIn(section, row);
            page->SetPropertyReadOnly(row, true, wxPG_RECURSE);
        }
    }
    g_mgr->Thaw();
}

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole reload (read, classify, fill, colour) against the same rows without
// classification, alternately, so that both see the same state of the machine.
void BM_FillVsRows(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    MakeHive(n, state.range(1) != 0);
    TimingProbe probe;
    EnvReadOptions options;
    options.probe = &probe;
    double fill = 0, rows = 0, probeSeconds = 0;
    long queries = 0;
    for (auto _ : state) {
        probe.Reset();
        auto start = std::chrono::steady_clock::now();
        ShowSession(*g_view, g_prefs, options);
        fill += Seconds(start);
        probeSeconds += probe.Seconds();
        queries = probe.Queries();
        start = std::chrono::steady_clock::now();
        FillRowsOnly();
        rows += Seconds(start);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(RowCount(n));
    state.counters["fill_ms"] = 1000 * fill / iterations;
    state.counters["rows_only_ms"] = 1000 * rows / iterations;
    state.counters["fill/rows"] = fill / rows;
    state.counters["queries/load"] = static_cast<double>(queries);
    state.counters["probe_share"] = probeSeconds / fill;
}

// The reader alone, with and without classification: no grid.
void BM_ReadTree(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    MakeHive(n, false);
    EnvReadOptions options;
    options.classify = state.range(1) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEnvTree(options));
    SetRowCounters(state, n);
}

// Wall time: the user waits for the X server's share too. The warm-up keeps the first fill,
// which mostly pays for touching fresh heap pages, out of the steady-state numbers.
BENCHMARK(BM_FillVsRows)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"vars", "distinct"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinWarmUpTime(1.0)
    ->MinTime(2.0);
BENCHMARK(BM_ReadTree)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"vars", "classify"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "morla_bench: cannot start the toolkit (no display?)\n");
        return 2;
    }
    for (int k = 0; k < ENV_KIND_COLOURED_COUNT; ++k) {
        const KindColourKeys keys = *KindColourPrefKeys(static_cast<EnvKind>(k));
        for (const PrefKey<int32_t> key : {keys.back, keys.text})
            SetPrefLong(g_prefs, key, g_prefs.data[key.row].dflt.lVal);
    }

    std::string pattern = (std::filesystem::temp_directory_path() / "morla-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("morla_bench: mkdtemp");
        return 2;
    }
    g_root = pattern;
    for (int k = 0; k < kDirectories; ++k)
        std::filesystem::create_directory(g_root + "/d" + std::to_string(k));

    g_frame = new wxFrame(nullptr, wxID_ANY, "morla bench", wxDefaultPosition, wxSize(800, 600));
    g_mgr = new wxPropertyGridManager(g_frame, wxID_ANY);
    auto view = std::make_unique<EnvGridView>(g_mgr);
    g_view = view.get();
    g_frame->Show();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    g_frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    view.reset();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
    return 0;
}
