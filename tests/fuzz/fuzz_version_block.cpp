// The version block of an executable file, read back from the file by wxFileVersion.
#include "FuzzSupport.h"
#include "verLib/fileVer.h"

namespace {

void Quiet(const wxString&, const wxString&)
{
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    static bool quiet = (wxFileVersion::SetFailureReporter(Quiet), true);
    (void)quiet;
    const std::string& path = fuzz::ScratchFile("program");
    fuzz::WriteScratch(path, data, size);

    wxFileVersion version;
    if (version.Open(path)) {
        // A block with a translation table but unusable fixed information opens, as the
        // Windows reader does, and leaves the numbers as they were.
        VS_FIXEDFILEINFO info;
        if (!version.GetFixedInfo(&info) && !version.GetFileVersionString().empty())
            std::abort();
        for (int i = 0; i < 4; ++i)
            version.GetVersionNumber(i);
    } else if (version.IsOpen()) {
        std::abort(); // a failed open leaves the object closed
    }
    return 0;
}
