#include "platform/Debugger.h"

#include <fstream>
#include <sstream>
#include <string>

bool StatusShowsTracer(std::istream& status)
{
    static const std::string kKey = "TracerPid:";
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, kKey.size(), kKey) != 0)
            continue;
        std::istringstream value(line.substr(kKey.size()));
        long pid = 0;
        if (!(value >> pid))
            return false;
        return pid != 0;
    }
    return false;
}

bool IsDebuggerPresent()
{
    // Plain iostreams: the toolkit's file classes log errors for /proc files, whose size
    // they cannot know in advance.
    std::ifstream status("/proc/self/status");
    if (!status)
        return false;
    return StatusShowsTracer(status);
}
