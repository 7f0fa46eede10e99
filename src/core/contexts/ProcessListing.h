// What the process picker lists: the filter over the processes and their start times in words.
#pragma once

#include "platform/ProcessTable.h"

#include <vector>

#include <wx/string.h>

// The indexes of the processes the filter lets through: those whose number, name or command
// line holds every blank-separated word of it, ignoring case. An empty filter lets all through.
std::vector<size_t> FilterProcesses(const std::vector<ProcessInfo>& processes,
                                    const wxString& filter);

// When the process started, as local date and time ("2024-05-01 09:30:12"), from its start
// ticks, the machine's boot time and the ticks per second; "?" when the boot time is unknown.
wxString ProcessStartText(unsigned long long startTicks, long long bootTime, long ticksPerSecond);
