// The command line the program accepts, shared by the GUI start-up and silent mode.
#pragma once

#include <wx/cmdline.h>

#include <optional>
#include <string>

const wxCmdLineEntryDesc* MorlaCmdLineDesc();

// True when the arguments ask for silent mode ("-s" or "--silent", or "--which", whose answer
// is always text); decided before the toolkit starts, because silent mode must run without a
// display.
bool WantsSilentMode(int argc, char** argv);

// True when the arguments ask for the window: not silent mode, a command line that parses, and
// neither the usage nor the version. Everything else is answered as text by silent mode's code,
// which needs no window library, with or without a display. Prints nothing.
bool WantsWindow(int argc, char** argv);

// The bytes given to a long option ("--name value" or "--name=value"), the first time it is
// given, exactly as typed; nothing when it is absent or has no value. The parser hands values
// over converted by the process locale, which in the "C" locale garbles every byte beyond
// ASCII: a command name must reach the file system as its own bytes.
std::optional<std::string> RawLongOptionValue(int argc, char** argv, const char* name);
