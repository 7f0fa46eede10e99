// Shared set-up of the fuzz targets: the toolkit's base initialised once, its log and its
// assertions made to report what the input does wrong instead of opening anything.
#pragma once

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace fuzz {

// A toolkit assertion reached from input is a fault the program must not have: the program
// switches assertions off in its shipped build, so the input would pass them silently.
inline void AbortOnAssert(const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg)
{
    std::fprintf(
        stderr, "toolkit assertion: %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()),
        line, static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
        static_cast<const char*>(msg.utf8_str()));
    std::abort();
}

inline void Init()
{
    static bool done = [] {
        static wxInitializer initializer;
        if (!initializer.IsOk())
            std::abort();
        wxSetAssertHandler(AbortOnAssert);
        // Messages about bad input are expected; they are not what is being looked for.
        wxLog::EnableLogging(false);
        return true;
    }();
    (void)done;
}

// A file of this process's own, for readers that take a path.
inline const std::string& ScratchFile(const char* name)
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/morla-fuzz-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        return std::string(pattern);
    }();
    static std::string path;
    path = dir + "/" + name;
    return path;
}

inline void WriteScratch(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

} // namespace fuzz
