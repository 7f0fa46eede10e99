#include "cli/WindowProgram.h"

std::vector<std::string> WindowProgramCandidates(const std::string& ownPath,
                                                 const std::string& programName,
                                                 const std::string& fromBinDir)
{
    const size_t slash = ownPath.rfind('/');
    if (ownPath.empty() || slash == std::string::npos)
        return {};
    const std::string folder = ownPath.substr(0, slash + 1);
    std::vector<std::string> candidates{folder + programName};
    if (!fromBinDir.empty() && fromBinDir != ".") {
        std::string installed = fromBinDir;
        if (installed.back() != '/')
            installed += '/';
        candidates.push_back(installed.front() == '/' ? installed + programName
                                                      : folder + installed + programName);
    }
    return candidates;
}
