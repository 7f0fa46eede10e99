#include "core/app/LogLineFormat.h"

#include <wx/datetime.h>
#include <wx/longlong.h>

#include <cstdint>
#include <string>

const char kLogNoSourceName[] = "?";

wxString FormatLogTime(time_t seconds)
{
    // Built from milliseconds rather than time_t: wxDateTime takes (time_t)-1 for "invalid"
    // and would assert when formatting it, while any count of milliseconds is a valid moment.
    const wxDateTime moment(wxLongLong(static_cast<wxLongLong_t>(seconds)) * 1000);
    return moment.FormatISOCombined(' ');
}

wxString LogLevelWord(wxLogLevel level)
{
    switch (level) {
    case wxLOG_Error:
        return "ERROR: ";
    case wxLOG_Warning:
        return "Warning: ";
    case wxLOG_Message:
        return "Message: ";
    case wxLOG_Status:
        return "Status: ";
    case wxLOG_Info:
        return "Info: ";
    case wxLOG_Debug:
        return "Debug: ";
    case wxLOG_Trace:
        return "Trace: ";
    default:
        return "Other: ";
    }
}

wxString FormatLogStartLine(time_t now)
{
    return "(" + FormatLogTime(now) + ") === LOGGING STARTED ===\n";
}

wxString FormatLogEndLine(time_t now)
{
    return "(" + FormatLogTime(now) + ") === LOGGING FINISHED ===\n\n";
}

time_t LogRecordTime(const wxLogRecordInfo& info)
{
#if WXWIN_COMPATIBILITY_3_0
    return info.timestamp;
#else
    return static_cast<time_t>(info.timestampMS / 1000);
#endif
}

namespace {

// Source names arrive as narrow texts and are widened with the system's conversion.
wxString SourceName(const char* name)
{
    return wxString(name ? name : kLogNoSourceName);
}

bool IsHighSurrogate(uint32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether the unit at i is a high surrogate that the next unit completes.
bool IsPairAt(const wchar_t* units, size_t count, size_t i)
{
    return IsHighSurrogate(static_cast<uint32_t>(units[i])) && i + 1 < count &&
           IsLowSurrogate(static_cast<uint32_t>(units[i + 1]));
}

// Index of the first unit that cannot be written as it is; count when there is none.
size_t FirstInvalidUnit(const wchar_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = static_cast<uint32_t>(units[i]);
        if (c < 0xD800)
            continue;
        if (IsPairAt(units, count, i) && sizeof(wchar_t) == 2) {
            ++i;
            continue;
        }
        // With 32-bit characters even a complete pair is two halves kept apart that UTF-8
        // cannot carry as they are.
        if (IsHighSurrogate(c) || IsLowSurrogate(c) || c > 0x10FFFF)
            return i;
    }
    return count;
}

} // namespace

wxString ToValidUnicode(const wxString& text)
{
    const wchar_t* units = text.wc_str();
    const size_t count = text.length();
    const size_t first = FirstInvalidUnit(units, count);
    if (first == count)
        return text;

    std::wstring repaired(units, first);
    repaired.reserve(count);
    for (size_t i = first; i < count; ++i) {
        const uint32_t c = static_cast<uint32_t>(units[i]);
        if (IsPairAt(units, count, i)) {
            const uint32_t low = static_cast<uint32_t>(units[i + 1]);
            if (sizeof(wchar_t) == 2) {
                repaired += units[i];
                repaired += units[i + 1];
            } else {
                repaired += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
            }
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || c > 0x10FFFF) {
            repaired += L'\xFFFD';
        } else {
            repaired += units[i];
        }
    }
    return wxString(repaired.data(), repaired.size());
}

wxString FormatLogRecordLine(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    // Joined rather than formatted with "%s": a printf-style format would stop at an embedded
    // NUL and is slow on messages of several megabytes.
    wxString line;
    line.reserve(msg.length() + 96);
    line << "(" << FormatLogTime(LogRecordTime(info)) << ") " << LogLevelWord(level);
    // Valid text, the usual case, is appended without an intermediate copy.
    if (FirstInvalidUnit(msg.wc_str(), msg.length()) == msg.length())
        line << msg;
    else
        line << ToValidUnicode(msg);
    line << " [" << SourceName(info.func) << " in " << SourceName(info.filename) << "(" << info.line
         << ")]\n";
    return line;
}
