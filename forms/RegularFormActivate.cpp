// The current cell: the unit that edits it is moved onto the cell (attached
// to its content block in the cell's inner rectangle), and leaves the old
// cell with the attributes it was given there, once what was typed into it
// is a value its field holds.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "forms/UpdateGuard.h"
#include "grid/FormHostView.h"
#include "grid/TableFormPrivate.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/ContentBlock.h"
#include "units/FieldType.h"
#include "units/TextToVariant.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

constexpr int kPositionRecord = 0x1010;

} // namespace

CUnit* CRegularForm::ActivateCell(int row, int column, int flags)
{
    row = std::max(row, 0);
    column = std::max(column, 0);
    RedirectToSourceColumn(&column);
    CUpdateGuard guard(this);
    if (flags & kClearSelection)
        ClearCellSelection(1);
    if (row != rd->m_rows.Cur().row || column != rd->m_nCurCol) {
        if (RefusesToLeaveCell())
            return d->m_pActiveUnit;
        FinishCellInput();
        if (d->m_pActiveUnit)
            d->m_pActiveUnit->EndValueEdit(d->m_pDC);
    }
    RowPosition target = rd->m_rows.Cur();
    StepPosition(target, row - rd->m_rows.Cur().row);
    row = target.row; // rows past the last one are not there to go to
    MakeRowVisible(row, 1);
    int top = 0, height = 0;
    GetRowTopAndHeight(row, &top, &height);
    const CRect rect(d->m_origin.x, top, d->m_origin.x + GetRecordAreaWidth(), top + height);
    // The setter compares the row with the one being left.
    rd->m_rows.Cur().block = target.block;
    rd->m_rows.Cur().offset = target.offset;
    SetCurrentCell(row, column, rect, flags);
    if ((flags & kMakeVisible) && d->m_pActiveUnit && d->m_pDC) {
        RECT unitRect;
        d->m_pActiveUnit->GetRect(&unitRect);
        POINT corner{unitRect.right, unitRect.bottom};
        d->m_pActiveUnit->ScrollViewToPoint(d->m_pDC, &corner);
        POINT origin{unitRect.left, unitRect.top};
        d->m_pActiveUnit->ScrollViewToPoint(d->m_pDC, &origin);
    }
    return d->m_pActiveUnit;
}

void CRegularForm::SetCurrentCell(int row, int column, const RECT& rect, int flags)
{
    if (row < 0 || column < 0) {
        row = 0;
        column = 0;
    }
    const bool changed = row != rd->m_rows.Cur().row || column != rd->m_nCurCol;
    const bool columnChanged = column != rd->m_nCurCol;
    // The drop-down button belongs to the cell being left.
    if (changed)
        HideInputPanel();
    CUnit* unit = d->m_pActiveUnit;
    if (changed && unit) {
        if (flags & kClearSelection)
            ClearCellSelection(1);
        if (flags & kFinishOldCell) {
            CContentBlock* old = unit->GetContent();
            if (old && !old->GetRecordset())
                old->CopyAttributesFromUnit(*unit);
            if (unit->IsSelecting()) {
                unit->ClearSelection(d->m_pDC);
                unit->MoveCaretToSelectionEnd();
            }
            unit->ResetTextPosition();
            if (d->m_pDC && unit->GetContent())
                unit->Redraw(d->m_pDC, nullptr, 1);
        }
    }
    rd->m_rows.Cur().row = row;
    rd->m_nCurCol = column;
    CContentBlock* cell = GetCurrentContentBlock();
    UseColumnUnit();
    unit = d->m_pActiveUnit;
    if (unit)
        ShowUnitInCurrentCell(unit, cell, rect);
    // Over the active unit, which may stand in a button's column.
    MoveColumnButtonsToCurrentRow();
    if (!unit)
        return;
    ShowCellStatus();
    if (columnChanged)
        ShowActiveUnitProperties(1);
}

void CRegularForm::ShowUnitInCurrentCell(CUnit* unit, CContentBlock* cell, const RECT& rowRect)
{
    const int row = rd->m_rows.Cur().row, column = rd->m_nCurCol;
    const CRect outer(GetColumnLeft(column), rowRect.top, GetColumnRight(column), rowRect.bottom);
    const CRect inner = GetInnerCellRect(outer, rd->m_rows.Cur().block, rd->m_rows.Cur().offset, column);
    unit->AttachContent(cell, &inner, d->m_pDC, nullptr);
    BindUnitToColumn();
    SetUnitStateForCell(unit, row, column);
    rd->m_strCellOnEntry = cell && cell != rd->m_pDefaultBlock ? cell->GetText() : CString();
    if (d->m_pDC && outer.Height() > 0) {
        // Attaching measured the line; a drawing clears the caret's pending
        // advance, so only after one does the line need measuring again.
        const bool measured = cell && unit->GetCurrentLinePos();
        const bool drawn = !rd->m_bAreaAwaitsPaint;
        if (drawn)
            unit->Redraw(d->m_pDC, nullptr, 1);
        if (drawn || !measured)
            unit->MeasureLine(d->m_pDC, 0);
        if (d->m_bFocused)
            PlaceActiveCaret();
    }
}

CContentBlock* CRegularForm::GetCurrentContentBlock() const
{
    if (rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block)
        if (CContentBlock* cell = BlockAt(rd->m_rows.Cur().block)->GetCell(rd->m_nCurCol))
            return cell;
    return rd->m_pDefaultBlock;
}

void CRegularForm::FinishCellInput()
{
    const CContentBlock* cell = GetCurrentContentBlock();
    const CString text = cell && cell != rd->m_pDefaultBlock ? cell->GetText() : CString();
    if (text == rd->m_strCellOnEntry)
        return;
    rd->m_strCellOnEntry = text;
    OnCellInputDone();
}

void CRegularForm::StoreActiveUnitText()
{
    CContentBlock* cell = GetCurrentContentBlock();
    if (!d->m_pActiveUnit || !cell || !d->m_pActiveUnit->GetTextList())
        return;
    // Copying the cell's own lists onto themselves would empty it.
    if (d->m_pActiveUnit->GetContent() == cell || d->m_pActiveUnit->GetTextList() == cell->GetTextList())
        return;
    if (cell->CopyTextFromUnit(*d->m_pActiveUnit))
        cell->SetModified(1);
}

void CRegularForm::UseColumnUnit()
{
    CUnit* columnUnit = rd->m_nCurCol < rd->m_aEditUnits.GetSize() ? static_cast<CUnit*>(rd->m_aEditUnits[rd->m_nCurCol]) : nullptr;
    CUnit* wanted = columnUnit ? columnUnit : (rd->m_pSavedUnit ? rd->m_pSavedUnit : d->m_pActiveUnit);
    if (wanted == d->m_pActiveUnit)
        return;
    // The unit going out shows no cell any more: a cell may go while it waits.
    if (d->m_pActiveUnit)
        d->m_pActiveUnit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    if (columnUnit && !rd->m_pSavedUnit)
        rd->m_pSavedUnit = d->m_pActiveUnit;
    if (!columnUnit)
        rd->m_pSavedUnit = nullptr;
    d->m_pActiveUnit = wanted;
}

void CRegularForm::ReattachCurrentCell()
{
    CContentBlock* cell = GetCurrentContentBlock();
    if (!d->m_pActiveUnit || d->m_pActiveUnit->GetContent() == cell)
        return;
    RECT rect;
    d->m_pActiveUnit->GetRect(&rect);
    d->m_pActiveUnit->AttachContent(cell, &rect, d->m_pDC, nullptr);
}

void CRegularForm::AttachCurrentCell()
{
    if (!d->m_pActiveUnit)
        return;
    const CRect rect = GetCurrentCellRect();
    d->m_pActiveUnit->AttachContent(GetCurrentContentBlock(), &rect, d->m_pDC, nullptr);
}

void CRegularForm::BindUnitToColumn()
{
    if (!d->m_pActiveUnit)
        return;
    // The binding stays the column's: the unit only points at it.
    d->m_pActiveUnit->DetachBinding();
    d->m_pActiveUnit->SetBinding(GetColumnBinding(rd->m_nCurCol));
}

void CRegularForm::SetUnitStateForCell(CUnit* unit, int row, int column)
{
    (void)row;
    const int target = IsColumnCalcTarget(column);
    unit->SetCalculation(target, 0);
}

void CRegularForm::MoveUnitToRect(const RECT& rect)
{
    if (!d->m_pActiveUnit)
        return;
    d->m_pActiveUnit->SetRect(rect, 1, 1);
    if (d->m_pDC) {
        d->m_pActiveUnit->MeasureLine(d->m_pDC, 0);
        if (d->m_bFocused)
            PlaceActiveCaret();
    }
}

void CRegularForm::MoveUnitToCurrentCell()
{
    MoveUnitToRect(GetCurrentCellRect());
}

void CRegularForm::GetCurrentCell(int* row, int* column) const
{
    *row = rd->m_rows.Cur().row;
    *column = rd->m_nCurCol;
}

void CRegularForm::GetCurrentCell(int* row, int* column, int* offset, int* topRow, int* topOffset) const
{
    GetCurrentCell(row, column);
    *offset = rd->m_rows.Cur().offset;
    *topRow = rd->m_rows.Top().row;
    *topOffset = rd->m_rows.Top().offset;
}

int CRegularForm::RefusesToLeaveCell()
{
    return d->m_pActiveUnit && !ValidateBeforeLeave();
}

int CRegularForm::ValidateActiveUnit()
{
    if (!CTableForm::ValidateActiveUnit())
        return 0;
    // Only what was typed or pasted: a loaded value is the database's own,
    // and a replayed edit goes back to what was there.
    if (g_bUndoReplaying)
        return 1;
    const CContentBlock* cell = GetCurrentContentBlock();
    const int column = rd->m_nCurCol;
    const int field = column >= 0 && size_t(column) < rd->m_aColumnField.size() ? rd->m_aColumnField[size_t(column)] : -1;
    const bool inUnion = column >= 0 && size_t(column) < rd->m_aColumnUnions.size() && rd->m_aColumnUnions[size_t(column)];
    if (!rd->m_pRecordset || !cell || !cell->IsModified() || field < 0 || inUnion || !IsFieldPresent(field)
        || !IsFieldEditable(field) || !CanEditRecords())
        return 1;
    const short daoType = short(FieldKindToDaoType(rd->m_aFieldKinds[size_t(field)]));
    CDaoFieldInfo info;
    rd->m_pRecordset->GetFieldInfo(GetFieldToRecordset(field), info, AFX_DAO_PRIMARY_INFO);
    const CString why = RefusalOfText(cell->GetText(), daoType, GetColumnFormat(column), info.m_nScale);
    if (why.IsEmpty())
        return 1;
    CMsgBatch::AddText(NameFieldInRefusal(GetActiveFieldName(), why), TRUE);
    return 0;
}

// A row below the first of its block (the new-record row after the records)
// shows the shared default cells: what is typed needs cells of its own, or it
// would reach no row at all.
void CRegularForm::RecordActivePositionUndo()
{
    SplitRowBlockAtCurrent(1);
    RecordCellPositionUndo();
}

void CRegularForm::RecordCellPositionUndo()
{
    if (rd->m_nCurCol < 0)
        return;
    const POINT cell{rd->m_rows.Cur().row, rd->m_nCurCol};
    const CPoint marks = GetTrackedPosition();
    if (marks.x == cell.x && marks.y == cell.y)
        return;
    CTableForm::RecordUndo(kPositionRecord, &cell);
    SetTrackedPosition(cell);
}

void CRegularForm::ReplayPosition()
{
    const CPoint marks = GetTrackedPosition();
    if (marks.x < 0 || marks.y < 0 || (marks.x == rd->m_rows.Cur().row && marks.y == rd->m_nCurCol))
        return;
    ActivateReplayedCell(marks.x, marks.y);
}

int CRegularForm::RedirectToSourceColumn(int* column) const
{
    if (!IsBoundToDatabase() || !d->m_bInnerForm)
        return 0;
    auto hasSource = [this](int c) {
        const CUnitField* b = GetColumnBinding(c);
        return b && (b->HasValueSource() || b->HasFormula());
    };
    const int old = *column;
    if (old < 0 || old >= GetColumnCount() || hasSource(old))
        return 0;
    int found = hasSource(rd->m_nCurCol) ? rd->m_nCurCol : -1;
    for (int c = 0; found < 0 && c < GetColumnCount(); ++c)
        if (hasSource(c))
            found = c;
    if (found < 0 || found == old)
        return 0;
    *column = found;
    return GetColumnsWidth(found) - GetColumnsWidth(old);
}

void CRegularForm::ShowUnitCaret()
{
    if (!d->m_pActiveUnit || !d->m_pActiveUnit->IsEditing() || !d->m_pDC)
        return;
    POINT p{};
    d->m_pActiveUnit->GetCharPos(&p, d->m_pDC, d->m_pActiveUnit->GetCaretOffset());
    d->m_pActiveUnit->SetCaretPoint(p);
    d->m_pActiveUnit->UpdateCaret(d->m_pDC, 0);
    if (CWnd* wnd = GetFormWnd())
        wnd->ShowCaret();
}
