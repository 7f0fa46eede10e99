/*
 * Builds the window program's possible paths by joining strings, without looking at the disk; the
 * caller tries them in order. It also words the message for a missing display.
 */
#include "cli/WindowProgram.h"

#include <wx/intl.h>

std::vector<std::string> WindowProgramCandidates(const std::string& ownPath,
                                                 const std::string& programName,
                                                 const std::string& fromBinDir)
{
    const size_t slash = ownPath.rfind('/');
    if (ownPath.empty() || slash == std::string::npos)
        return {};
    // The slash is kept, so "/opt/bin/morla" gives "/opt/bin/".
    const std::string folder = ownPath.substr(0, slash + 1);
    std::vector<std::string> candidates{folder + programName};
    // "." would only repeat the first candidate.
    if (!fromBinDir.empty() && fromBinDir != ".") {
        std::string installed = fromBinDir;
        if (installed.back() != '/')
            installed += '/';
        // An absolute folder stands alone; "../libexec" becomes "/opt/bin/../libexec/" plus the
        // name.
        candidates.push_back(installed.front() == '/' ? installed + programName
                                                      : folder + installed + programName);
    }
    return candidates;
}

std::string NoDisplayLine()
{
    return std::string(
        _("morla: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
          "morla -s prints the report as text")
            .utf8_str());
}
