// The update server's reply page, as any server (or anything in between) may send it.
#include "FuzzSupport.h"
#include "update/UpdateReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const UpdateReply parsed = ParseUpdateReply(reply);
    if (!parsed.markerFound && (parsed.latest.major || parsed.latest.minor || parsed.latest.build))
        std::abort(); // a version read from a page without the marker
    if (parsed.versionRead && !parsed.markerFound)
        std::abort();
    // A page is an answer exactly when it names a version.
    if (UpdateReplyFailure(200, parsed).empty() != parsed.versionRead)
        std::abort();
    const VersionNumber own{0, 0, 44};
    // Newer is a strict order: never both ways, never newer than itself.
    if (IsNewerVersion(parsed.latest, own) && IsNewerVersion(own, parsed.latest))
        std::abort();
    if (IsNewerVersion(parsed.latest, parsed.latest))
        std::abort();
    ConvertVersionField(reply);
    return 0;
}
