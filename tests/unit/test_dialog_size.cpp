// A stored dialog size brought into the range between the dialog's fitted size and the display.
#include "core/viewrules/DialogSize.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The rows expect each dimension to be raised to the fitted size first and cut to the display
// last. The order shows where the two bounds cross: -1 x -1 with a fitted 420 x 380 on a 400 x 300
// display must give 400 x 300.
TEST(DialogSize, StoredSizesAreMadeUsable)
{
    // The stored sizes are long, so they have to be bounded before they become int: 3000000000
    // narrowed to 32 bits would be -1294967296 and end as the fitted 420, not the display's 1280.
    // That row needs a 64-bit long to compile.
    const struct {
        const char* what;
        long w, h;
        int fittedW, fittedH;
        int displayW, displayH;
        int expectW, expectH;
    } cases[] = {
        {"never stored (-1 x -1): the fitted size", -1, -1, 420, 380, 1280, 1024, 420, 380},
        {"a stored size in range is kept", 600, 500, 420, 380, 1280, 1024, 600, 500},
        {"exactly the fitted size", 420, 510, 420, 510, 1280, 1000, 420, 510},
        {"zero", 0, 0, 420, 380, 1280, 1024, 420, 380},
        {"negative garbage", -5000, -2, 420, 380, 1280, 1024, 420, 380},
        {"smaller than the contents", 100, 50, 420, 380, 1280, 1024, 420, 380},
        {"only the height smaller than the contents", 800, 250, 420, 510, 1280, 1000, 800, 510},
        {"larger than the display", 5000, 4000, 420, 380, 1280, 1024, 1280, 1024},
        {"only the height beyond the display", 600, 99999, 420, 510, 1280, 1000, 600, 1000},
        {"each dimension on its own", 5000, 0, 420, 380, 1280, 1024, 1280, 380},
        {"display smaller than the contents: the display wins", -1, -1, 420, 380, 400, 300, 400,
         300},
        {"display size unknown: no upper bound", 5000, 4000, 420, 380, 0, 0, 5000, 4000},
        {"beyond int", 3000000000L, 500, 420, 380, 1280, 1024, 1280, 500},
        {"the extremes of long", LONG_MAX, LONG_MIN, 420, 510, 1280, 1000, 1280, 510},
    };
    for (const auto& c : cases) {
        const DialogExtent e =
            SaneDialogSize(c.w, c.h, c.fittedW, c.fittedH, c.displayW, c.displayH);
        // A failed EXPECT does not stop the loop, so the row's text tells which case broke.
        EXPECT_EQ(e.w, c.expectW) << c.what;
        EXPECT_EQ(e.h, c.expectH) << c.what;
    }
}

// Three quarters of 3840 x 2160 is 2880 x 1620, cut to 1200 x 900; of 640 x 480 it is 480 x 360,
// raised to 800 x 600 and then cut to the display.
TEST(DialogSize, TheManualOpensAtThreeQuartersOfTheDisplayWithinBounds)
{
    // Zero and negative display sizes both count as unknown.
    const struct {
        const char* what;
        int displayW, displayH;
        int expectW, expectH;
    } cases[] = {
        {"a common display: three quarters", 1280, 1024, 960, 768},
        {"a large display: no more than a page wants", 3840, 2160, 1200, 900},
        {"a small display: the least that shows the contents beside a page", 1024, 768, 800, 600},
        {"smaller than that: the display", 640, 480, 640, 480},
        {"display size unknown: the least", 0, -1, 800, 600},
    };
    for (const auto& c : cases) {
        const DialogExtent e = HelpWindowSize(c.displayW, c.displayH);
        EXPECT_EQ(e.w, c.expectW) << c.what;
        EXPECT_EQ(e.h, c.expectH) << c.what;
    }
}

} // namespace
