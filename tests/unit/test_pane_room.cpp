// How far a pane beside the grid gives way when the grid lacks room, and how it grows back.
#include "core/viewrules/PaneRoom.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Each expected size is current plus spare, capped at wanted and then raised to minimum, so the
// minimum wins when the two conflict: 40 + 100 is capped at 40, then raised to 60.
TEST(PaneRoom, GivesWayDownToItsMinimumAndGrowsBackToTheWantedSize)
{
    // A negative spare is the grid's shortage: 200 with -30 gives 170. The last two rows need care
    // with int: INT_MAX - 5 + INT_MAX does not fit, nor does INT_MIN negated.
    const struct {
        const char* what;
        int current, wanted, minimum, spare, expected;
    } cases[] = {
        {"room to spare, at the wanted size: stays", 200, 200, 60, 50, 200},
        {"just enough room: stays", 200, 200, 60, 0, 200},
        {"the grid lacks 30: gives 30", 200, 200, 60, -30, 170},
        {"the grid lacks more than the pane has: down to the minimum", 200, 200, 60, -500, 60},
        {"already at the minimum, still short: stays there", 60, 200, 60, -20, 60},
        {"room again: grows by what the grid spares", 60, 200, 60, 40, 100},
        {"much room again: back to the wanted size, no further", 60, 200, 60, 900, 200},
        {"wanted below the minimum (an old layout): the minimum", 40, 40, 60, 100, 60},
        {"sizes near the int range do not overflow", INT_MAX - 5, INT_MAX, 60, INT_MAX, INT_MAX},
        {"a huge shortage does not overflow", 100, 100, 60, INT_MIN, 60},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the loop go on, so a failure needs its row's name.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GivingPaneSize(c.current, c.wanted, c.minimum, c.spare), c.expected);
    }
}

} // namespace
