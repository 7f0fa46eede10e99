// The help book check: any bytes as the book, and as one markup text of it measured as the
// toolkit's parser reads it. The check must answer, quickly and without a fault, whatever the
// archive holds.
#include "FuzzSupport.h"
#include "core/help/HelpBookCheck.h"

#include <wx/mstream.h>

namespace {

constexpr unsigned long long kWork = 1024 * 1024;

} // namespace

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
    limits.parserWork = kWork;
    wxString reason;
    wxMemoryInputStream book(data, size);
    const bool ok = CheckHelpBookStream(book, reason, limits);
    // A refusal always says why.
    if (!ok && reason.empty())
        std::abort();

    const std::string text(reinterpret_cast<const char*>(data), size);
    const MarkupDepth depth = MeasureMarkupDepth(text, kWork);
    // Every level is a tag of its own, and measuring stops soon after the work passed its
    // limit (one step past it: the end of a text is at most the input's size away).
    if (depth.lists > depth.elements || depth.elements > 2 * size + 1 ||
        depth.unclosedPre > depth.elements || depth.work > kWork + 2 * size + 2)
        std::abort();
    return 0;
}
