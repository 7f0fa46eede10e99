// The running processes as /proc shows them: who they are, and the environment each was started
// with.
#pragma once

#include "platform/SourceRead.h"

#include "platform/EnvironBlock.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <wx/string.h>

// One process as the picker lists it.
struct ProcessInfo {
    long pid = 0;
    wxString name;                     // the command name the kernel keeps (at most 15 bytes)
    unsigned long long startTicks = 0; // field 22 of /proc/PID/stat: clock ticks after boot
    wxString commandLine; // the arguments joined by blanks, bounded; empty for a kernel thread
    uid_t uid = 0;
    bool kernelThread = false; // the kernel's own: it has no memory, so no environment
    char state = '?';          // field 3 of /proc/PID/stat: 'R', 'S', ..., 'Z' for a zombie
};

struct ProcessTableOptions {
    // The directory that stands for /proc: tests build one of their own.
    std::string procRoot = "/proc";
    // The largest environment read; a process's environment is at most a few MiB on Linux.
    size_t environmentLimit = 16 * 1024 * 1024;
    // Called after the environment was read and before the start time is read again: lets a
    // test put another process in its place.
    std::function<void()> afterRead;
};

// Reads /proc/PID/stat and the owner of /proc/PID; nullopt when there is no such process.
std::optional<ProcessInfo>
ReadProcessInfo(long pid, const ProcessTableOptions& options = ProcessTableOptions());

// The processes of user uid, in the order of their numbers.
std::vector<ProcessInfo> ListProcesses(uid_t uid,
                                       const ProcessTableOptions& options = ProcessTableOptions());

// What reading a process's environment gave.
struct ProcessEnvironment : SourceRead {
    ProcessInfo info;
};

// Reads the environment process pid was started with, when it belongs to uid. The process's
// start time is read before and after: when it changed, or differs from expectedStart (what a
// list showed), the number now names another process and nothing is returned.
ProcessEnvironment
ReadProcessEnvironment(long pid, uid_t uid,
                       std::optional<unsigned long long> expectedStart = std::nullopt,
                       const ProcessTableOptions& options = ProcessTableOptions());

// When the machine started, in seconds since the epoch (btime of /proc/stat); 0 if unknown.
long long BootTime(const ProcessTableOptions& options = ProcessTableOptions());

// Clock ticks per second, the unit of ProcessInfo::startTicks.
long ClockTicksPerSecond();
