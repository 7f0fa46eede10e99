// LaunchTrace: timestamps of the start-up steps on standard error, when asked for.
#pragma once

// With MORLA_TRACE_STARTUP set (to anything but "0" or ""), each step writes one line
//   morla-trace: <seconds on the monotonic clock> <step>
// to standard error, so that a harness started on the same clock can tell how long the user
// waits for the window and where the time goes. Without it, a step costs one test of a flag.
class LaunchTrace {
public:
    static bool Enabled();
    // Writes the line for step (a short word without blanks is easiest to parse).
    static void Mark(const char* step);
    // The monotonic clock the lines are written on, in seconds.
    static double Now();
};
