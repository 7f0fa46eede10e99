// The os-release file: read from disk as the About dialog reads it, its name picked out, and
// the release fact the dialog shows made from it.
#include "FuzzSupport.h"
#include "core/app/AboutFacts.h"
#include "platform/SystemRelease.h"

#include <wx/platinfo.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string& path = fuzz::ScratchFile("os-release");
    fuzz::WriteScratch(path, data, size);
    SetOsReleasePathsForTests({path});
    const wxString text = ReadOsReleaseText();
    // A file within the limit is read whole; a larger one not at all.
    if (size > OS_RELEASE_READ_LIMIT ? !text.empty() : (size > 0 && text.empty()))
        std::abort();
    OsReleasePrettyName(text);

    const wxPlatformInfo platform(wxPORT_GTK, 3, 24, wxOS_UNIX_LINUX, 6, 1, wxBITNESS_64,
                                  wxENDIAN_LITTLE);
    const SystemFacts facts = SystemFactsFrom(platform, "Linux", "6.1.0", text);
    // Bounded: the limit and the "…" that marks a cut.
    if (facts.release.empty() || facts.release.length() > ABOUT_FACT_LIMIT + 1)
        std::abort();
    for (wxUniChar c : facts.release) {
        const wxUint32 code = c.GetValue();
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) ||
            (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069))
            std::abort();
    }
    SystemLine(facts);
    return 0;
}
