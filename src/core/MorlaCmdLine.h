// The command line the program accepts, shared by the GUI start-up and silent mode.
#pragma once

#include <wx/cmdline.h>

const wxCmdLineEntryDesc* MorlaCmdLineDesc();

// True when the arguments ask for silent mode ("-s" or "--silent", or "--which", whose answer
// is always text); decided before the toolkit starts, because silent mode must run without a
// display.
bool WantsSilentMode(int argc, char** argv);
