// The texts of the log file: the lines that open and close a run, the record line and the
// level words. Nothing here touches a file, so the format can be checked on its own.
#pragma once

#include <ctime>

#include <wx/log.h>
#include <wx/string.h>

// Written in the bracket of a record line in place of a function or source file name that the
// record does not carry (records the toolkit builds without a source location).
extern const char kLogNoSourceName[];

// "YYYY-MM-DD HH:MM:SS" of a moment, in local time.
wxString FormatLogTime(time_t seconds);

// The word that follows the time of a record line, blank included ("Warning: ").
wxString LogLevelWord(wxLogLevel level);

// "(time) === LOGGING STARTED ===" and its line feed.
wxString FormatLogStartLine(time_t now);
// "(time) === LOGGING FINISHED ===", a line feed and an empty line.
wxString FormatLogEndLine(time_t now);

// The time a record was made, in seconds.
time_t LogRecordTime(const wxLogRecordInfo& info);

// The text with every character that has no UTF-8 form (half of a surrogate pair alone, a
// value beyond U+10FFFF) replaced by U+FFFD, so that the rest of it can still be written.
wxString ToValidUnicode(const wxString& text);

// One record as a line of the file: "(time) Word: message [function in file(line)]" and a line
// feed. The message goes in as it is: "%" signs, line breaks and embedded NULs are kept; only
// characters without a UTF-8 form are replaced (ToValidUnicode).
wxString FormatLogRecordLine(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info);
