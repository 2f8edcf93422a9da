// Row heights and column widths: of the selected rows and columns, of the
// current row or column, and of every record row; the record area's outer
// rectangle; and how far the mouse may go while a line of the area is dragged.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "forms/UpdateGuard.h"
#include "grid/FormHostView.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT kIdsRowsEmpty = 292; // "选择区域内各行均为空，不能设置行的高度。"
constexpr int kUndoColumnWidths = 0x18A0;
constexpr int kUndoRowHeights = 0x18B0;
constexpr int kUndoRecordRowHeight = 0x18B5;
constexpr int kFlagToClientEdge = 4;
constexpr int kDirectionRows = 1;
enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

} // namespace

// Shared last step of the size changes in this file, to be called once the new sizes are stored,
// since it reads the new outer bounds of the record area. The bounds grow by 4 logical units on
// each side before they are invalidated, so an area 100 wide repaints 108. The form may have no
// view, in which case no relayout is requested.
void CRegularForm::RedrawAfterSizeChange()
{
    MoveUnitToCurrentCell();
    CRect all = GetRecordAreaOuterBounds();
    all.InflateRect(4, 4);
    InvalidateLogical(all);
    UpdateRecordScrollBar();
    if (GetView())
        GetView()->RelayoutDocumentForms();
}

// Gives one height to the stored record row height and to each block in the row list, so the two
// cannot disagree afterwards. An unchanged, zero or negative height returns before an undo step is
// recorded.
void CRegularForm::SetRecordRowHeight(int height)
{
    if (height == rd->m_nRowHeight || height <= 0)
        return;
    // The undo step is recorded while the old height still stands; if recording fails, nothing has
    // been changed yet.
    if (!RecordUndo(kUndoRecordRowHeight, &height))
        return;
    CUpdateGuard guard(this);
    MergeEmptyRowBlocks(1);
    rd->m_nRowHeight = height;
    // GetNext returns the block at p and moves p on, so the loop ends when p becomes null after
    // the last block.
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;)
        static_cast<CUnitArray*>(rd->m_rows.List()->GetNext(p))->SetHeight(height);
    MakeRowVisible(rd->m_rows.Cur().row, 1);
    RedrawAfterSizeChange();
}

// Fills two parallel arrays: heights[i] belongs to the row number in rows[i]. Without a selection
// they hold one entry for the current row. When neither a selection nor a current block yields an
// entry, the user gets a message and the result is 0, so callers must test it before using the
// arrays.
int CRegularForm::GetSelectedRowHeights(CUIntArray* heights, CUIntArray* rows, int* recordRowHeight)
{
    heights->RemoveAll();
    rows->RemoveAll();
    if (recordRowHeight)
        *recordRowHeight = rd->m_nRowHeight;
    if (rd->m_bSelection) {
        MergeEmptyRowBlocks(1);
        ForEachSelectedBlock([&](CUnitArray* block, int row, POSITION) {
            heights->Add(UINT(block->GetHeight()));
            rows->Add(UINT(row));
        });
    } else if (rd->m_rows.Cur().block) {
        // Only the row at offset 0 of a block takes the block's own height; a row further down in
        // it uses the common record row height. With a block height of 40 and a record height of
        // 24, offset 0 gives 40 and offset 2 gives 24.
        heights->Add(UINT(rd->m_rows.Cur().offset == 0 ? BlockAt(rd->m_rows.Cur().block)->GetHeight() : rd->m_nRowHeight));
        rows->Add(UINT(rd->m_rows.Cur().row));
    }
    if (heights->IsEmpty()) {
        MessageBoxAndRepaint(kIdsRowsEmpty, MB_OK);
        return 0;
    }
    return 1;
}

// The range is inclusive at both ends, so columns 2 to 4 give three widths, the first of them for
// column 2.
int CRegularForm::GetSelectedColumnWidths(CUIntArray* widths)
{
    widths->RemoveAll();
    int first = 0, last = 0;
    GetSelectedColumnRange(&first, &last);
    for (int c = first; c <= last; ++c)
        widths->Add(UINT(GetColumnWidth(c)));
    return 1;
}

// With a selection the heights are dealt out block by block under one undo step; without one, only
// heights[0] counts and the change is made as a move of the row's bottom line. The two marks
// matter only in that second case, where they are handed on to MoveTableLine.
int CRegularForm::SetSelectedRowHeights(const CUIntArray& heights, int recordRowHeight, int mark1, int mark2)
{
    if (!CanChangeRowHeights() || heights.IsEmpty())
        return 0;
    if (rd->m_bSelection) {
        MergeEmptyRowBlocks(1);
        CUIntArray oldHeights, rows;
        int oldRecordHeight = 0;
        // The old heights are gathered by the same ForEachSelectedBlock walk that applies the new
        // ones below, so entry i stands for the same block in both arrays.
        if (!GetSelectedRowHeights(&oldHeights, &rows, &oldRecordHeight))
            return 0;
        if (!RecordUndo(kUndoRowHeights, &oldHeights, &heights, &rows, &oldRecordHeight, &recordRowHeight))
            return 0;
        // Zero or a negative value means that the common record row height stays as it is.
        if (recordRowHeight > 0)
            rd->m_nRowHeight = recordRowHeight;
        int i = 0;
        ForEachSelectedBlock([&](CUnitArray* block, int, POSITION) {
            // If fewer heights than blocks are given, the remaining blocks keep their height.
            if (i < heights.GetSize())
                block->SetHeight(int(heights[i++]));
        });
        RedrawAfterSizeChange();
    } else {
        const RowPosition& cur = rd->m_rows.Cur();
        // MoveTableLine takes a distance, not a height: a row of 24 that should become 30 moves
        // its bottom line by 6.
        const int current = cur.offset == 0 && cur.block ? BlockAt(cur.block)->GetHeight() : rd->m_nRowHeight;
        // The rows below move with the line, as a new height of one row asks.
        MoveTableLine(kLineRowBottom, int(heights[0]) - current, 1, mark1, mark2);
    }
    MakeRowVisible(rd->m_rows.Cur().row, 1);
    return 1;
}

int CRegularForm::SetSelectedColumnWidths(const CUIntArray& widths)
{
    if (!CanChangeColumnWidths() || widths.IsEmpty())
        return 0;
    if (rd->m_bSelection) {
        CUIntArray oldWidths;
        GetSelectedColumnWidths(&oldWidths);
        if (!RecordUndo(kUndoColumnWidths, &oldWidths, &widths))
            return 0;
        // The right edge is taken before the widths change. When the area shrinks from 200 to 150
        // at origin 10, the old edge 210 still wins over the new 160, so the strip that was given
        // up is repainted too.
        const int oldRight = GetOrigin().x + GetRecordAreaWidth();
        int first = 0, last = 0;
        GetSelectedColumnRange(&first, &last);
        // The widths are matched to columns from the first selected one; columns beyond the end of
        // the list keep theirs.
        for (int c = first, i = 0; c <= last && i < widths.GetSize(); ++c, ++i)
            rd->m_aColWidths[c] = DWORD(widths[i]);
        const int right = std::max(oldRight, int(GetOrigin().x + GetRecordAreaWidth())) + rd->m_lsBorder[kRight].drawnWidth + 1;
        InvalidateLogical(CRect(GetOrigin().x - rd->m_lsBorder[kLeft].drawnWidth - 1,
                                GetOrigin().y - rd->m_lsBorder[kTop].drawnWidth - 1, right,
                                GetOrigin().y + rd->m_nAreaHeight + rd->m_lsBorder[kBottom].drawnWidth + 1));
        // The selection rectangle is stored, not computed on demand, so it must be rebuilt from
        // its anchor and end cells after the widths under it have changed.
        if (rd->m_bSelection)
            rd->m_rcSelection = GetCellsRect(rd->m_nSelAnchorRow, rd->m_nSelAnchorCol, rd->m_nSelEndRow, rd->m_nSelEndCol);
        RedrawAfterSizeChange();
    } else {
        // The columns to the right move with the line.
        MoveTableLine(kLineColumnRight, int(widths[0]) - GetColumnWidth(rd->m_nCurCol), 1, -1, -1);
    }
    MoveUnitToCurrentCell();
    return 1;
}

void CRegularForm::MoveRecordArea(POINT delta)
{
    OffsetForm(delta);
}

// The three outputs are independent and each may be null. Integer division splits each border
// width: with all borders 3 wide, the left and top edges go 1 beyond the area and the right and
// bottom edges 2.
void CRegularForm::GetRecordAreaRect(RECT* rect, POINT* origin, POINT* outerOrigin) const
{
    const int wL = rd->m_lsBorder[kLeft].drawnWidth, wT = rd->m_lsBorder[kTop].drawnWidth;
    const int wR = rd->m_lsBorder[kRight].drawnWidth, wB = rd->m_lsBorder[kBottom].drawnWidth;
    const POINT o{GetOrigin().x, GetOrigin().y};
    // Odd widths: the smaller half lies outside, the larger inside.
    const POINT outer{o.x - wL / 2, o.y - wT / 2};
    if (origin)
        *origin = o;
    if (outerOrigin)
        *outerOrigin = outer;
    if (rect)
        *rect = RECT{outer.x, outer.y, o.x + GetRecordAreaWidth() + wR - wR / 2, o.y + rd->m_nAreaHeight + wB - wB / 2};
}

// Starts from the whole record area, narrows it on the sides that the dragged line must not cross,
// then converts the result from logical to device to screen coordinates, because ClipCursor takes
// screen coordinates. The clip stays in force until another ClipCursor call replaces or lifts it.
int CRegularFormLineDrag::ConfineCursor(int flags, int direction)
{
    // The margin is at least 1, so a part next to the line cannot be dragged down to nothing.
    const int m = std::max(1, m_form.GetMinGridPartSize());
    const CRect area = m_form.GetRecordAreaBounds();
    CRect limit = area;
    if (direction == kDirectionRows) {
        const CRect cell = m_form.GetCellRect(m_form.rd->m_rows.Cur().row, m_form.rd->m_nCurCol);
        int above = 0, aboveHeight = 0;
        m_form.GetRowTopAndHeight(m_form.rd->m_rows.Cur().row - 1, &above, &aboveHeight);
        switch (line) {
        case kLineRowTop:
            // The line may rise into the row above but must leave m of it. With that row starting
            // at 70, the current cell from 100 to 130 and m at 5, the line travels between 75 and
            // 125. The top row has no row above and is held by the area's edge instead.
            limit.top = (m_form.rd->m_rows.Cur().row > m_form.rd->m_rows.Top().row ? above : area.top) + m;
            limit.bottom = cell.bottom - m;
            break;
        case kLineRowBottom:
            limit.top = cell.top + m;
            break;
        case kLineAreaTop:
            limit.bottom = area.bottom - m;
            break;
        case kLineAreaBottom:
            limit.top = area.top + m_form.rd->m_nRowHeight;
            break;
        default:
            break;
        }
    } else {
        const int c = m_form.rd->m_nCurCol;
        switch (line) {
        case kLineColumnLeft:
            limit.left = c > 0 ? m_form.GetColumnLeft(c - 1) + m : 0;
            limit.right = m_form.GetColumnRight(c) - m;
            break;
        case kLineColumnRight:
            limit.left = m_form.GetColumnLeft(c) + m;
            // The last column has no right neighbour to protect, so its limit remains the right
            // edge of the area.
            if (c + 1 < m_form.GetColumnCount())
                limit.right = m_form.GetColumnRight(c + 1) - m;
            break;
        default:
            break;
        }
    }
    CWnd* wnd = m_form.GetFormWnd();
    if (!wnd || !wnd->GetSafeHwnd())
        return 0;
    if (m_form.GetDC())
        m_form.GetDC()->LPtoDP(&limit);
    CRect client;
    wnd->GetClientRect(&client);
    // The flag lets the line go past the area as far as the client edge, downwards for rows and to
    // the right for columns. It replaces a limit already in device units, so it has to come after
    // LPtoDP.
    if (flags & kFlagToClientEdge)
        (direction == kDirectionRows ? limit.bottom : limit.right) =
            direction == kDirectionRows ? client.bottom : client.right;
    limit.IntersectRect(&limit, &client);
    wnd->ClientToScreen(&limit);
    return ClipCursor(&limit);
}
