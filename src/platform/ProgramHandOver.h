// What the command line program needs to hand a window over to the window program: whether
// there is a display, its own path, exec, and the process name the user sees.
#pragma once

#include <string>

// Whether a window can be shown: DISPLAY (X11) or WAYLAND_DISPLAY named and not empty.
bool DisplayAvailable(const char* display, const char* waylandDisplay);
// The same, from the process environment.
bool DisplayAvailable();

// The running executable's own file (/proc/self/exe), empty when it cannot be read.
std::string OwnExecutablePath();

// Replaces the process by the program at path, with the same arguments (argv[0] included, so
// the program keeps the name it was started as); returns the errno only when that fails.
int ExecProgram(const std::string& path, char** argv);

// The name ps, top and pkill know the process by (the kernel keeps its first 15 bytes); exec
// names it after the file, which the window program's file is not.
void SetProcessName(const char* argv0);
