// Where the current cell of a record list goes for a key, and how wide the
// band of row numbers is. Kept apart from the window so that the moves are
// plain arithmetic on rows and visible columns.
#pragma once

#include "platform/core/Types.h"
#include "platform/core/WordArray.h"

struct GridCell {
    int row = 0;
    int column = 0;
};

struct GridShape {
    int rows = 0;            // the records and the blank row
    const CWordArray* visible = nullptr; // per column, 1 when shown
    int page = 1;            // whole rows that fit
};

// The cell a key moves to from `at`; `at` for keys that move nothing.
// `allowed` is whether the row may be left (a new record that cannot be
// committed keeps the cell in its row).
GridCell CellForKey(UINT key, GridCell at, const GridShape& shape, bool allowed);

// The band's width: the digits of the largest row number that can be in
// sight times the width of "9", plus 10, at most 120.
int RowNumberBandWidth(int clientHeight, int titleHeight, int rowHeight, int topRow, int digitWidth);
