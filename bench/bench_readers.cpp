// The readers of startup and environment files against the size of one line: a list of many
// entries read by provenance and matched entry by entry, an environment.d value nested as deep
// as the line allows and one full of references never closed, each read and expanded as the
// environment.d context does. Each time should grow in proportion to the size (no display):
//   ./bench/morla_bench_readers
#include "core/provenance/EnvProvenance.h"
#include "core/sources/EnvFileScanner.h"
#include "core/sources/EnvironmentD.h"
#include "core/sources/StartupFileReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A home whose ~/.profile sets one list of the given number of entries, and that variable as the
// session would hold it.
class LongProfile {
public:
    explicit LongProfile(size_t entries)
    {
        char pattern[] = "/tmp/morla-bench-readers-XXXXXX";
        m_dir = ::mkdtemp(pattern);
        fs::create_directories(m_dir + "/home");
        fs::create_directories(m_dir + "/root/etc");
        std::string list;
        m_variable.name = "LONG_LIST";
        m_variable.kind = ENV_KIND_MULTI;
        for (size_t i = 0; i < entries; ++i) {
            const std::string entry = "/opt/d" + std::to_string(i);
            list += (i ? ":" : "") + entry;
            EnvEntry e;
            e.text = wxString::FromUTF8(entry);
            m_variable.entries.push_back(e);
        }
        m_variable.value = wxString::FromUTF8(list);
        std::ofstream(m_dir + "/home/.profile") << "export LONG_LIST=\"" << list << "\"\n";
    }
    ~LongProfile() { fs::remove_all(m_dir); }

    StartupLocations Locations() const
    {
        StartupLocations locations;
        locations.root = wxString::FromUTF8(m_dir + "/root");
        locations.home = wxString::FromUTF8(m_dir + "/home");
        return locations;
    }
    const EnvVariable& Variable() const { return m_variable; }

private:
    std::string m_dir;
    EnvVariable m_variable;
};

void ProvenanceOfOneLongLine(benchmark::State& state)
{
    const LongProfile profile(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        const EnvProvenance provenance = EnvProvenance::Read(profile.Locations(), nullptr);
        benchmark::DoNotOptimize(provenance.Explain(profile.Variable()));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ProvenanceOfOneLongLine)
    ->RangeMultiplier(4)
    ->Range(1024, 64 << 10)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// An environment.d line read and its value expanded as the context does.
void ReadAndExpand(benchmark::State& state, const std::string& line)
{
    const StartupLookup lookup = [](const wxString&) -> std::optional<wxString> {
        return wxString();
    };
    for (auto _ : state) {
        const std::vector<StartupStatement> statements = EnvFileScanner::ScanEnvironmentD(line);
        for (const StartupStatement& statement : statements)
            benchmark::DoNotOptimize(statement.value.Expand(lookup, ENVIRONMENT_D_MAX_VALUE));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
    state.SetComplexityN(static_cast<int64_t>(line.size()));
}

void EnvironmentDNestedDefaults(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::string line = "N=";
    while (line.size() < size / 2)
        line += "${X:-";
    line += "deep";
    while (line.size() < size)
        line += "}";
    ReadAndExpand(state, line + "\n");
}
BENCHMARK(EnvironmentDNestedDefaults)
    ->RangeMultiplier(4)
    ->Range(16 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void EnvironmentDUnclosedReferences(benchmark::State& state)
{
    std::string line = "U=";
    while (line.size() < static_cast<size_t>(state.range(0)))
        line += "${";
    ReadAndExpand(state, line + "\n");
}
BENCHMARK(EnvironmentDUnclosedReferences)
    ->RangeMultiplier(4)
    ->Range(16 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

BENCHMARK_MAIN();
