// Silent mode: the environment tree as text on standard output, no window, no display.
#pragma once

#include <ostream>

// Parses the command line like the GUI does and prints the tree. Exit status: 0 when no
// row is a path that was not found, 1 when at least one is, 2 on failure (a bad command line
// included); the tree ends with the number of paths not found on err. -h prints the usage,
// -v the version, both with status 0.
int RunSilentMode(int argc, char** argv, std::ostream& out, std::ostream& err);
