// A saved environment read back: a report, an env -0 dump or NAME=value lines, whichever the
// content looks like; nothing in a file may make the reader fail other than with a message.
#include "FuzzSupport.h"
#include "core/contexts/EnvSavedReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string content(reinterpret_cast<const char*>(data), size);
    const EnvSavedEnvironment saved = ParseSavedEnvironment(content);
    // Refused with a reason and nothing else, or read without one.
    if (saved.ok != saved.error.empty())
        std::abort();
    if (!saved.ok && !saved.variables.empty())
        std::abort();
    for (const auto& [name, value] : saved.variables) {
        // A dump or a line splits at the first "=": the name never holds one.
        if (saved.format != ENV_SAVED_REPORT && name.find('=') != std::string::npos)
            std::abort();
        if (saved.format == ENV_SAVED_DUMP &&
            (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos))
            std::abort();
        if (saved.format == ENV_SAVED_LINES && value.find('\n') != std::string::npos)
            std::abort();
    }
    return 0;
}
