// Home, End, Page Up and Page Down in the grid's rows.
#include "core/viewrules/RowNavigation.h"

#include <gtest/gtest.h>

namespace {

TEST(RowNavigation, MovesWithinTheRows)
{
    constexpr std::optional<size_t> none;
    const struct {
        RowMove move;
        std::optional<size_t> current;
        size_t count, page;
        std::optional<size_t> expected;
    } cases[] = {
        {ROW_MOVE_FIRST, 7, 20, 5, 0},
        {ROW_MOVE_LAST, 7, 20, 5, 19},
        {ROW_MOVE_LAST, none, 20, 5, 19},
        {ROW_MOVE_PAGE_DOWN, 7, 20, 5, 11},  // a page less the row kept in view
        {ROW_MOVE_PAGE_DOWN, 17, 20, 5, 19}, // stops at the last row
        {ROW_MOVE_PAGE_DOWN, 19, 20, 5, 19},
        {ROW_MOVE_PAGE_UP, 7, 20, 5, 3},
        {ROW_MOVE_PAGE_UP, 2, 20, 5, 0},      // stops at the first row
        {ROW_MOVE_PAGE_DOWN, none, 20, 5, 4}, // nothing selected: from the top
        {ROW_MOVE_PAGE_UP, none, 20, 5, 0},
        {ROW_MOVE_PAGE_DOWN, 3, 20, 0, 4}, // a view too low for a row still moves one
        {ROW_MOVE_PAGE_DOWN, 3, 20, 1, 4},
        {ROW_MOVE_PAGE_DOWN, 50, 20, 5, 19}, // a stale index is brought into range
        {ROW_MOVE_FIRST, none, 0, 5, none},  // no rows, nothing to select
        {ROW_MOVE_PAGE_DOWN, 0, 0, 5, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "move " << c.move << " from " << (c.current ? int(*c.current) : -1)
                     << " of " << c.count << ", page " << c.page);
        EXPECT_EQ(MovedRow(c.move, c.current, c.count, c.page), c.expected);
    }
}

} // namespace
