// The help book check: any bytes as the book, and as one markup text of it. The check must
// answer, quickly and without a fault, whatever the archive holds.
#include "FuzzSupport.h"
#include "core/help/HelpBookCheck.h"

#include <wx/mstream.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    // Small limits, so that the fuzzer's inputs reach each of them.
    HelpBookLimits limits;
    limits.entries = 8;
    limits.markupBytes = 4096;
    limits.imageBytes = 8192;
    limits.totalBytes = 16384;
    limits.tagDepth = 16;
    limits.listDepth = 4;
    wxString reason;
    wxMemoryInputStream book(data, size);
    const bool ok = CheckHelpBookStream(book, reason, limits);
    // A refusal always says why.
    if (!ok && reason.empty())
        std::abort();

    const std::string text(reinterpret_cast<const char*>(data), size);
    const MarkupDepth depth = MeasureMarkupDepth(text);
    // Every counted level needs a start and an end tag of at least three bytes each.
    if (depth.lists > depth.elements || depth.elements * 6 > size)
        std::abort();
    return 0;
}
