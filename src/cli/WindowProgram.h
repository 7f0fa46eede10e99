// Where the command line program finds the window program it hands a window over to.
#pragma once

#include <string>
#include <vector>

// The files tried, in order: programName beside ownPath (a build tree, or a copy of the
// program with its files), then in fromBinDir taken from ownPath's folder (an installed tree:
// <prefix>/bin/morla and <prefix>/libexec/morla-gui, fromBinDir "../libexec"). ownPath empty
// (the executable's path unreadable): no candidates.
std::vector<std::string> WindowProgramCandidates(const std::string& ownPath,
                                                 const std::string& programName,
                                                 const std::string& fromBinDir);

// What the command says when a window is asked for and there is no display to show it on: one
// line, naming silent mode, which needs none.
std::string NoDisplayLine();
