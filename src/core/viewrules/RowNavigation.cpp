#include "core/viewrules/RowNavigation.h"

#include <algorithm>

std::optional<size_t> MovedRow(RowMove move, std::optional<size_t> current, size_t count,
                               size_t pageRows)
{
    if (count == 0)
        return std::nullopt;
    const size_t last = count - 1;
    // The row kept in view moves with the page: one less than the rows seen, as a text view does.
    const size_t page = std::max<size_t>(pageRows, 2) - 1;
    const size_t from = current ? std::min(*current, last) : 0;
    switch (move) {
    case ROW_MOVE_FIRST:
        return 0;
    case ROW_MOVE_LAST:
        return last;
    case ROW_MOVE_PAGE_UP:
        return from > page ? from - page : 0;
    case ROW_MOVE_PAGE_DOWN:
        if (!current)
            return std::min(page, last);
        return last - from > page ? from + page : last;
    }
    return from;
}
