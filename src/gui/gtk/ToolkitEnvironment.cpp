/*
 * Sets an environment variable around the toolkit's start and remembers in g_setByUs whether there
 * is anything to remove afterwards.
 */
#include "gui/gtk/ToolkitEnvironment.h"

#include <cstdlib>

namespace {

constexpr const char* kGlVariable = "GDK_GL";
bool g_setByUs = false;

} // namespace

void ToolkitEnvironment::BeforeStart()
{
    if (std::getenv(kGlVariable))
        return;
    g_setByUs = ::setenv(kGlVariable, "disable", 0) == 0;
}

void ToolkitEnvironment::AfterStart()
{
    if (!g_setByUs)
        return;
    g_setByUs = false;
    ::unsetenv(kGlVariable);
}
