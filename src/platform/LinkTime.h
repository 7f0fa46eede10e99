// The moment an executable was linked, and its text as the About dialog shows it.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

// How many bytes of the file's start are read; a shorter file has no usable header.
constexpr size_t kLinkTimeHeadLen = 2048;

// Reads the link time of an executable file: from the PE header (the time stamp 8 bytes into
// the header whose offset is stored at 0x3C) when the file starts with "MZ", from the version
// block the build writes into it otherwise. A stamp of -1 gives wxInvalidDateTime and still counts
// as read. False when the file cannot be opened, is shorter than kLinkTimeHeadLen bytes, its header
// offset leaves no room for the stamp within those bytes, or it carries no stamp.
bool ReadLinkTime(const wxString& exePath, wxDateTime& when);

// The moment in local time as a date ("March 6, 2021": full month name, day without a leading
// zero, four-digit year) and as a year ("2021"). An invalid moment gives two empty texts.
void FormatLinkDate(const wxDateTime& when, wxString& date, wxString& year);
