// Whether a debugger is attached to this process. The toolkit's own test always answers no on
// Linux, so the kernel is asked instead.
#pragma once

#include <istream>

// True when a debugger (any tracer) is attached to the running process, read from the
// "TracerPid" line of /proc/self/status; false when the file cannot be read.
bool IsDebuggerPresent();

// The same decision on the text of a status file: true when its "TracerPid:" line names a
// process other than 0. A missing line or a value that is not a number counts as no tracer.
bool StatusShowsTracer(std::istream& status);
