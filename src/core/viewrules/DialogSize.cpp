#include "core/viewrules/DialogSize.h"

#include <climits>

namespace {

int SaneExtent(long stored, int fitted, int display)
{
    long extent = stored <= 0 || stored < fitted ? fitted : stored;
    if (display > 0 && extent > display)
        extent = display;
    if (extent > INT_MAX)
        extent = INT_MAX;
    return static_cast<int>(extent);
}

} // namespace

DialogExtent SaneDialogSize(long storedW, long storedH, int fittedW, int fittedH, int displayW,
                            int displayH)
{
    return {SaneExtent(storedW, fittedW, displayW), SaneExtent(storedH, fittedH, displayH)};
}
