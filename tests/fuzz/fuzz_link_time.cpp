// The link time of an executable: a PE header's time stamp or the stamped build time.
#include "FuzzSupport.h"
#include "platform/LinkTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string& path = fuzz::ScratchFile("program.exe");
    fuzz::WriteScratch(path, data, size);

    wxDateTime when;
    if (ReadLinkTime(path, when)) {
        wxString date, year;
        FormatLinkDate(when, date, year);
        if (when.IsValid() == date.empty())
            std::abort(); // a valid moment with no date, or an invalid one with a date
    } else if (size >= kLinkTimeHeadLen && size >= 2 && data[0] == 'M' && data[1] == 'Z') {
        // A long enough PE file fails only when the header's offset leaves no room.
        uint32_t offset = 0;
        for (int i = 3; i >= 0; --i)
            offset = (offset << 8) | data[0x3C + i];
        if (static_cast<uint64_t>(offset) + 12 <= kLinkTimeHeadLen)
            std::abort();
    }
    return 0;
}
