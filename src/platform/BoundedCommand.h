// Running a program whose behaviour is not ours to trust (the user's login shell), bounded in
// time and output.
#pragma once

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
    int outputDescriptor = 1;
};

struct BoundedCommandResult {
    bool started = false;       // false: it could not be run at all (startError says why)
    wxString startError;        // the system's words
    bool timedOut = false;      // still running when the time was up: ended
    bool outputTooLong = false; // printed more than the limit: ended
    bool exited = false;        // it ended on its own with exitStatus
    int exitStatus = -1;
    int signal = 0;     // the signal that ended it, when it did not exit
    std::string output; // standard output, at most the limit
    std::string errors; // the end of standard error, at most errorLimit bytes
};

// Runs program with exactly argv (argv[0] included) and environment env ("NAME=value" each),
// in a session of its own (no controlling terminal), standard input from /dev/null, no other
// descriptor inherited. It is ended, with every process of its group, when the time or the
// output limit is reached, and always reaped before this returns. The program path is taken
// as it is: no shell, no search of PATH.
BoundedCommandResult RunBoundedCommand(const std::string& program,
                                       const std::vector<std::string>& argv,
                                       const std::vector<std::string>& env,
                                       const BoundedCommandLimits& limits = BoundedCommandLimits());
