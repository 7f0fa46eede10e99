// Whether a debugger (or any other tracer) is attached to the running process.
#pragma once

#include <string>

// True when the process is being traced: the TracerPid line of /proc/self/status names a
// process. The toolkit's own test always says no on this system.
bool IsDebuggerPresent();

// The tracer's process id from the text of a /proc/<pid>/status file; 0 when the text has no
// TracerPid line or its value is not a number.
long TracerPidFromStatus(const std::string& statusText);
