#include "update/UpdateReply.h"

#include <wx/intl.h>

#include <cstdint>
#include <limits>
#include <string_view>

namespace {

// The page is read as bytes: the marker, the separators and the digits are all ASCII, so a
// reply in any encoding (or none) is read the same way and nothing has to be converted first.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// False when the field has no leading digits or its number does not fit into 32 bits.
bool ReadField(std::string_view field, long& result)
{
    result = 0;
    size_t pos = 0;
    while (pos < field.size() && IsBlank(field[pos]))
        ++pos;
    bool negative = false;
    if (pos < field.size() && (field[pos] == '+' || field[pos] == '-')) {
        negative = field[pos] == '-';
        ++pos;
    }
    // Accumulated as a magnitude in 64 bits; any magnitude past 2^31 can no longer fit, so the
    // loop stops there and long runs of digits cannot overflow.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    bool anyDigit = false;
    for (; pos < field.size() && field[pos] >= '0' && field[pos] <= '9'; ++pos) {
        anyDigit = true;
        magnitude = magnitude * 10 + (field[pos] - '0');
        if (magnitude > kLimit)
            return false;
    }
    if (!anyDigit)
        return false;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return false;
    result = static_cast<long>(value);
    return true;
}

long ConvertField(std::string_view field)
{
    long value = 0;
    ReadField(field, value);
    return value;
}

} // namespace

long ConvertVersionField(const std::string& field)
{
    return ConvertField(field);
}

UpdateReply ParseUpdateReply(const std::string& reply)
{
    static constexpr std::string_view kMarker = "Latest Version";

    UpdateReply result;
    std::string_view text(reply);
    const size_t start = text.find(kMarker);
    if (start == std::string_view::npos)
        return result;
    result.markerFound = true;

    text.remove_prefix(start);
    const size_t colon = text.find(':');
    text = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    const size_t tag = text.find('<');
    if (tag != std::string_view::npos)
        text = text.substr(0, tag);
    text = Trim(text);

    const size_t dot1 = text.find('.');
    const std::string_view major = text.substr(0, dot1);
    std::string_view minor, build;
    if (dot1 != std::string_view::npos) {
        const std::string_view rest = text.substr(dot1 + 1);
        const size_t dot2 = rest.find('.');
        minor = rest.substr(0, dot2);
        if (dot2 != std::string_view::npos)
            build = rest.substr(dot2 + 1);
    }
    const bool majorRead = ReadField(major, result.latest.major);
    const bool minorRead = ReadField(minor, result.latest.minor);
    const bool buildRead = ReadField(build, result.latest.build);
    result.versionRead = majorRead && minorRead && buildRead;
    return result;
}

wxString UpdateReplyFailure(long httpStatus, const UpdateReply& reply)
{
    if (httpStatus >= 400)
        return wxString::Format(_("The server answered with HTTP status %ld"), httpStatus);
    if (!reply.markerFound)
        return _("The reply names no \"Latest Version\"");
    if (!reply.versionRead)
        return _("The version in the reply cannot be read");
    return wxString();
}

bool IsNewerVersion(const VersionNumber& remote, const VersionNumber& own)
{
    if (remote.major != own.major)
        return remote.major > own.major;
    if (remote.minor != own.minor)
        return remote.minor > own.minor;
    return remote.build > own.build;
}
