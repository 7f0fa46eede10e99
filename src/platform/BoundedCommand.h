// Running a program whose behaviour is not ours to trust (the user's login shell), bounded in
// time and output.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include <wx/string.h>

// How long the program may run and how much it may print.
struct BoundedCommandLimits {
    std::chrono::milliseconds timeout{10000};
    size_t outputLimit = 4 * 1024 * 1024;
    // What is kept of its standard error, for a message when it fails.
    size_t errorLimit = 16 * 1024;
    // The descriptor the output is taken from. Any other than standard output keeps what the
    // program prints there apart: its standard output then goes with its standard error.
    // Below 10.
    int outputDescriptor = 1;
    // When given: set (from any thread) to end the run early, as the time limit would; it is
    // looked at every 50 ms.
    const std::atomic<bool>* cancel = nullptr;
};

struct BoundedCommandResult {
    bool started = false;       // false: it could not be run at all (startError says why)
    wxString startError;        // the system's words
    bool timedOut = false;      // still running when the time was up: ended
    bool outputTooLong = false; // printed more than the limit: ended
    bool cancelled = false;     // the cancel flag was set while it ran: ended
    bool exited = false;        // it ended on its own with exitStatus
    int exitStatus = -1;
    int signal = 0;     // the signal that ended it, when it did not exit
    std::string output; // standard output, at most the limit
    std::string errors; // the end of standard error, at most errorLimit bytes
};

// Runs program with exactly argv (argv[0] included) and environment env ("NAME=value" each),
// in a session of its own (no controlling terminal), standard input from /dev/null, no other
// descriptor inherited. The program path is taken as it is: no shell, no search of PATH.
//
// It runs below a small child of this process that is a child subreaper: whatever the program
// starts, in whatever session (a daemon such as ssh-agent, `setsid cmd &`), stays below that
// child. When the run ends (the program ended, the time or the output limit was reached, or it
// was cancelled), that child kills and reaps every process left below it and then ends; all of
// it is over before this returns. This process itself never becomes a subreaper: what else it
// starts is not touched.
BoundedCommandResult RunBoundedCommand(const std::string& program,
                                       const std::vector<std::string>& argv,
                                       const std::vector<std::string>& env,
                                       const BoundedCommandLimits& limits = BoundedCommandLimits());
