/*
 * Filters the picker's processes by words and turns start ticks into a local time, without reading
 * the system itself.
 */
#include "core/contexts/ProcessListing.h"

#include "platform/LenientUtf8.h"

#include <wx/datetime.h>
#include <wx/tokenzr.h>

std::vector<size_t> FilterProcesses(const std::vector<ProcessInfo>& processes,
                                    const wxString& filter)
{
    std::vector<wxString> words;
    // Runs of blanks give no empty words, so a blank filter has none and lets everything through.
    wxStringTokenizer tokens(filter.Lower(), " \t", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
        words.push_back(tokens.GetNextToken());
    std::vector<size_t> shown;
    for (size_t i = 0; i < processes.size(); ++i) {
        const ProcessInfo& process = processes[i];
        // Joined with blanks, so no word can match across two parts.
        const wxString text = (wxString::Format("%ld ", process.pid) + ShownText(process.name) +
                               " " + ShownText(process.commandLine))
                                  .Lower();
        bool all = true;
        for (const wxString& word : words)
            all = all && text.find(word) != wxString::npos;
        if (all)
            shown.push_back(i);
    }
    return shown;
}

wxString ProcessStartText(unsigned long long startTicks, long long bootTime, long ticksPerSecond)
{
    // Also keeps the division below from dividing by zero.
    if (bootTime <= 0 || ticksPerSecond <= 0)
        return "?";
    // Rounds down to whole seconds: 12345 ticks at 100 per second add 123.
    const long long seconds =
        bootTime +
        static_cast<long long>(startTicks / static_cast<unsigned long long>(ticksPerSecond));
    return wxDateTime(static_cast<time_t>(seconds)).Format("%Y-%m-%d %H:%M:%S");
}
