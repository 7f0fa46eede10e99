/*
 * Small wrappers over the environment, readlink, exec and prctl, with no state of their own.
 */
#include "platform/ProgramHandOver.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <limits.h>
#include <sys/prctl.h>
#include <unistd.h>

bool DisplayAvailable(const char* display, const char* waylandDisplay)
{
    return (display != nullptr && *display != '\0') ||
           (waylandDisplay != nullptr && *waylandDisplay != '\0');
}

bool DisplayAvailable()
{
    return DisplayAvailable(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}

std::string OwnExecutablePath()
{
    char buffer[PATH_MAX + 1];
    // readlink writes no closing NUL, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(length));
}

int ExecProgram(const std::string& path, char** argv)
{
    execv(path.c_str(), argv);
    // Reached only if execv failed, as success does not return.
    return errno;
}

void SetProcessName(const char* argv0)
{
    if (argv0 == nullptr || *argv0 == '\0')
        return;
    const char* slash = std::strrchr(argv0, '/');
    const char* name = slash ? slash + 1 : argv0;
    // "/usr/bin/foo" gives "foo"; a path ending in "/" leaves the name unchanged.
    if (*name != '\0')
        prctl(PR_SET_NAME, name, 0, 0, 0);
}
