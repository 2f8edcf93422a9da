// The drop-down of a record cell: the choices of its field's input list or
// the calendar of a date field, offered by a button at the cell's right end
// while the cell is edited. A pick becomes the cell's text like typed text,
// so the record counts as changed and is saved with the row.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "grid/FormHostView.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/OleDateTime.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/SystemMetrics.h"
#include "units/ContentBlock.h"
#include "units/DateTimeUnit.h"
#include "units/FieldType.h"
#include "units/UnitField.h"

#include <vector>

namespace {

constexpr int kCellTexts = 0x1975;
// Between a cell's text and the button of its drop-down.
constexpr int kDropDownGap = 4;

} // namespace

int CRegularForm::CanOfferCellChoices()
{
    int locked = 0;
    return d->m_pView && rd->m_pProjectDb && rd->m_pRecordset && rd->m_pRecordset->CanUpdate() && d->m_pActiveUnit &&
           CanEditCurrentCell() && CanEditCell(rd->m_rows.Cur().row, rd->m_nCurCol, &locked);
}

enum class CRegularForm::CellDropDown { None, List, Calendar };

CRegularForm::CellDropDown CRegularForm::GetCellDropDown()
{
    // Forms of the designer have no records to choose for.
    CUnitField* binding = GetColumnBinding(rd->m_nCurCol);
    if (!binding || !CanOfferCellChoices())
        return CellDropDown::None;
    if (!binding->InputList().IsEmpty())
        return CellDropDown::List;
    return binding->GetValueKind() == kFieldDate ? CellDropDown::Calendar : CellDropDown::None;
}

void CRegularForm::ShowCellChoices(int dropDown)
{
    const CellDropDown offered = GetCellDropDown();
    if (offered == CellDropDown::None)
        return;
    const CRect cell = GetCurrentCellRect();
    if (cell.IsRectEmpty())
        return;
    if (offered == CellDropDown::List)
        d->m_pView->ShowCellDropDown(cell, &GetColumnBinding(rd->m_nCurCol)->InputList(), dropDown, FALSE);
    else
        d->m_pView->ShowCellDropDown(cell, nullptr, dropDown, TRUE);
}

int CRegularForm::GetDropDownRoom()
{
    return GetCellDropDown() == CellDropDown::None ? 0 : GetSystemMetrics(SM_CXVSCROLL) + kDropDownGap;
}

int CRegularForm::HideInputPanel() { return d->m_pView ? d->m_pView->IsInputSpinActive() : 0; }

int CRegularForm::TakeActiveCellText(const CString& before)
{
    CContentBlock* cell = d->m_pActiveUnit->GetContent();
    const CString after = cell->GetText();
    if (after == before)
        return 0;
    const std::vector<int> columns{rd->m_nCurCol};
    CStringArray oldTexts, newTexts;
    oldTexts.Add(before);
    newTexts.Add(after);
    RecordUndo(kCellTexts, &columns, &oldTexts, &newTexts);
    if (d->m_pDC) {
        d->m_pActiveUnit->Redraw(d->m_pDC, nullptr, 1);
        ShowUnitCaret();
    }
    return 1;
}

int CRegularForm::OnChoiceListPick(const CString& label)
{
    if (!CanOfferCellChoices() || !d->m_pActiveUnit->GetContent())
        return 0;
    return TypeChoiceIntoActiveCell(label);
}

int CRegularForm::TypeChoiceIntoActiveCell(const CString& label)
{
    const CString before = d->m_pActiveUnit->GetContent()->GetText();
    if (before != label) {
        RecordActivePositionUndo();
        CString text = label;
        d->m_pActiveUnit->SetText(&text);
        TakeActiveCellText(before);
    }
    return 1;
}

int CRegularForm::OnCalendarPick(const COleDateTime& date)
{
    auto* unit = dynamic_cast<CDateTimeUnit*>(d->m_pActiveUnit);
    if (!unit || !unit->IsDateUnit() || date.GetStatus() != COleDateTime::valid || !CanOfferCellChoices() ||
        !unit->GetContent())
        return 0;
    const CString before = unit->GetContent()->GetText();
    RecordActivePositionUndo();
    unit->SetDateTime(date);
    TakeActiveCellText(before);
    return 1;
}
