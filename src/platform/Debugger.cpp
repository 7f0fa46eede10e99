#include "platform/Debugger.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

long TracerPidFromStatus(const std::string& statusText)
{
    static const char kKey[] = "TracerPid:";
    std::istringstream in(statusText);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, sizeof kKey - 1, kKey) != 0)
            continue;
        const char* value = line.c_str() + sizeof kKey - 1;
        char* end = nullptr;
        const long pid = std::strtol(value, &end, 10);
        if (end == value)
            return 0;
        return pid > 0 ? pid : 0;
    }
    return 0;
}

bool IsDebuggerPresent()
{
    // Read with the standard library: the toolkit's text file reader logs an error for files
    // of /proc, whose size it cannot learn in advance.
    std::ifstream in("/proc/self/status");
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    return TracerPidFromStatus(text.str()) != 0;
}
