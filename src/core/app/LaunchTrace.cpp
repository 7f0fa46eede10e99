#include "core/app/LaunchTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool ReadEnabled()
{
    const char* value = std::getenv("MORLA_TRACE_STARTUP");
    return value && *value && std::strcmp(value, "0") != 0;
}

// The program's own static initialisers run once the dynamic loader has mapped and relocated
// every shared library: the time to here is the loader's.
const bool g_loadedMark = (LaunchTrace::Mark("loaded-libraries"), true);

} // namespace

bool LaunchTrace::Enabled()
{
    static const bool enabled = ReadEnabled();
    return enabled;
}

double LaunchTrace::Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void LaunchTrace::Mark(const char* step)
{
    if (!Enabled())
        return;
    // Unbuffered and in one call, so that a harness reading the pipe sees it at once.
    std::fprintf(stderr, "morla-trace: %.6f %s\n", Now(), step);
}
