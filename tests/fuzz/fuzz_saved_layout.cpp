// The saved pane layout, checked the way the main window checks it before its pane manager
// loads it. The first four bytes give the window's client size; the rest is the layout, read
// as the preferences file reads it and stretched (FuzzSupport.h) up to the longest line that
// file holds.
#include "FuzzSupport.h"
#include "core/prefs/IniFileCheck.h"
#include "core/viewrules/SavedLayout.h"

namespace {

// The pane the layout must keep shown in the centre, as the main window names it.
const char kCentre[] = "Main";

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int randomStart)
{
    return fuzz::MutateStretched(data, size, maxSize, randomStart);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    if (size < 4)
        return 0;
    // 0 stands for a size not known yet, as when the window is not shown.
    const int clientW = data[0] | (data[1] & 0x3F) << 8;
    const int clientH = data[2] | (data[3] & 0x3F) << 8;
    const std::string& text = fuzz::Stretch(data + 4, size - 4, INI_MAX_LINE);
    wxString saved = wxString::FromUTF8(text.data(), text.size());
    if (saved.empty())
        saved = wxString(text.data(), wxConvISO8859_1, text.size());

    const SavedLayoutCheck check = CheckSavedLayout(saved, kCentre, clientW, clientH);
    if (!check.usable)
        return 0;
    if (!check.layout.StartsWith("layout2|"))
        std::abort();
    // What the check lets through it takes as it is: the pane manager reads the same panes
    // and numbers from it that the check judged.
    const SavedLayoutCheck again = CheckSavedLayout(check.layout, kCentre, clientW, clientH);
    if (!again.usable || again.layout != check.layout) {
        std::fprintf(stderr, "checked once:  %s\nchecked again: %s\n",
                     static_cast<const char*>(check.layout.utf8_str()),
                     static_cast<const char*>(again.layout.utf8_str()));
        std::abort();
    }
    return 0;
}
