/*
 * Computes cell moves and the row number band from plain numbers, without a window. CellForKey
 * picks the move: Tab and the horizontal arrows go through NextForward and NextBackward, which
 * skip hidden columns and wrap to the neighbouring row, while the vertical keys keep the column
 * and clamp the row.
 */
#include "recview/RecordGridKeys.h"

#include "platform/ui/UiConstants.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kBandPadding = 10;
constexpr int kBandMaxWidth = 120;

int ColumnCount(const GridShape& s) { return s.visible ? int(s.visible->GetSize()) : 0; }

// The bounds are tested before the array is read; a null array counts as zero columns and so is
// not dereferenced.
bool IsShown(const GridShape& s, int column) { return column >= 0 && column < ColumnCount(s) && (*s.visible)[column]; }

// The first visible column at or after `from` going by `step`; -1 for none.
int VisibleFrom(const GridShape& s, int from, int step)
{
    for (int c = from; c >= 0 && c < ColumnCount(s); c += step)
        if (IsShown(s, c))
            return c;
    return -1;
}

// With no visible column the search gives -1, which becomes column 0 here and in LastVisible.
int FirstVisible(const GridShape& s) { return std::max(0, VisibleFrom(s, 0, 1)); }

int LastVisible(const GridShape& s) { return std::max(0, VisibleFrom(s, ColumnCount(s) - 1, -1)); }

GridCell NextForward(GridCell at, const GridShape& s)
{
    const int lastRow = std::max(0, s.rows - 1);
    if (at.column >= ColumnCount(s) - 1)
        return at.row < lastRow ? GridCell{at.row + 1, FirstVisible(s)} : GridCell{lastRow, at.column};
    const int next = VisibleFrom(s, at.column + 1, 1);
    if (next >= 0)
        return {at.row, next};
    // Reached when the columns to the right are all hidden. With flags 1,1,0 and five rows, column
    // 1 of row 2 goes to column 0 of row 3, but on row 4 it stays at column 1.
    if (at.row >= lastRow)
        return {lastRow, LastVisible(s)};
    return {std::min(at.row + 1, lastRow), FirstVisible(s)};
}

GridCell NextBackward(GridCell at, const GridShape& s, bool allowed)
{
    if (at.column == 0) {
        if (at.row == 0)
            return at;
        return allowed ? GridCell{at.row - 1, LastVisible(s)} : GridCell{at.row - 1, 0};
    }
    const int previous = VisibleFrom(s, at.column - 1, -1);
    if (previous >= 0)
        return {at.row, previous};
    if (at.row == 0)
        return {0, FirstVisible(s)};
    return allowed ? GridCell{at.row - 1, LastVisible(s)} : GridCell{at.row, 0};
}

} // namespace

GridCell CellForKey(UINT key, GridCell at, const GridShape& s, bool allowed)
{
    const int lastRow = std::max(0, s.rows - 1);
    const int page = std::max(1, s.page);
    switch (key) {
    case VK_TAB:
    case VK_RIGHT: return NextForward(at, s);
    case VK_RETURN:
    case VK_DOWN: return allowed && at.row < lastRow ? GridCell{at.row + 1, at.column} : at;
    case VK_UP: return allowed && at.row > 0 ? GridCell{at.row - 1, at.column} : at;
    // Clamped at the ends: a page of 10 from row 4 goes to row 0.
    case VK_PRIOR: return allowed ? GridCell{std::max(0, at.row - page), at.column} : at;
    case VK_NEXT: return allowed ? GridCell{std::min(lastRow, at.row + page), at.column} : at;
    case VK_END: return at.column == ColumnCount(s) - 1 ? at : GridCell{at.row, LastVisible(s)};
    case VK_HOME: return at.column == 0 ? at : GridCell{at.row, FirstVisible(s)};
    case VK_LEFT: return NextBackward(at, s, allowed);
    default: return at;
    }
}

int RowNumberBandWidth(int clientHeight, int titleHeight, int rowHeight, int topRow, int digitWidth)
{
    // Example: client 400, title 20, rows 20 high, top row 0 give 380 / 20 + 0 + 1 = 20, two
    // digits; at 8 pixels a digit the band is 26 wide.
    int largest = std::abs(clientHeight - titleHeight) / std::max(1, rowHeight) + topRow + 1;
    int digits = 1;
    while (largest >= 10) {
        largest /= 10;
        ++digits;
    }
    return std::min(kBandMaxWidth, digits * digitWidth + kBandPadding);
}
