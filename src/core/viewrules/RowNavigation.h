// Where the selection goes in a list of rows when Home, End, Page Up or Page Down is pressed.
#pragma once

#include <cstddef>
#include <optional>

enum RowMove {
    ROW_MOVE_FIRST,
    ROW_MOVE_LAST,
    ROW_MOVE_PAGE_UP,
    ROW_MOVE_PAGE_DOWN,
};

// The index of the row to select among `count` rows, when `pageRows` rows fit in the view and
// `current` is selected (none: nothing is). A page move with nothing selected starts from the
// top; a page is at least one row. None only when there are no rows.
std::optional<size_t> MovedRow(RowMove move, std::optional<size_t> current, size_t count,
                               size_t pageRows);
