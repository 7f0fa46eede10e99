#include "platform/LinkTime.h"

#include "verLib/VersionBlock.h"

#include <cstdint>
#include <ctime>
#include <vector>

namespace {

uint32_t GetU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr size_t kPeOffsetField = 0x3C;
constexpr size_t kPeTimeStampOffset = 8;

// Seconds of 0001-01-01 and 9999-12-31 23:59:59 UTC: a stamp outside them is damage, not a date.
constexpr int64_t kEarliestStamp = -62135596800LL;
constexpr int64_t kLatestStamp = 253402300799LL;

} // namespace

bool ReadLinkTime(const wxString& exePath, wxDateTime& when)
{
    std::vector<unsigned char> head;
    int error = 0;
    if (!verblock::ReadFileBytes(exePath.fn_str(), false, kLinkTimeHeadLen, head, error) ||
        head.size() < kLinkTimeHeadLen)
        return false;

    int64_t seconds = 0;
    if (head[0] == 'M' && head[1] == 'Z') {
        const uint32_t offset = GetU32(&head[kPeOffsetField]);
        if (offset > kLinkTimeHeadLen - kPeTimeStampOffset - 4)
            return false;
        seconds = static_cast<int32_t>(GetU32(&head[offset + kPeTimeStampOffset]));
    } else {
        std::vector<unsigned char> bytes;
        verblock::Block block;
        if (verblock::ReadFileBlock(exePath.fn_str(), bytes, error) !=
                verblock::BlockLookup::Found ||
            !verblock::Decode(bytes.data(), bytes.size(), block))
            return false;
        seconds = block.buildTime;
    }

    if (seconds == -1) {
        when = wxInvalidDateTime;
        return true;
    }
    if (seconds < kEarliestStamp || seconds > kLatestStamp)
        return false;
    when = wxDateTime(static_cast<time_t>(seconds));
    return true;
}

void FormatLinkDate(const wxDateTime& when, wxString& date, wxString& year)
{
    if (!when.IsValid()) {
        date.clear();
        year.clear();
        return;
    }
    // "%#d" (day without a leading zero) is not portable to strftime, so the day goes in by
    // number; the month name still comes from the locale.
    date = wxString::Format("%s %d, %s", when.Format("%B"), when.GetDay(), when.Format("%Y"));
    year = wxString::Format("%d", when.GetYear());
}
