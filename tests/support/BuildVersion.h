// The version the build stamps into every executable (from the project's version in
// CMakeLists.txt), spelled as the program spells it, so that bumping it breaks no test.
#pragma once

#include <string>

namespace buildversion {

constexpr int kMajor = MORLA_VERSION_MAJOR;
constexpr int kMinor = MORLA_VERSION_MINOR;
constexpr int kBuild = MORLA_VERSION_PATCH;

// "0,0,44,0": the file version as wxFileVersion gives it.
inline std::string FileVersionString()
{
    return std::to_string(kMajor) + "," + std::to_string(kMinor) + "," + std::to_string(kBuild) +
           ",0";
}

// "Version 0.0 - Build: 44": as the title, the version box and the About box show it.
inline std::string VersionAndBuild()
{
    return "Version " + std::to_string(kMajor) + "." + std::to_string(kMinor) +
           " - Build: " + std::to_string(kBuild);
}

} // namespace buildversion
