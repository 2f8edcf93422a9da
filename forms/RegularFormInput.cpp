// Keys, mouse and focus of the record area. The mouse is classified first:
// over the active unit the unit handles it; near a line of the current cell
// or an edge of the area a press starts dragging that line; in the cells a
// press makes a cell current and a drag extends the cell-range selection.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "grid/FormPopups.h"

#include "grid/TableFormPrivate.h"
#include "units/ZarnButtonCtrl.h"

#include "forms/UpdateGuard.h"
#include "grid/ToolKind.h"
#include "platform/core/Profile.h"
#include "platform/gdi/DC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"
#include "units/ZarnButtonCtrl.h"

#include <cstdlib>

namespace {

// Cursor kinds of the mouse tools.
constexpr int kCursorText = 0;
constexpr int kCursorRows = 1;
constexpr int kCursorColumns = 2;
constexpr int kCursorArrow = 3;
constexpr int kCursorFill = 19;
// Hints of pane 0.
constexpr UINT kIdsDefaultHint = 113;
constexpr UINT kIdsColumnWidth = 261;
constexpr UINT kIdsRowHeight = 262;
constexpr UINT kIdsVisibleRows = 263;
constexpr UINT kIdsMoveTable = 264;
constexpr UINT kIdsFillCells = 347;

// Column lines are dragged along x, the others along y; this picks the coordinate for the origin,
// the distance and the confinement of the cursor.
bool IsVerticalLine(int code) { return code == kLineColumnLeft || code == kLineColumnRight; }

// While the record-hint popup shows, Enter takes its record, Escape hides it
// and the page and line keys move in it; TRUE for those.
bool RouteKeyToRecordHint(UINT key)
{
    // With no popup showing, no key is taken and the form handles it as usual.
    IRecordHintPopup* popup = FormPopups::VisibleRecordHint();
    if (!popup)
        return false;
    switch (key) {
    case VK_RETURN:
        // The record is taken while the popup still shows, and only then is it hidden.
        popup->AcceptCurrent();
        popup->HidePopup();
        return true;
    case VK_ESCAPE: popup->HidePopup(); return true;
    case VK_PRIOR: popup->PageUp(); return true;
    case VK_NEXT: popup->PageDown(); return true;
    case VK_UP: popup->MoveUp(); return true;
    case VK_DOWN: popup->MoveDown(); return true;
    default: return false;
    }
}

} // namespace

// Enter acts as Tab unless the profile says otherwise.
int CRegularForm::EnterAsTab() { return int(GetProfileInt("ExplorerOption", "EnterAsTab", 1)); }

// ---- keys -------------------------------------------------------------------------------

int CRegularForm::OnKeyDown(UINT key)
{
    HandleUnitTip(nullptr, WM_KEYDOWN);
    // Open popups have the first claim on a key; otherwise an arrow meant for a list would move
    // the cell.
    if (FormPopups::PickWithKey(*this, key) || RouteKeyToRecordHint(key))
        return 1;
    // Changed only after the popups have seen the key, so Enter still picks from them.
    if (key == VK_RETURN && IsBoundToDatabase() && EnterAsTab())
        key = VK_TAB;
    // The unit moves its caret inside its text; the keys it leaves move the cell.
    const bool cellKey = key == VK_TAB || key == VK_RETURN;
    // A deleting key edits the cell: its records go behind the cell's
    // position; a record that cannot be changed keeps its text.
    if ((key == VK_BACK || key == VK_DELETE) && d->m_pActiveUnit && d->m_pActiveUnit->GetContent()) {
        if (!CanEditActiveUnit(int(key)))
            return 0;
        int result = 0;
        if (ShowRecordHint(key, &result, 1, 0, 0))
            return 1;
        // Recorded before the unit sees the key, while the cell still has its old state.
        RecordActivePositionUndo();
    }
    // A zero from the unit means it used the key, and the form is done. Any other result lets the
    // key go on to move the cell. Tab and Enter skip the unit altogether.
    if (!cellKey && d->m_pActiveUnit && d->m_pActiveUnit->GetContent()
        && !d->m_pActiveUnit->OnKeyDown(key, d->m_pDC, 1, nullptr, 0)) {
        // What is left after a deletion is looked up in the dictionary again.
        if (key == VK_BACK || key == VK_DELETE)
            ShowDictionaryPrompt();
        return 1;
    }
    FormPopups::HideSimpleInput();
    return MoveActiveByKey(key, 0);
}

// A form with a record set leaves the move to HandleKey. The rest serves a plain grid and returns
// 0 where there is nowhere to go, before anything has changed.
int CRegularForm::MoveActiveByKey(UINT key, int)
{
    if (!d->m_bLatticeReady || GetColumnCount() == 0)
        return 0;
    if (IsBoundToDatabase() && rd->m_pRecordset)
        return HandleKey(key);
    const int r = rd->m_rows.Cur().row, c = rd->m_nCurCol, last = GetColumnCount() - 1, lastRow = rd->m_nRowLimit - 1;
    int row = r, column = c;
    switch (key) {
    case VK_TAB:
    case VK_RIGHT:
        // From the last column the move goes on to the start of the next row: with 3 columns, (2,
        // 2) leads to (3, 0). On the last row it stops.
        if (c < last) {
            column = c + 1;
        } else {
            if (r >= lastRow)
                return 0;
            row = r + 1;
            column = 0;
        }
        break;
    case VK_RETURN:
    case VK_DOWN:
        if (r >= lastRow)
            return 0;
        row = r + 1;
        break;
    case VK_UP:
        if (r <= 0)
            return 0;
        row = r - 1;
        break;
    case VK_LEFT:
        // The mirror of the move to the right: (3, 0) leads back to (2, 2).
        if (c > 0) {
            column = c - 1;
        } else {
            if (r <= 0)
                return 0;
            row = r - 1;
            column = last;
        }
        break;
    case VK_PRIOR:
        if (r <= 0)
            return 0;
        // A page is the number of rows that fit, including one cut off at the bottom, and stops at
        // the first row: from row 3 with 10 rows it goes to 0.
        row = std::max(0, r - GetRowsThatFit());
        break;
    case VK_NEXT:
        if (r >= lastRow)
            return 0;
        row = std::min(lastRow, r + GetRowsThatFit());
        break;
    default:
        return 0;
    }
    // Copied before the move, which may clear the selection; if it did, the same range is set
    // again.
    const CellSelection selection = GetSelection();
    MoveToCell(row, column, kFinishOldCell);
    if (selection.shown && !rd->m_bSelection)
        SetSelectionRect(selection.lastRow, selection.firstRow, selection.lastColumn, selection.firstColumn, 0);
    return 1;
}

// ---- mouse ------------------------------------------------------------------------------

int CRegularForm::HitLine(int x, int y)
{
    const int t = GetLineTolerance();
    const CRect area = GetRecordAreaBounds();
    const bool inColumns = x >= area.left && x <= area.right;
    // The area's edges are tested before the current cell's lines, so where both are within reach
    // the press drags the edge. An inner form offers no lines at all.
    if (!d->m_bInnerForm && inColumns) {
        if (std::abs(y - area.top) <= t)
            return kLineAreaTop;
        if (std::abs(y - area.bottom) <= t)
            return kLineAreaBottom;
    }
    if (d->m_bInnerForm || !d->m_pActiveUnit)
        return kLineNone;
    // The current row may be scrolled out of view and then has no lines to hit.
    const CRect cell = GetCellRect(rd->m_rows.Cur().row, rd->m_nCurCol);
    if (cell.Height() <= 0)
        return kLineNone;
    RECT unitRect;
    d->m_pActiveUnit->GetRect(&unitRect);
    const bool inUnitColumns = x >= unitRect.left && x < unitRect.right;
    const bool inUnitRows = y >= unitRect.top && y < unitRect.bottom;
    // Row lines answer only above or below the unit and column lines only beside it, so near a
    // corner of the cell neither is hit.
    if (inUnitColumns && !inUnitRows) {
        if (std::abs(y - cell.top) <= t)
            return kLineRowTop;
        // A row cut off by the area ends at the area's edge, not on its own line, so that bottom
        // cannot be dragged as a row line.
        if (std::abs(y - cell.bottom) <= t && cell.bottom < area.bottom)
            return kLineRowBottom;
    }
    if (inUnitRows) {
        if (std::abs(x - cell.left) <= t)
            return kLineColumnLeft;
        if (std::abs(x - cell.right) <= t)
            return kLineColumnRight;
    }
    return kLineNone;
}

// Sets m_nHitKind and the drag line, on which the press, drag and release methods then act. Both
// are reset first, so every early return leaves a defined state.
void CRegularForm::OnMouseMove(int x, int y)
{
    const POINT point{x, y};
    HandleUnitTip(&point, 0);
    rd->m_pLineDrag->line = kLineNone;
    rd->m_nHitKind = kHitNone;
    if (!d->m_bLatticeReady)
        return;
    const bool inArea = IsPointInRecordArea(x, y) != 0;
    // An armed fill bottle outranks units and lines. The hit kind stays kHitNone, so the press
    // does nothing to the cell and the release does the filling.
    if (inArea && g_bFillBottleArmed) {
        ClassifyKind(kCursorFill, kIdsFillCells);
        return;
    }
    const bool onStrip = IsPointOnScrollStrip(x, y) != 0;
    if (onStrip != (rd->m_bScrollBarShown != 0))
        ShowRecordScrollBar(onStrip);
    RECT unitRect{};
    if (d->m_pActiveUnit)
        d->m_pActiveUnit->GetRect(&unitRect);
    // The unit is tested before the lines, so a point inside it never starts a line drag, however
    // near the cell's edge it is.
    if (d->m_pActiveUnit && CRect(unitRect).PtInRect(CPoint(x, y))) {
        rd->m_nHitKind = kHitUnit;
        ClassifyKind(kCursorText, kIdsDefaultHint);
        ShowInputPanel(0);
        return;
    }
    HideInputPanel();
    rd->m_pLineDrag->line = HitLine(x, y);
    int cursor = kCursorArrow;
    UINT hint = kIdsDefaultHint;
    switch (rd->m_pLineDrag->line) {
    case kLineAreaTop: cursor = kCursorRows, hint = kIdsMoveTable; break;
    case kLineAreaBottom: cursor = kCursorRows, hint = kIdsVisibleRows; break;
    case kLineRowTop:
    case kLineRowBottom: cursor = kCursorRows, hint = kIdsRowHeight; break;
    case kLineColumnLeft:
    case kLineColumnRight: cursor = kCursorColumns, hint = kIdsColumnWidth; break;
    default: break;
    }
    // A line may be hit a little outside the area, within the tolerance, so it is asked for before
    // the area.
    if (rd->m_pLineDrag->line != kLineNone)
        rd->m_nHitKind = kHitLine;
    else if (inArea)
        rd->m_nHitKind = kHitCells;
    const bool rowLine = rd->m_pLineDrag->line == kLineRowTop || rd->m_pLineDrag->line == kLineRowBottom;
    ClassifyKind(cursor, rowLine ? 0 : hint);
}

int CRegularForm::OnLButtonDown(int flags, int x, int y)
{
    HandleUnitTip(nullptr, WM_LBUTTONDOWN);
    HidePopupPanels(0);
    // A button is served before the classification and leaves the selection as it is.
    if (CZarnButtonCtrl* button = GetButtonAt(POINT{x, y})) {
        button->OnButtonDown(d->m_pDC, UINT(flags), x, y);
        rd->m_nHitKind = kHitButton;
        return 1;
    }
    // Classifies the press at its own point, as the last mouse move may have been elsewhere.
    OnMouseMove(x, y);
    const int hit = rd->m_nHitKind;
    // Kept before the selection is cleared; a press with Shift selects from this cell to the one
    // pressed.
    const CellHit current{rd->m_rows.Cur().row, rd->m_nCurCol};
    ClearCellSelection(1);
    switch (hit) {
    case kHitUnit:
        if (d->m_pActiveUnit->IsOptionButton())
            ToggleOptionCell(POINT{x, y}, 1, 1);
        else
            d->m_pActiveUnit->OnButtonDown(d->m_pDC, UINT(flags), POINT{x, y});
        break;
    case kHitLine:
        // Where the drag began on its axis; the release measures the distance from here.
        rd->m_pLineDrag->origin = IsVerticalLine(rd->m_pLineDrag->line) ? x : y;
        rd->m_pLineDrag->ConfineCursor(0, IsVerticalLine(rd->m_pLineDrag->line) ? 2 : 1);
        DrawDragLine(rd->m_pLineDrag->line, x, y);
        break;
    case kHitCells:
        if (flags & MK_SHIFT) {
            CellHit target;
            if (!CellFromPoint(x, y, &target).IsRectEmpty())
                SetSelectionRect(target.row, current.row, target.column, current.column, 0);
        } else {
            ClickInCell(x, y, flags);
        }
        break;
    default:
        break;
    }
    // Put back because the calls above may have changed it, and drag and release must follow what
    // was pressed.
    rd->m_nHitKind = hit;
    g_bMouseDragging = 1;
    return 1;
}

// Acts on the kind found at the press without classifying again, so a line or selection keeps
// following the mouse after it has left its place.
int CRegularForm::OnMouseDrag(int flags, int x, int y)
{
    switch (rd->m_nHitKind) {
    case kHitButton:
        if (CZarnButtonCtrl* button = GetPressedButton())
            button->OnMouseMove(d->m_pDC, UINT(flags), x, y);
        break;
    case kHitUnit:
        if (d->m_pActiveUnit)
            d->m_pActiveUnit->OnMouseMove(d->m_pDC, POINT{x, y});
        break;
    case kHitLine:
        DrawDragLine(rd->m_pLineDrag->line, x, y);
        break;
    case kHitCells:
        ExtendSelectionToPoint(x, y);
        break;
    default:
        break;
    }
    return 1;
}

int CRegularForm::OnLButtonUp(int flags, int x, int y)
{
    // Frees the cursor that a line drag confined; done first, so every way out of this method
    // releases it.
    ClipCursor(nullptr);
    g_bMouseDragging = 0;
    const int hit = rd->m_nHitKind;
    if (hit == kHitButton) {
        rd->m_nHitKind = kHitNone;
        CZarnButtonCtrl* button = GetPressedButton();
        if (button && button->OnButtonUp(d->m_pDC, POINT{x, y}))
            ClickColumnButton(POINT{x, y});
        return 1;
    }
    if (hit == kHitLine && rd->m_pLineDrag->line != kLineNone) {
        // The drag line is erased before the table changes under it.
        EraseDragLine();
        // Signed: a column line pressed at x = 120 and released at 150 moves by 30, released at
        // 100 by -20.
        const int distance = (IsVerticalLine(rd->m_pLineDrag->line) ? x : y) - rd->m_pLineDrag->origin;
        MoveTableLine(rd->m_pLineDrag->line, distance, (flags & MK_SHIFT) ? 1 : 0, -1, -1);
    }
    if (rd->m_bSelection)
        FinishSelectionDrag();
    // The shared state is cleared before the last steps, which is why they use the copy in hit.
    rd->m_pLineDrag->line = kLineNone;
    rd->m_nHitKind = kHitNone;
    if (g_bFillBottleArmed && IsPointInRecordArea(x, y))
        ApplyFillBottle();
    else if (hit == kHitUnit && d->m_pActiveUnit)
        d->m_pActiveUnit->OnButtonUp(d->m_pDC);
    return 1;
}

int CRegularForm::OnLButtonDblClk(int flags, int x, int y)
{
    (void)flags;
    OnMouseMove(x, y);
    // Only a double click on a line is handled here; elsewhere 0 leaves it to the caller.
    if (rd->m_nHitKind != kHitLine)
        return 0;
    rd->m_pLineDrag->origin = IsVerticalLine(rd->m_pLineDrag->line) ? x : y;
    DrawDragLine(rd->m_pLineDrag->line, x, y);
    return 1;
}

int CRegularForm::ActivateCellAtPoint(int flags, int x, int y)
{
    HandleUnitTip(nullptr, WM_RBUTTONDOWN);
    // The click below works on a cleared selection, so the range is copied first and set again
    // afterwards.
    const CellSelection kept = GetSelection();
    const bool hadSelection = rd->m_bSelection && !rd->m_rcSelection.IsRectEmpty();
    ClearCellSelection(1);
    ClickInCell(x, y, flags);
    // The context menu applies to the selection the click found.
    if (hadSelection)
        SetSelectionRect(kept.lastRow, kept.firstRow, kept.lastColumn, kept.firstColumn, 0);
    return 1;
}

// Makes the cell under the point current and returns the active unit. A point outside the area,
// inside the active unit or on no cell changes nothing, nor does a cell that refuses to be left.
CUnit* CRegularForm::ClickInCell(int x, int y, int flags)
{
    (void)flags;
    if (!IsPointInRecordArea(x, y))
        return d->m_pActiveUnit;
    RECT unitRect{};
    if (d->m_pActiveUnit && (d->m_pActiveUnit->GetRect(&unitRect), CRect(unitRect).PtInRect(CPoint(x, y))))
        return d->m_pActiveUnit;
    CellHit hit;
    CRect rect = CellFromPoint(x, y, &hit);
    if (rect.IsRectEmpty())
        return d->m_pActiveUnit;
    // The redirection may replace the column in hit; the rectangle must shift with it, or the unit
    // would be placed over the wrong column.
    if (const int shift = RedirectToSourceColumn(&hit.column))
        rect.OffsetRect(shift, 0);
    if (RefusesToLeaveCell())
        return d->m_pActiveUnit;
    if (IsBoundToDatabase() && rd->m_pRecordset) // the record set follows the row
        return MoveToCell(hit.row, hit.column, kFinishOldCell);
    CUpdateGuard guard(this); // the frame leaves the old cell and comes round the new one
    // Input is finished while the old cell is still current, so it goes to that cell. The test is
    // repeated below, as finishing may change the current cell or the active unit.
    if (hit.row != rd->m_rows.Cur().row || hit.column != rd->m_nCurCol)
        FinishCellInput();
    if ((hit.row != rd->m_rows.Cur().row || hit.column != rd->m_nCurCol) && d->m_pActiveUnit)
        d->m_pActiveUnit->EndValueEdit(d->m_pDC);
    // Block and offset must name the same row as hit.row, so they are set together with the move.
    rd->m_rows.Cur().block = hit.block;
    rd->m_rows.Cur().offset = hit.offset;
    SetCurrentCell(hit.row, hit.column, rect, kFinishOldCell);
    return d->m_pActiveUnit;
}

// ---- focus ------------------------------------------------------------------------------

void CRegularForm::Activate(CDC* dc, int showProperties)
{
    CTableForm::Activate(dc, showProperties);
}

void CRegularForm::Deactivate()
{
    // Read before the base class runs, since its Deactivate may change the focus state.
    const int wasFocused = d->m_bFocused;
    CTableForm::Deactivate();
    // The unit shows its cell plainly while the form is not the focused one.
    if (wasFocused && d->m_pActiveUnit && d->m_pActiveUnit->GetContent() && d->m_pDC) {
        // Cleared before the redraw, so that the cell is not drawn with its text still selected.
        if (d->m_pActiveUnit->IsSelecting())
            d->m_pActiveUnit->ClearSelection(d->m_pDC);
        d->m_pActiveUnit->Redraw(d->m_pDC, nullptr, 1);
    }
}

void CRegularForm::NotifyViewActivation(BOOL activate)
{
    // Only losing the activation matters here: the tip is told of it as of a lost focus.
    if (!activate)
        HandleUnitTip(nullptr, WM_KILLFOCUS);
}

// kLineNone while no line is under the mouse or being dragged.
int CRegularForm::GetDragLine() const { return rd->m_pLineDrag->line; }
