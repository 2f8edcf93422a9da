// The combined form's cells: columns by template form, the current cell,
// moves by key and mouse, pointer hints and the cell status text.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/VariantText.h"
#include "forms/FormTabStrip.h"
#include "forms/StatusPaneText.h"
#include "forms/UpdateGuard.h"
#include "grid/FormList.h"
#include "grid/TableFormPrivate.h"
#include "grid/ToolKind.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT kIdsCombinedForm = 273;
constexpr UINT kIdsHelpHint = 113;

struct HoverHint {
    int code;
    UINT stringId;
};
constexpr HoverHint kMoveVertically{5, 264};
constexpr HoverHint kVisibleRows{6, 263};
constexpr HoverHint kRowSpacing{10, 685};
constexpr HoverHint kMoveHorizontally{7, 274};
constexpr HoverHint kVisibleColumns{8, 670};
constexpr HoverHint kColumnSpacing{9, 672};

} // namespace

int CCombinedForm::FillNewRowBlock(CUnitArray* block)
{
    for (int c = block->GetSize(); c < GetColumnCount(); ++c)
        block->Add(MakeContentBlock(c));
    block->LineStyle() = rd->m_lsInner;
    return GetColumnCount();
}

CTableForm* CCombinedForm::GetColumnForm(int column, int* formIndex) const
{
    int first = 0;
    for (int i = 0; i < m_aFormColumnCounts.GetSize(); ++i) {
        const int count = int(m_aFormColumnCounts[i]);
        if (column >= first && column < first + count) {
            if (formIndex)
                *formIndex = i;
            return GetTemplateForm(i);
        }
        first += count;
    }
    // A sub-structure's column stands in the template form that holds it.
    if (const int detail = column - first; detail >= 0 && size_t(detail) < m_aDetailForms.size()) {
        if (formIndex)
            *formIndex = m_aDetailForms[size_t(detail)];
        return GetTemplateForm(m_aDetailForms[size_t(detail)]);
    }
    if (formIndex)
        *formIndex = -1;
    return nullptr;
}

void CCombinedForm::GetFormColumnRange(int form, int* first, int* last) const
{
    int start = 0;
    for (int i = 0; i < form && i < m_aFormColumnCounts.GetSize(); ++i)
        start += int(m_aFormColumnCounts[i]);
    *first = start;
    *last = start + (form < m_aFormColumnCounts.GetSize() ? int(m_aFormColumnCounts[form]) : 0) - 1;
}

int CCombinedForm::GetTabColumnRange(int* first, int* last) const
{
    GetFormColumnRange(m_nCurrentTab, first, last);
    return 1;
}

int CCombinedForm::GetTabOfColumn(int column) const
{
    if (!m_bTabMode)
        return -1;
    int form = -1;
    GetColumnForm(column, &form);
    return form;
}

int CCombinedForm::GetColumnKind(int column) const
{
    if (column < 0 || column >= GetColumnCount())
        return 1;
    const auto* unit = static_cast<const CUnit*>(m_aColumnUnits[column]);
    if (!unit)
        return 2;
    auto* shown = const_cast<CUnit*>(unit);
    if (shown->IsPictureBound())
        return 3;
    if (shown->IsOleUnit())
        return 4;
    return 1;
}

CPoint CCombinedForm::RecordCorner(int row) const
{
    // Records stand side by side, records-per-line of them in a line.
    const int perLine = std::max(1, GetRecordsPerLine());
    const int shown = row - m_nFirstVisibleRow;
    const int line = shown >= 0 ? shown / perLine : -((perLine - 1 - shown) / perLine);
    const int slot = shown - line * perLine;
    return CPoint(d->m_origin.x + slot * (GetRecordWidth() + GetRecordGap()), d->m_origin.y + line * rd->m_nRowHeight);
}

int CCombinedForm::RowTopOf(int row) const
{
    return RecordCorner(row).y;
}

CPoint CCombinedForm::FormPlaceInRow(int form, int row) const
{
    return RecordCorner(row) + GetFormOffset(form);
}

int CCombinedForm::GetVisibleLineCount() const
{
    const int perLine = std::max(1, GetRecordsPerLine());
    return std::max(1, (rd->m_nVisibleRows + perLine - 1) / perLine);
}

int CCombinedForm::RowAtPoint(int x, int y) const
{
    const int perLine = std::max(1, GetRecordsPerLine());
    const int pitch = std::max(1, GetRecordWidth() + GetRecordGap());
    const int slot = std::clamp((x - d->m_origin.x) / pitch, 0, perLine - 1);
    const int line = y < d->m_origin.y ? -1 : (y - d->m_origin.y) / std::max(1, rd->m_nRowHeight);
    return m_nFirstVisibleRow + line * perLine + slot;
}

void CCombinedForm::ScrollRowIntoView(int row)
{
    // The first shown record starts a line.
    const int perLine = std::max(1, GetRecordsPerLine());
    if (row < m_nFirstVisibleRow)
        m_nFirstVisibleRow = row - row % perLine;
    else if (row >= m_nFirstVisibleRow + rd->m_nVisibleRows)
        m_nFirstVisibleRow = std::max(0, (row / perLine - GetVisibleLineCount() + 1) * perLine);
}

CRect CCombinedForm::GetCellRectOf(int row, int column) const
{
    if (column < 0 || column >= GetColumnCount() || row < m_nFirstVisibleRow
        || row >= m_nFirstVisibleRow + rd->m_nVisibleRows)
        return CRect();
    int form = -1;
    GetColumnForm(column, &form);
    if (form < 0 || (m_bTabMode && form != m_nCurrentTab))
        return CRect();
    const CRect cell = GetColumnRect(column) + FormPlaceInRow(form, row);
    const int bottom = d->m_origin.y + rd->m_nAreaHeight;
    if (cell.top >= bottom)
        return CRect();
    return CRect(cell.left, cell.top, cell.right, std::min(int(cell.bottom), bottom));
}

int CCombinedForm::IsPointInForm(int x, int y) const
{
    if (d->m_bLatticeReady && m_pTabStrip && !m_pTabStrip->IsHidden()
        && (m_pTabStrip->IsInStrip(POINT{x, y}) || m_pTabStrip->ArrowAt(POINT{x, y}) >= 0))
        return 1;
    return CRegularForm::IsPointInForm(x, y);
}

int CCombinedForm::GetActiveCellRect(RECT* rect) const
{
    const CRect cell = GetCellRectOf(rd->m_rows.Cur().row, rd->m_nCurCol);
    *rect = cell;
    return cell.Height() > 0;
}

CContentBlock* CCombinedForm::GetCellBlock(int row, int column) const
{
    return GetCellOfBlock(LocateRow(row), column);
}

CContentBlock* CCombinedForm::GetCellOfBlock(const CUnitArray* block, int column) const
{
    if (m_bNoColumns || column < 0)
        return m_bNoColumns ? rd->m_pDefaultBlock : nullptr;
    if (block)
        if (CContentBlock* cell = block->GetCell(column))
            return cell;
    int form = -1;
    GetColumnForm(column, &form);
    if (form >= 0 && size_t(form) < m_formBlocks.size() && m_formBlocks[size_t(form)])
        return m_formBlocks[size_t(form)].get();
    return rd->m_pDefaultBlock;
}

CContentBlock* CCombinedForm::GetCurrentContentBlock() const
{
    return GetCellBlock(rd->m_rows.Cur().row, rd->m_nCurCol);
}

void CCombinedForm::InitCurrentCell()
{
    LeaveInnerForm();
    m_bInnerActive = 0;
    m_nFirstVisibleRow = 0;
    PlaceCurrentRow(0);
    rd->m_nCurCol = 0;
    m_ptInnerCell = CPoint(0, 0);
    if (m_bTabMode) {
        int first = 0, last = 0;
        GetTabColumnRange(&first, &last);
        rd->m_nCurCol = last >= first ? first : -1;
    }
    if (GetColumnCount() == 0) {
        m_bNoColumns = 1;
        rd->m_nCurCol = -1;
        d->m_pActiveUnit = nullptr;
        return;
    }
    PlaceActiveUnit();
}

void CCombinedForm::PlaceActiveUnit()
{
    const int wasInner = m_bInnerActive;
    if (rd->m_nCurCol < 0 || rd->m_nCurCol >= GetColumnCount()) {
        d->m_pActiveUnit = nullptr;
        return;
    }
    auto* unit = static_cast<CUnit*>(m_aColumnUnits[rd->m_nCurCol]);
    if (!unit) {
        // An inner form's or a sub-structure's column: keys, presses and edits go to it.
        m_bInnerActive = 1;
        d->m_pActiveUnit = nullptr;
        EnterInnerForm(nullptr);
    } else {
        m_bInnerActive = 0;
        m_pInnerForm = nullptr;
        d->m_pActiveUnit = unit;
        const CRect rect = GetActiveUnitRect();
        CContentBlock* cell = GetCurrentContentBlock();
        unit->AttachContent(cell, &rect, d->m_pDC, nullptr);
        rd->m_strCellOnEntry = cell && cell != rd->m_pDefaultBlock ? cell->GetText() : CString();
    }
    if (wasInner != m_bInnerActive)
        OnInnerFormSwitched();
}

CRect CCombinedForm::GetActiveUnitRect()
{
    CRect rect = GetCellRectOf(rd->m_rows.Cur().row, rd->m_nCurCol);
    const int room = GetDropDownRoom();
    if (room > 0 && rect.Width() > room)
        rect.right -= room;
    return rect;
}

void CCombinedForm::DrawActiveCell(CDC* dc)
{
    if (!dc || !d->m_pActiveUnit || !d->m_pActiveUnit->GetContent())
        return;
    const CRect cell = GetCellRectOf(rd->m_rows.Cur().row, rd->m_nCurCol);
    if (cell.IsRectEmpty())
        return;
    RECT unit{};
    d->m_pActiveUnit->GetRect(&unit);
    // What the cell showed there before it was edited goes under the button.
    if (unit.right < cell.right) {
        const CRect room(unit.right, cell.top, cell.right, cell.bottom);
        d->m_pActiveUnit->DrawBackgroundBand(dc, &room, 1, 1);
    }
    d->m_pActiveUnit->Redraw(dc, nullptr, 1);
}

int CCombinedForm::ActivateRecordCell(int row, int column, int innerRow, int innerColumn, int flags)
{
    (void)flags;
    if (row < 0 || row >= rd->m_nRowLimit || column < 0 || column >= GetColumnCount())
        return 0;
    if (!(m_bInnerActive && column == rd->m_nCurCol && row == rd->m_rows.Cur().row) && !GetColumnUnit(column) &&
        RefusesInnerColumn(column))
        return 0;
    const int tab = GetTabOfColumn(column);
    if (m_bTabMode && tab != m_nCurrentTab && tab >= 0) {
        if (m_pTabStrip)
            m_pTabStrip->SelectTab(d->m_pDC, tab);
        if (m_nCurrentTab != tab)
            return 0;
    }
    CUpdateGuard guard(this);
    if (d->m_pActiveUnit && d->m_pActiveUnit->IsSelecting() && d->m_pDC)
        d->m_pActiveUnit->ClearSelection(d->m_pDC);
    // What was typed counts before the cell goes: its calculations follow.
    if (!m_bInnerActive && (row != rd->m_rows.Cur().row || column != rd->m_nCurCol))
        FinishCellInput();
    LeaveInnerForm();
    const int oldFirst = m_nFirstVisibleRow;
    ScrollRowIntoView(row);
    const int oldRow = rd->m_rows.Cur().row, oldColumn = rd->m_nCurCol;
    PlaceCurrentRow(row);
    rd->m_nCurCol = column;
    m_ptInnerCell = CPoint(std::max(0, innerColumn), std::max(0, innerRow));
    PlaceActiveUnit();
    if (oldFirst != m_nFirstVisibleRow) {
        RedrawRows();
    } else if (d->m_pDC && (oldRow != row || oldColumn != column)) {
        // The cell left shows its block again; the new one its unit.
        DrawCellAt(d->m_pDC, oldRow, oldColumn);
        DrawActiveCell(d->m_pDC);
    }
    MoveColumnButtonsToCurrentRow();
    UpdateCellSizeIndicator();
    return 1;
}

void CCombinedForm::PlaceCurrentRow(int row)
{
    rd->m_rows.Cur() = RowPosition{nullptr, 0, row};
    if (rd->m_rows.List() && !GetRowBlockAt(row, &rd->m_rows.Cur().block, &rd->m_rows.Cur().offset)) {
        rd->m_rows.Cur().block = nullptr;
        rd->m_rows.Cur().offset = 0;
    }
}

void CCombinedForm::SetCurrentCell(int row, int column, const RECT& rect, int flags)
{
    (void)rect;
    // The regular form's record moves end here, its row position already set.
    const int oldRow = rd->m_rows.Cur().row, oldColumn = rd->m_nCurCol;
    rd->m_rows.Cur().row = std::max(0, row);
    if (GetColumnCount() == 0) {
        rd->m_nCurCol = -1;
        return;
    }
    if (flags & kClearSelection)
        ClearCellSelection(1);
    LeaveInnerForm();
    rd->m_nCurCol = std::clamp(column, 0, GetColumnCount() - 1);
    PlaceActiveUnit();
    if (d->m_pDC && oldRow >= 0 && oldColumn >= 0 && (oldRow != rd->m_rows.Cur().row || oldColumn != rd->m_nCurCol))
        DrawCellAt(d->m_pDC, oldRow, oldColumn);
    // The caret follows the cell: left in the old one it would stay drawn there.
    if (d->m_bFocused && d->m_pActiveUnit)
        PlaceActiveCaret();
    MoveColumnButtonsToCurrentRow();
    UpdateCellSizeIndicator();
}

void CCombinedForm::RedrawRows()
{
    if (CWnd* wnd = GetFormWnd(); wnd && wnd->GetSafeHwnd())
        wnd->Invalidate(FALSE);
    else if (d->m_pDC)
        DrawForm(d->m_pDC, nullptr, 1);
}

CString CCombinedForm::FormatCellStatus(int row, int column, const CPoint* inner)
{
    CString text = LoadStringById(kIdsCombinedForm);
    CString numbers;
    numbers.Format("%d", row + 1);
    text += numbers + CString::FromUtf8("行，");
    numbers.Format("%d", column + 1);
    text += numbers + CString::FromUtf8("列");
    if (inner) {
        numbers.Format("[%d", inner->y + 1);
        text += numbers + CString::FromUtf8("行，");
        numbers.Format("%d", inner->x + 1);
        text += numbers + CString::FromUtf8("列") + "]";
    }
    return text;
}

CString CCombinedForm::GetCellStatusText() const
{
    return FormatCellStatus(rd->m_rows.Cur().row, rd->m_nCurCol, m_bInnerActive ? &m_ptInnerCell : nullptr);
}

void CCombinedForm::ShowSelectionStatus()
{
    if (rd->m_rcSelection.IsRectEmpty()) {
        UpdateCellSizeIndicator();
        return;
    }
    if (!d->m_bFocused && !d->m_pView)
        return;
    int first = 0, last = 0;
    GetSelectedRowRange(&first, &last);
    CString text = CString::FromUtf8("选择：从行 ");
    text += IntegerText(first + 1) + CString::FromUtf8(" 到行 ") + IntegerText(last + 1) + " ";
    SetStatusPaneText(text);
}

void CCombinedForm::ShowCombinedCellStatus() const
{
    if (!d->m_bFocused && !d->m_pView)
        return;
    SetStatusPaneText(GetCellStatusText());
}

void CCombinedForm::RecordActivePositionUndo()
{
    // The default and blank blocks stand for every row without cells: an
    // edit must not reach them.
    if (m_bInnerActive || !d->m_pActiveUnit || rd->m_nCurCol < 0)
        return;
    POSITION pos = nullptr;
    CUnitArray* block = LocateRow(rd->m_rows.Cur().row) ? nullptr : SplitRowBlockAt(&pos, rd->m_rows.Cur().row);
    if (block) {
        const CRect rect = GetActiveUnitRect();
        d->m_pActiveUnit->AttachContent(block->GetCell(rd->m_nCurCol), &rect, d->m_pDC, nullptr);
    }
    // Undo steps back to this cell before it replays what was typed there.
    RecordCellPositionUndo();
}

int CCombinedForm::MoveByKey(UINT key, int flags)
{
    (void)flags;
    if (!d->m_bLatticeReady || GetColumnCount() == 0)
        return 0;
    if (key == VK_RETURN && IsBoundToDatabase() && EnterAsTab())
        key = VK_TAB;
    CUpdateGuard guard(this);
    if (OnKeyHook(key))
        return 1;
    const int r = rd->m_rows.Cur().row, c = rd->m_nCurCol, C = GetColumnCount(), L = rd->m_nRowLimit;
    int first = 0, last = C - 1;
    if (m_bTabMode)
        GetTabColumnRange(&first, &last);
    int row = r, column = c;
    switch (key) {
    case VK_TAB:
    case VK_RIGHT:
        if (m_bTabMode && c == last && r < L - 1) {
            row = r + 1;
            column = first;
        } else if (m_bTabMode) {
            column = c + 1;
        } else if (c < C - 1) {
            column = c + 1;
        } else if (r < L - 1) {
            row = r + 1;
            column = 0;
        }
        break;
    case VK_RETURN:
    case VK_DOWN:
        if (r < L - 1)
            row = r + 1;
        break;
    case VK_LEFT:
        if (m_bTabMode && c == first && r > 0) {
            row = r - 1;
            column = last;
        } else if (m_bTabMode) {
            column = c - 1;
        } else if (c > 0) {
            column = c - 1;
        } else if (r > 0) {
            row = r - 1;
            column = C - 1;
        }
        break;
    case VK_UP:
        if (r > 0)
            row = r - 1;
        break;
    case VK_PRIOR:
        row = std::max(0, r - rd->m_nVisibleRows);
        break;
    case VK_NEXT:
        row = std::min(L - 1, r + rd->m_nVisibleRows);
        break;
    default:
        return 0;
    }
    if (row == r && column == c)
        return 0;
    return ActivateRecordCell(row, column, 0, 0, 0);
}

int CCombinedForm::OnKeyDown(UINT key)
{
    if (m_bInnerActive && m_pInnerForm)
        return ForwardKeyToInnerForm(key);
    // The record form's keys: the popups beside the unit take theirs first,
    // the unit its own, and the rest move through MoveActiveByKey, where a
    // data view passes over its title cells.
    return CRegularForm::OnKeyDown(key);
}

int CCombinedForm::MoveActiveByKey(UINT key, int)
{
    return MoveByKey(key, 0);
}

int CCombinedForm::SwitchToTab(CDC* dc, int tab)
{
    if (tab == m_nCurrentTab || tab < 0 || tab >= GetTemplateFormCount())
        return 0;
    CUpdateGuard guard(this);
    LeaveInnerForm();
    int first = 0, last = 0;
    GetFormColumnRange(tab, &first, &last);
    m_nCurrentTab = tab;
    if (last < first) {
        rd->m_nCurCol = -1;
        d->m_pActiveUnit = nullptr;
    } else {
        const int saved = m_pTabStrip ? m_pTabStrip->GetSavedColumn(tab) : first;
        rd->m_nCurCol = saved >= first && saved <= last ? saved : first;
        PlaceActiveUnit();
    }
    if (dc)
        d->m_pDC = dc;
    RedrawRows();
    UpdateCellSizeIndicator();
    return 1;
}

int CCombinedForm::HitCodeAt(int x, int y, UINT* stringId) const
{
    const int t = GetLineTolerance();
    const int x0 = d->m_origin.x, y0 = d->m_origin.y, H = rd->m_nAreaHeight;
    const int W = GetRecordAreaWidth();
    const bool recordsetOpen = HasOpenRecordset() != 0;
    const bool inHeight = y0 < y && y < y0 + H;
    auto hit = [stringId](const HoverHint& h) {
        *stringId = h.stringId;
        return h.code;
    };
    if (std::abs(y - y0) <= t)
        return hit(kMoveVertically);
    if (std::abs(y - y0 - H) <= t && (!IsBoundToDatabase() || recordsetOpen))
        return hit(kVisibleRows);
    if (recordsetOpen && GetVisibleLineCount() > 1)
        for (int k = 1; k < GetVisibleLineCount(); ++k)
            if (std::abs(y - y0 - k * rd->m_nRowHeight) < t)
                return hit(kRowSpacing);
    if (std::abs(x - x0) <= t && inHeight)
        return hit(kMoveHorizontally);
    if (std::abs(x - x0 - W) <= t && inHeight && (!IsBoundToDatabase() || recordsetOpen))
        return hit(kVisibleColumns);
    if (inHeight && GetRecordsPerLine() > 1)
        for (int k = 1; k < GetRecordsPerLine(); ++k)
            if (std::abs(x - x0 - k * (GetRecordWidth() + GetRecordGap())) < t)
                return hit(kColumnSpacing);
    *stringId = 0;
    return -1;
}

void CCombinedForm::OnMouseMove(int x, int y)
{
    m_bInnerTracking = 0;
    if (!d->m_bLatticeReady)
        return;
    UINT stringId = 0;
    m_nHoverCode = HitCodeAt(x, y, &stringId);
    if (m_nHoverCode >= 0) {
        ClassifyKind(m_nHoverCode == 5 || m_nHoverCode == 6 || m_nHoverCode == 10 ? 1 : 2, stringId);
        return;
    }
    RECT unitRect{};
    if (d->m_pActiveUnit)
        d->m_pActiveUnit->GetRect(&unitRect);
    if (d->m_pActiveUnit && CRect(unitRect).PtInRect(CPoint(x, y))) {
        ClassifyKind(d->m_pActiveUnit->IsOptionButton() ? 3 : 0, kIdsHelpHint);
        // The edited cell offers its field's list or calendar, as a record list's does.
        ShowInputPanel(0);
        return;
    }
    HideInputPanel();
    const CRect records(d->m_origin.x, d->m_origin.y, d->m_origin.x + GetRecordAreaWidth(), d->m_origin.y + rd->m_nAreaHeight);
    ClassifyKind(records.PtInRect(CPoint(x, y)) && ColumnAt(x, y, nullptr) >= 0 ? 17 : 3, kIdsHelpHint);
}

int CCombinedForm::ColumnAt(int x, int y, int* row) const
{
    if (rd->m_nRowHeight <= 0 || y < d->m_origin.y || y >= d->m_origin.y + rd->m_nAreaHeight)
        return -1;
    const int r = RowAtPoint(x, y);
    if (row)
        *row = r;
    for (int c = 0; c < GetColumnCount(); ++c)
        if (GetCellRectOf(r, c).PtInRect(CPoint(x, y)))
            return c;
    return -1;
}

int CCombinedForm::OnLButtonDown(int flags, int x, int y)
{
    if (m_pTabStrip && m_pTabStrip->OnLButtonDown(d->m_pDC, POINT{x, y}))
        return 1;
    // A column button lies over the current record's cell: it takes the press.
    if (GetButtonAt(POINT{x, y}))
        return CRegularForm::OnLButtonDown(flags, x, y);
    return PressRecordArea(flags, x, y);
}

int CCombinedForm::PressRecordArea(int flags, int x, int y)
{
    if (BeginAreaDrag(x, y))
        return 1;
    RECT unitRect{};
    if (d->m_pActiveUnit)
        d->m_pActiveUnit->GetRect(&unitRect);
    if (d->m_pActiveUnit && d->m_pActiveUnit->GetContent() && CRect(unitRect).PtInRect(CPoint(x, y))) {
        d->m_pActiveUnit->OnButtonDown(d->m_pDC, UINT(flags), POINT{x, y});
        return 1;
    }
    int row = 0;
    const int column = ColumnAt(x, y, &row);
    if (column < 0)
        return 0;
    if (GetInnerFormOfColumn(column))
        return InnerPressAt(flags, row, column, x, y);
    GoToCell(row, column);
    BeginRowDrag(rd->m_rows.Cur().row);
    return 1;
}

int CCombinedForm::ActivateCellAtPoint(int, int x, int y)
{
    HandleUnitTip(nullptr, WM_RBUTTONDOWN);
    int row = 0;
    const int column = ColumnAt(x, y, &row);
    if (column >= 0 && !GetInnerFormOfColumn(column))
        GoToCell(row, column);
    return 1;
}

int CCombinedForm::OnMouseDrag(int flags, int x, int y)
{
    if (m_nAreaDrag >= 0)
        return FollowAreaDrag(x, y);
    if (rd->m_nHitKind == kHitButton)
        return CRegularForm::OnMouseDrag(flags, x, y);
    // A press that went to the inner form drags there.
    if (m_bInnerActive && m_bInnerTracking && m_pInnerForm) {
        m_pInnerForm->SetDC(d->m_pDC);
        return m_pInnerForm->OnMouseDrag(flags, x, y);
    }
    if (rd->m_bSelectionDragging)
        return ExtendRowDrag(x, y);
    if (m_pTabStrip)
        m_pTabStrip->OnMouseMove(d->m_pDC, UINT(flags) | MK_LBUTTON, POINT{x, y});
    return 0;
}

int CCombinedForm::OnLButtonUp(int flags, int x, int y)
{
    if (rd->m_nHitKind == kHitButton)
        return CRegularForm::OnLButtonUp(flags, x, y);
    ClipCursor(nullptr);
    rd->m_bSelectionDragging = 0;
    if (m_nAreaDrag >= 0) {
        const int ended = EndAreaDrag(x, y);
        PourFillBottleAt(x, y);
        return ended;
    }
    if (m_bInnerTracking && m_pInnerForm) {
        m_bInnerTracking = 0;
        m_pInnerForm->SetDC(d->m_pDC);
        return m_pInnerForm->OnLButtonUp(flags, x, y);
    }
    if (m_pTabStrip && m_pTabStrip->OnLButtonUp(d->m_pDC, POINT{x, y}))
        return 1;
    return PourFillBottleAt(x, y);
}

// The press made the cell under the bottle current: it takes the fill.
int CCombinedForm::PourFillBottleAt(int x, int y)
{
    int row = -1;
    if (!g_bFillBottleArmed || ColumnAt(x, y, &row) < 0)
        return 0;
    ApplyFillBottle();
    return 1;
}

int CCombinedForm::OnLButtonDblClk(int flags, int x, int y)
{
    return OnLButtonDown(flags, x, y);
}
