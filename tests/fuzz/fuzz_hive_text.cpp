// The hive's reading of value bytes: decoding that keeps every byte, what is shown of it, and
// the expansion of %NAME% references.
#include "FuzzSupport.h"
#include "core/model/EnvDisplayText.h"
#include "platform/LenientUtf8.h"
#include "platform/RegKey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    static bool env = [] {
        // References the input may hit, among them a name with a byte that is not UTF-8.
        setenv("MORLA_FUZZ_A", "/opt/a", 1);
        setenv("MORLA_FUZZ_\xE9", "caf\xE9", 1);
        setenv("MORLA_FUZZ_P", "%MORLA_FUZZ_A%", 1);
        return true;
    }();
    (void)env;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const wxString text = DecodeUtf8Lossless(bytes);
    if (EncodeUtf8Lossless(text) != bytes)
        std::abort(); // a byte was lost or changed
    const wxString shown = ShownText(text);
    if (shown.length() != text.length() || shown != DecodeUtf8Lenient(bytes))
        std::abort();
    // What is shown must survive the trip to a display, which takes only valid text.
    const wxScopedCharBuffer utf8 = shown.utf8_str();
    if (wxString::FromUTF8(utf8.data(), utf8.length()) != shown)
        std::abort();
    if (ShownText(EscapeControls(text)) != EscapeControls(text))
        std::abort();
    BoundedText(text, 64);

    const wxString expanded = ExpandPercentReferences(text);
    // Expansion of a text with no "%" changes nothing; it never drops the bytes it keeps.
    if (text.find('%') == wxString::npos && expanded != text)
        std::abort();
    EncodeUtf8Lossless(expanded);
    return 0;
}
