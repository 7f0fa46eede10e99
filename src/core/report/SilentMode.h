// Silent mode: the environment tree as text on standard output, no window, no display.
#pragma once

#include <ostream>

// Parses the command line like the GUI does and prints the tree as text or, with
// "--format json", as JSON. Exit status: 0 when no finding is at or above the "--fail-on"
// level (error by default), 1 when one is, 2 on failure (a bad command line included); -h
// prints the usage, -v the version, both with status 0. outIsTerminal: whether out is a
// terminal, which is when the text report may be coloured.
int RunSilentMode(int argc, char** argv, std::ostream& out, std::ostream& err,
                  bool outIsTerminal = false);

// Silent mode as the whole work of this process, on standard output and standard error: the
// termination signals get their default action back (a command-line tool ends at once on
// them), and the toolkit's base starts with a console application object, so nothing touches
// a display.
int RunSilentModeProcess(int argc, char** argv);

// "--color": auto colours a terminal only, and never when NO_COLOR is set (to anything, even
// empty) or TERM is "dumb"; always and never do what they say.
enum ColourChoice { COLOUR_AUTO, COLOUR_ALWAYS, COLOUR_NEVER };
bool WantsColour(ColourChoice choice, bool outIsTerminal, const char* noColor, const char* term);
