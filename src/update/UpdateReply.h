// UpdateReply: what the update server's page says about the latest version, and how that
// version compares with ours. Pure functions over bytes: no window, no network, any input.
#pragma once

#include <string>

#include <wx/string.h>

// A program version as major.minor.build.
struct VersionNumber {
    long major = 0;
    long minor = 0;
    long build = 0;
};

// The result of reading one reply page.
struct UpdateReply {
    // False when the page does not contain the "Latest Version" marker at all.
    bool markerFound = false;
    // True when the marker is followed by three fields that each begin with a number that
    // fits into 32 bits: the server really named a version.
    bool versionRead = false;
    // The version named after the marker; 0.0.0 when the page names none that can be read.
    VersionNumber latest;
};

// Reads the latest version from a reply page: the first "Latest Version" (case-sensitive),
// then what follows the first ":" after it, up to the first "<", trimmed at both ends and split
// at the first two dots into major, minor and build.
UpdateReply ParseUpdateReply(const std::string& reply);

// Converts the leading base-10 number of a version field (leading white space and a sign
// allowed, trailing text ignored); 0 when there are no digits or the number does not fit into
// a 32-bit signed integer.
long ConvertVersionField(const std::string& field);

// Why a transfer that ended well still told no version, for the user; empty when the server
// named one. An HTTP error status counts as a failure whatever its page says.
wxString UpdateReplyFailure(long httpStatus, const UpdateReply& reply);

// True when `remote` is newer than `own`: compared field by field, as signed numbers.
bool IsNewerVersion(const VersionNumber& remote, const VersionNumber& own);
