// A stored dialog size brought into the range between the dialog's fitted size and the display.
#include "core/DialogSize.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogSize, StoredSizesAreMadeUsable)
{
    // Fitted 420 x 380 on a 1280 x 1024 display unless the case says otherwise.
    const struct {
        const char* what;
        long w, h;
        int displayW, displayH;
        int expectW, expectH;
    } cases[] = {
        {"never stored (-1 x -1): the fitted size", -1, -1, 1280, 1024, 420, 380},
        {"a stored size in range is kept", 600, 500, 1280, 1024, 600, 500},
        {"zero", 0, 0, 1280, 1024, 420, 380},
        {"negative garbage", -5000, -2, 1280, 1024, 420, 380},
        {"smaller than the contents", 100, 50, 1280, 1024, 420, 380},
        {"larger than the display", 5000, 4000, 1280, 1024, 1280, 1024},
        {"each dimension on its own", 5000, 0, 1280, 1024, 1280, 380},
        {"display smaller than the contents: the display wins", -1, -1, 400, 300, 400, 300},
        {"display size unknown: no upper bound", 5000, 4000, 0, 0, 5000, 4000},
        {"beyond int", 3000000000L, 500, 1280, 1024, 1280, 500},
    };
    for (const auto& c : cases) {
        const DialogExtent e = SaneDialogSize(c.w, c.h, 420, 380, c.displayW, c.displayH);
        EXPECT_EQ(e.w, c.expectW) << c.what;
        EXPECT_EQ(e.h, c.expectH) << c.what;
    }
}

} // namespace
