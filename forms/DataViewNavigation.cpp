// Moving in the data view: the keys that move the cursor, the checks before
// it crosses between the master cells and the inner part, and the deletions
// that go to the inner form while the cursor stands in it.
#include "forms/DataViewForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "forms/ConditionRowKeys.h"
#include "forms/FormTabStrip.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoException.h"
#include "platform/ui/UiConstants.h"
#include "units/Unit.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kIdsOutOfMemory = 235;

} // namespace

int CDataViewForm::IsPastLastRecord(int row) const
{
    // The new-record row has no master key to list details by.
    return GetAppendRows() > 0 && GetCurrentRecord() + row - rd->m_rows.Cur().row >= GetRowCount() - 1;
}

int CDataViewForm::IsMoveRefused(int row, int column)
{
    const int r = rd->m_rows.Cur().row, c = GetCurrentColumn();
    if (row == r && column == c)
        return 0;
    if (RefusesToLeaveCell())
        return 1;
    if (row == r)
        AutoFill(1);
    if (!GetRecordset())
        return 0;
    const int firstInner = m_bHasSubView ? GetSubViewColumn() : GetColumnCount() - GetDetailCount();
    if (!m_bHasSubView && GetDetailCount() == 0)
        return 0;
    if (c >= firstInner) {
        CRegularForm* inner = ShownInnerForm();
        // A line typed there is saved while its master record is still the current one.
        if ((column != c || row != r) && inner && !inner->SaveRecord())
            return 1;
        return column != c ? 0 : IsPastLastRecord(row);
    }
    if (column < firstInner)
        return 0;
    if (row != r)
        return IsPastLastRecord(row);
    if (m_bHasSubView)
        return !IsReadyForSubView();
    return !SaveRecord() || IsPastLastRecord(row);
}

int CDataViewForm::NextTabTarget(int* row, int* column)
{
    int first = 0, last = 0;
    GetTabColumnRange(&first, &last);
    if (*column < last) {
        ++*column;
        return 1;
    }
    const int tab = GetCurrentTab();
    if (tab + 1 < GetTemplateFormCount()) {
        SwitchToTab(d->m_pDC, tab + 1);
        return 0;
    }
    SwitchToTab(d->m_pDC, 0);
    ++*row;
    *column = 0;
    return 1;
}

int CDataViewForm::PreviousTabTarget(int* row, int* column)
{
    int first = 0, last = 0;
    GetTabColumnRange(&first, &last);
    if (*column > first) {
        --*column;
        return 1;
    }
    const int tab = GetCurrentTab();
    if (tab > 0) {
        SwitchToTab(d->m_pDC, tab - 1);
        return 0;
    }
    if (GetCurrentRecord() == 0)
        return 0;
    SwitchToTab(d->m_pDC, GetTemplateFormCount() - 1);
    --*row;
    *column = GetColumnCount() - 1;
    return 1;
}

int CDataViewForm::OnKeyDown(UINT key)
{
    // The page keys move by the records shown, never through a cell's lines.
    if ((key == VK_PRIOR || key == VK_NEXT) && !IsInnerFormActive())
        return MoveByKey(key, 0);
    return CCombinedForm::OnKeyDown(key);
}

int CDataViewForm::MoveInRecordArea(UINT key, int plainMove)
{
    if (!IsBoundToDatabase())
        return 0;
    const int r = rd->m_rows.Cur().row, c = GetCurrentColumn(), last = GetColumnCount() - 1;
    int row = r, column = c;
    switch (key) {
    case VK_TAB:
    case VK_RIGHT:
        if (IsTabMode()) {
            if (!NextTabTarget(&row, &column))
                return 1;
        } else if (c < last) {
            ++column;
        } else {
            ++row;
            column = 0;
        }
        break;
    case VK_LEFT:
        if (IsTabMode()) {
            if (!PreviousTabTarget(&row, &column))
                return 1;
        } else if (c > 0) {
            --column;
        } else {
            --row;
            column = last;
        }
        break;
    case VK_RETURN:
    case VK_DOWN: {
        const int below = plainMove ? -1 : FindColumnBelow();
        if (below >= 0)
            column = below;
        else
            ++row;
        break;
    }
    case VK_UP: {
        const int above = plainMove ? -1 : FindColumnAbove();
        if (above >= 0)
            column = above;
        else
            --row;
        break;
    }
    case VK_PRIOR: row -= rd->m_nVisibleRows; break;
    case VK_NEXT: row += rd->m_nVisibleRows; break;
    default: return 0;
    }
    try {
        GoToCell(row, column);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsOutOfMemory);
        e->Delete();
    }
    return 1;
}

int CDataViewForm::OnLButtonDown(int flags, int x, int y)
{
    int row = 0;
    UINT hint = 0;
    const int column = ColumnAt(x, y, &row);
    // A press in another record's row makes that record current first, as
    // the keys do: what is typed there is written to its own record.
    const bool otherRecord = column >= 0 && row != rd->m_rows.Cur().row && GetRecordset();
    if (otherRecord && HitCodeAt(x, y, &hint) < 0) {
        GoToCell(row, column);
        // Refused, or the rows scrolled under the pointer: the press is spent.
        if (rd->m_rows.Cur().row != row || GetCurrentColumn() != column)
            return 1;
        // The column button came along to the pointer: the press is the cell's.
        return PressRecordArea(flags, x, y);
    }
    return CCombinedForm::OnLButtonDown(flags, x, y);
}

void CDataViewForm::GoToCell(int row, int column)
{
    if ((row == rd->m_rows.Cur().row && column == GetCurrentColumn()) || (row < 0 && GetTopRecord() == 0))
        return;
    if (IsMoveRefused(row, column))
        return;
    // Another record: the regular record moves save and scroll the master.
    if (row != rd->m_rows.Cur().row && GetRecordset())
        MoveToCell(row, column, kFinishOldCell);
    else
        ActivateRecordCell(row, column, 0, 0, 0);
}

int CDataViewForm::ValidateBeforeLeave()
{
    if (d->m_pActiveUnit && !CCombinedForm::ValidateBeforeLeave())
        return 0;
    if (!GetRecordset())
        return 1;
    CRegularForm* inner = ShownInnerForm();
    return inner ? inner->SaveRecord() : SaveRecord();
}

int CDataViewForm::CanDeleteCurrent() const
{
    const CRegularForm* inner = GetActiveInnerForm();
    return inner ? inner->CanDeleteCurrent() : CCombinedForm::CanDeleteCurrent();
}

int CDataViewForm::CanDeleteRecords() const
{
    const CRegularForm* inner = GetActiveInnerForm();
    return inner ? inner->CanDeleteRecords() : CCombinedForm::CanDeleteRecords();
}

int CDataViewForm::DeleteRecord()
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner)
        return CCombinedForm::DeleteRecord();
    const int result = inner->DeleteRecord();
    NoteInnerCell();
    return result;
}

int CDataViewForm::DeleteAllRecords()
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner)
        return CCombinedForm::DeleteAllRecords();
    // The lines of the current master only, and none the inner form may not delete.
    if (!inner->CanDeleteRecords())
        return 1;
    const int result = inner->DeleteAllRecords();
    NoteInnerCell();
    return result;
}

int CDataViewForm::DeleteRecordsFromCurrent(int count)
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner)
        return CCombinedForm::DeleteRecordsFromCurrent(count);
    if (!inner->CanDeleteRecords())
        return 1;
    const int result = inner->DeleteRecordsFromCurrent(count);
    NoteInnerCell();
    return result;
}

int CDataViewForm::GoToFirstRecord()
{
    LeaveSubView();
    return CCombinedForm::MoveFirstRecord(IsIndexOrderMode(), 1, 1);
}

int CDataViewForm::GoToLastRecord()
{
    LeaveSubView();
    return CCombinedForm::MoveLastRecord(0, 1);
}

void CDataViewForm::PrepareNextRecord()
{
    // The next row is the new-record row, whose inner part may not be entered.
    if (IsInnerFormActive() && !CCombinedForm::IsOnAppendRow() && GetCurrentRecord() == GetRowCount() - 2)
        LeaveSubView();
}

void CDataViewForm::EndEditing(int cancel)
{
    if (cancel) {
        // The text goes: it is not checked again before it is dropped.
        if (CRegularForm* inner = ShownInnerForm())
            inner->CancelRecordEdit(1);
        CancelRecordEdit(1);
        return;
    }
    // The inner form's unit while it is edited.
    if (CUnit* unit = GetActiveUnit()) {
        CDC* dc = d->m_pDC;
        unit->OnLeave(&dc);
    }
    // The marks of the part the cursor stands in.
    ClearPendingEdits();
}

int CDataViewForm::MoveAlongColumns(UINT key, const std::vector<int>& columns)
{
    const auto at = std::find(columns.begin(), columns.end(), rd->m_nCurCol);
    if (at == columns.end())
        return CDataViewForm::MoveActiveByKey(key, 0);
    const int index = int(at - columns.begin());
    key = ConditionRowKey(key, index, int(columns.size()));
    if (key != VK_LEFT && key != VK_RIGHT)
        return key ? CDataViewForm::MoveActiveByKey(key, 0) : 0;
    ActivateRecordCell(0, columns[size_t(index + (key == VK_RIGHT ? 1 : -1))], 0, 0, 0);
    return 1;
}
