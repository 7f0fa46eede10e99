/*
 * Fits dialog and help window sizes to the display, working out width and height separately by the
 * same rule.
 */
#include "core/viewrules/DialogSize.h"

#include <algorithm>
#include <climits>

namespace {

int SaneExtent(long stored, int fitted, int display)
{
    long extent = stored <= 0 || stored < fitted ? fitted : stored;
    // Applied after the fitted minimum, so the display wins when the two conflict.
    if (display > 0 && extent > display)
        extent = display;
    if (extent > INT_MAX)
        extent = INT_MAX;
    return static_cast<int>(extent);
}

int HelpExtent(int display, int least, int most)
{
    if (display <= 0)
        return least;
    // Width 1920 gives 1440, clamped to 1200; width 700 gives 525, raised to 800, then cut to 700.
    return std::min(display, std::clamp(display / 4 * 3, least, most));
}

} // namespace

DialogExtent SaneDialogSize(long storedW, long storedH, int fittedW, int fittedH, int displayW,
                            int displayH)
{
    return {SaneExtent(storedW, fittedW, displayW), SaneExtent(storedH, fittedH, displayH)};
}

DialogExtent HelpWindowSize(int displayW, int displayH)
{
    return {HelpExtent(displayW, 800, 1200), HelpExtent(displayH, 600, 900)};
}
