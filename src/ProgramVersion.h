// The running program's own file version: major, minor and build numbers, filled once by the
// main window's constructor from the executable's version block; zero until then.
#pragma once

#include <cstdint>

extern int32_t g_verMajor;
extern int32_t g_verMinor;
extern int32_t g_verBuild;
