// The combined form's inner forms: one object per regular template form,
// placed in a row and handed that row's cell (its rows and position) before
// it draws or edits. While the current cell is in such a column, keys,
// presses and the record-area commands go to it.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/SubStructForm.h"
#include "forms/UpdateGuard.h"
#include "grid/FormList.h"
#include "grid/TableFormPrivate.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "units/ContentBlock.h"
#include "units/Unit.h"

#include <algorithm>

CRegularForm* CCombinedForm::GetActiveInnerForm() const
{
    return m_bInnerActive ? m_pInnerForm : nullptr;
}

CTableForm* CCombinedForm::GetActiveInnerForm()
{
    return m_bInnerActive ? m_pInnerForm : nullptr;
}

CRegularForm* CCombinedForm::GetEditingForm()
{
    return m_bInnerActive && m_pInnerForm ? m_pInnerForm : this;
}

CUnit* CCombinedForm::GetActiveUnit() const
{
    if (m_bInnerActive && m_pInnerForm)
        return m_pInnerForm->GetActiveUnit();
    return d->m_pActiveUnit;
}

int CCombinedForm::HasRegularTemplateForms() const
{
    for (int i = 0; i < m_aFormKinds.GetSize(); ++i)
        if (IsRegularTemplateKind(int(m_aFormKinds[i])))
            return 1;
    return 0;
}

CRegularForm* CCombinedForm::GetInnerFormOfColumn(int column) const
{
    if (column < 0 || column >= GetColumnCount() || int(m_aColumnBinding[column]) != -1)
        return nullptr;
    if (CSubStructForm* detail = GetDetailOfColumn(column))
        return detail;
    int form = -1;
    return dynamic_cast<CRegularForm*>(GetColumnForm(column, &form));
}

CContentBlock* CCombinedForm::GetInnerCellBlock(int row, int column) const
{
    // A detail never shows the shared default cell: its rows would become every row's.
    CSubStructForm* detail = GetDetailOfColumn(column);
    if (detail && !LocateRow(row))
        return detail->GetBlankCell();
    return GetCellBlock(row, column);
}

bool CCombinedForm::IsBlankInnerCell(const CContentBlock* block) const
{
    for (int i = 0; i < GetDetailCount(); ++i)
        if (GetDetail(i)->GetBlankCell() == block)
            return true;
    return std::any_of(m_formBlocks.begin(), m_formBlocks.end(),
                       [block](const auto& shared) { return shared.get() == block; });
}

void CCombinedForm::PlaceInnerForm(CRegularForm* form, int formIndex, int row)
{
    auto it = std::find_if(m_innerPlaces.begin(), m_innerPlaces.end(),
                           [form](const auto& place) { return place.first == form; });
    if (it == m_innerPlaces.end()) {
        // The layout moved every template form to stand at (0, 0).
        m_innerPlaces.emplace_back(form, CPoint(0, 0));
        it = m_innerPlaces.end() - 1;
    }
    const CPoint target = FormPlaceInRow(formIndex, row);
    if (target != it->second) {
        form->OffsetForm(POINT{target.x - it->second.x, target.y - it->second.y});
        it->second = target;
    }
}

CRegularForm* CCombinedForm::BindInnerForm(int row, int column, int reload)
{
    return BindInnerFormTo(row, column, LocateRow(row), GetInnerCellBlock(row, column), reload);
}

// Placed in the row, the form works on the record's cell.
CRegularForm* CCombinedForm::BindInnerFormTo(int row, int column, CUnitArray* record, CContentBlock* cell, int reload)
{
    CRegularForm* form = GetInnerFormOfColumn(column);
    if (!form)
        return nullptr;
    int index = -1;
    GetColumnForm(column, &index);
    form->SetDC(d->m_pDC);
    PlaceInnerForm(form, index, row);
    form->SetRowRecord(record);
    form->SetContentBlock(cell, reload);
    return form;
}

void CCombinedForm::ReleaseInnerForms()
{
    // The cells the inner forms show belong to the rows, which go first.
    for (const auto& place : m_innerPlaces) {
        place.first->SetContentBlock(nullptr, 0);
        place.first->SetRowRecord(nullptr);
    }
    m_innerPlaces.clear();
}

void CCombinedForm::DrawInnerFormCell(CDC* dc, int row, int column)
{
    if (!dc || GetCellRectOf(row, column).IsRectEmpty())
        return;
    if (IsEnteredInnerCell(row, column)) {
        m_pInnerForm->DrawForm(dc, nullptr, 1);
        return;
    }
    UseInnerFormWithoutCaret(row, column, [dc](CRegularForm* form) { form->DrawRecordArea(dc); });
}

bool CCombinedForm::IsEnteredInnerCell(int row, int column) const
{
    return m_bInnerActive && m_pInnerForm && row == rd->m_rows.Cur().row && column == rd->m_nCurCol;
}

void CCombinedForm::UseInnerFormWithoutCaret(int row, int column, const std::function<void(CRegularForm*)>& use)
{
    UseInnerFormAt(row, column, 1, [&use](CRegularForm* form) {
        // Another row's cell has no caret: no cell of it is left to the unit.
        const RowPosition& top = form->GetTopPosition();
        form->RestorePositions(-1, 0, form->GetCurrentColumnIndex(), top.row, top.offset);
        use(form);
    });
}

CString CCombinedForm::GetInnerFilledValueAt(CDC* dc, POINT point, int row, int column, CRect* cell)
{
    if (IsEnteredInnerCell(row, column))
        return m_pInnerForm->GetFilledValueAt(dc, point, cell);
    CString value;
    UseInnerFormWithoutCaret(row, column, [&](CRegularForm* form) { value = form->GetFilledValueAt(dc, point, cell); });
    return value;
}

void CCombinedForm::UseInnerFormAt(int row, int column, int reload, const std::function<void(CRegularForm*)>& use)
{
    UseBoundInnerForm(column, [&] { BindInnerForm(row, column, reload); }, use);
}

void CCombinedForm::UseInnerFormFor(CUnitArray* record, int column, const std::function<void(CRegularForm*)>& use)
{
    CContentBlock* cell = record && column >= 0 && column < record->GetSize() ? record->GetCell(column) : nullptr;
    if (!cell)
        return;
    UseBoundInnerForm(column, [&] { BindInnerFormTo(std::max(rd->m_rows.Cur().row, 0), column, record, cell, 1); }, use);
}

void CCombinedForm::UseBoundInnerForm(int column, const std::function<void()>& bind,
                                      const std::function<void(CRegularForm*)>& use)
{
    CRegularForm* form = GetInnerFormOfColumn(column);
    if (!form)
        return;
    const bool shared = m_bInnerActive && form == m_pInnerForm;
    if (shared)
        form->SaveContentBlockPosition();
    bind();
    use(form);
    if (shared) {
        BindInnerForm(rd->m_rows.Cur().row, rd->m_nCurCol, 1);
    } else {
        // The row's cell may go with its row: the form keeps no hold on it.
        form->ReleaseUnitCells();
        form->SetContentBlock(nullptr, 0);
        form->SetRowRecord(nullptr);
    }
}

void CCombinedForm::LeaveInnerForm()
{
    if (!m_bInnerActive || !m_pInnerForm)
        return;
    CContentBlock* block = m_pInnerForm->GetContentBlock();
    const bool own = block && !IsBlankInnerCell(block);
    if (own) {
        // What was typed counts before the cell goes: its calculations and totals follow.
        m_pInnerForm->FinishCellInput();
        m_pInnerForm->SaveContentBlockPosition();
    }
    m_pInnerForm->ClearCellSelection(0);
    if (CUnit* unit = m_pInnerForm->GetActiveUnit(); unit && unit->GetContent()) {
        unit->GetContent()->CopyAttributesFromUnit(*unit);
        // The row may go (deleted, sorted) before the form is entered again.
        unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    }
    // A detail only looked at leaves its master cell as it was: without rows.
    if (own && GetDetailOfColumn(rd->m_nCurCol) == m_pInnerForm && block->IsEmpty()) {
        m_pInnerForm->SetContentBlock(nullptr, 0);
        block->DeleteNestedRows();
    }
}

void CCombinedForm::EnterInnerForm(const POINT* point)
{
    CRegularForm* form = BindInnerForm(rd->m_rows.Cur().row, rd->m_nCurCol, 1);
    if (!form)
        return;
    m_pInnerForm = form;
    int row = std::max(0, m_ptInnerCell.y), column = std::max(0, m_ptInnerCell.x);
    if (point) {
        CellHit hit;
        if (!form->CellFromPoint(point->x, point->y, &hit).IsRectEmpty() && hit.column >= 0) {
            row = hit.row;
            column = hit.column;
        } else {
            form->GetCurrentCell(&row, &column);
        }
    }
    // With records the form's record set must stand on the row entered:
    // its record commands act on that record. A detail's set left empty by
    // the row read last has none to stand on.
    CDaoRecordset* records = form->GetRecordset();
    if (records && !(records->IsBOF() && records->IsEOF()))
        form->MoveToCell(row, column, CRegularForm::kClearSelection);
    else
        form->ActivateCell(row, column, CRegularForm::kClearSelection);
    int innerRow = 0, innerColumn = 0;
    form->GetCurrentCell(&innerRow, &innerColumn);
    m_ptInnerCell = CPoint(innerColumn, innerRow);
}

int CCombinedForm::ForwardKeyToInnerForm(UINT key)
{
    if (!m_bInnerActive || !m_pInnerForm)
        return 0;
    ClearCellSelection(0);
    if (GetCellRectOf(rd->m_rows.Cur().row, rd->m_nCurCol).IsRectEmpty())
        ActivateRecordCell(rd->m_rows.Cur().row, rd->m_nCurCol, m_ptInnerCell.y, m_ptInnerCell.x, 0);
    m_pInnerForm->SetDC(d->m_pDC);
    const CPoint before = m_ptInnerCell;
    const int result = m_pInnerForm->OnKeyDown(key);
    int row = 0, column = 0;
    m_pInnerForm->GetCurrentCell(&row, &column);
    m_ptInnerCell = CPoint(column, row);
    // A move past a detail's edge leaves it for the master's next cell.
    if (!result && m_ptInnerCell == before && GetDetailOfColumn(rd->m_nCurCol) == m_pInnerForm)
        return MoveByKey(key, 0);
    UpdateCellSizeIndicator();
    return result;
}

int CCombinedForm::OnChar(UINT ch)
{
    if (!m_bInnerActive)
        return CRegularForm::OnChar(ch);
    CRegularForm* inner = OwnInnerCell();
    return inner ? inner->OnChar(ch) : 0;
}

int CCombinedForm::CutActiveUnit()
{
    if (!m_bInnerActive)
        return CRegularForm::CutActiveUnit();
    CRegularForm* inner = OwnInnerCell();
    return inner ? inner->CutActiveUnit() : 0;
}

int CCombinedForm::PasteIntoActiveUnit(COleDataObject* data, int format)
{
    if (!m_bInnerActive)
        return CRegularForm::PasteIntoActiveUnit(data, format);
    CRegularForm* inner = OwnInnerCell();
    return inner ? inner->PasteIntoActiveUnit(data, format) : 0;
}

int CCombinedForm::InnerPressAt(int flags, int row, int column, int x, int y)
{
    const POINT point{x, y};
    if (!m_bInnerActive || row != rd->m_rows.Cur().row || column != rd->m_nCurCol) {
        if (!ActivateRecordCell(row, column, 0, 0, 0))
            return 0;
        // The press chose the inner cell.
        CellHit hit;
        if (m_pInnerForm && !m_pInnerForm->CellFromPoint(x, y, &hit).IsRectEmpty() && hit.column >= 0)
            ActivateRecordCell(row, column, hit.row, hit.column, 0);
    }
    if (!m_bInnerActive || !m_pInnerForm)
        return 1;
    m_bInnerTracking = 1;
    // The inner form is in no form list: it draws on the DC of this event.
    m_pInnerForm->SetDC(d->m_pDC);
    m_pInnerForm->OnLButtonDown(flags, point.x, point.y);
    int innerRow = 0, innerColumn = 0;
    m_pInnerForm->GetCurrentCell(&innerRow, &innerColumn);
    m_ptInnerCell = CPoint(innerColumn, innerRow);
    UpdateCellSizeIndicator();
    return 1;
}

CRegularForm* CCombinedForm::OwnInnerCell()
{
    if (!m_bInnerActive || !m_pInnerForm)
        return nullptr;
    if (!LocateRow(rd->m_rows.Cur().row)) {
        // The inner form showed the blank cell every such row shares.
        m_pInnerForm->SaveContentBlockPosition();
        POSITION pos = nullptr;
        if (!SplitRowBlockAt(&pos, rd->m_rows.Cur().row))
            return nullptr;
        BindInnerForm(rd->m_rows.Cur().row, rd->m_nCurCol, 0);
        m_pInnerForm->ActivateCell(m_ptInnerCell.y, m_ptInnerCell.x, 0);
    }
    m_pInnerForm->SetDC(d->m_pDC);
    return m_pInnerForm;
}

int CCombinedForm::DeleteInnerRow()
{
    CRegularForm* inner = m_bInnerActive ? OwnInnerCell() : nullptr;
    if (!inner)
        return 0;
    const int result = inner->DeleteCurrentRow(rd->m_rows.Cur().row, rd->m_nCurCol, 1);
    NoteInnerCell();
    return result;
}

void CCombinedForm::NoteInnerCell()
{
    if (!m_bInnerActive || !m_pInnerForm)
        return;
    int row = 0, column = 0;
    m_pInnerForm->GetCurrentCell(&row, &column);
    m_ptInnerCell = CPoint(column, row);
    UpdateCellSizeIndicator();
}

int CCombinedForm::InsertInnerRows(int position, int, int)
{
    CRegularForm* inner = m_bInnerActive ? OwnInnerCell() : nullptr;
    if (!inner)
        return 0;
    return inner->InsertRowAtLine(position, 0, 1, rd->m_rows.Cur().row, rd->m_nCurCol);
}

int CCombinedForm::SetPictureFromFile(const CString& path, int row, int column, BOOL nameOnly)
{
    if (!m_bInnerActive)
        return CRegularForm::SetPictureFromFile(path, row, column, nameOnly);
    CRegularForm* inner = OwnInnerCell();
    return inner ? inner->SetPictureFromFile(path, -1, -1, nameOnly) : 0;
}

int CCombinedForm::SetMetafileFromFile(const CString& path, int row, int column, BOOL nameOnly)
{
    if (!m_bInnerActive)
        return CRegularForm::SetMetafileFromFile(path, row, column, nameOnly);
    CRegularForm* inner = OwnInnerCell();
    return inner ? inner->SetMetafileFromFile(path, -1, -1, nameOnly) : 0;
}

int CCombinedForm::SetFileFromPath(const CString& path, int row, int column, BOOL nameOnly)
{
    if (!m_bInnerActive)
        return CRegularForm::SetFileFromPath(path, row, column, nameOnly);
    CRegularForm* inner = OwnInnerCell();
    return inner ? inner->SetFileFromPath(path, -1, -1, nameOnly) : 0;
}

// The import commands fill whole records: not from inside an inner form.
int CCombinedForm::CanImportPictures()
{
    return !m_bInnerActive && d->m_pActiveUnit && CanSetPicture();
}

int CCombinedForm::CanImportMetafiles()
{
    return !m_bInnerActive && d->m_pActiveUnit && CanSetMetafile();
}

int CCombinedForm::CanImportDocuments()
{
    return !m_bInnerActive && d->m_pActiveUnit && CanSetFile();
}

int CCombinedForm::CanImportOleFiles()
{
    return !m_bInnerActive && d->m_pActiveUnit && d->m_pActiveUnit->IsOleUnit();
}

CRegularForm* CCombinedForm::GetRowSubViewForm(CUnitArray* row, int rowNumber, CContentBlock** block)
{
    const int column = GetColumnCount() - 1;
    CRegularForm* form = GetInnerFormOfColumn(column);
    if (!form || !row)
        return nullptr;
    int index = -1;
    GetColumnForm(column, &index);
    PlaceInnerForm(form, index, rowNumber);
    form->SetRowRecord(row);
    // The row's cell holds the records the form reads for that row.
    CContentBlock* cell = row->GetCell(column);
    if (cell)
        form->SetContentBlock(cell, 1);
    if (block)
        *block = cell;
    return form;
}
