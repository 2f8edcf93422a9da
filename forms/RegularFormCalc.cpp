// The record area as calculations see it: a cell is a column, the current
// row's cell unless a row is named; only the first row of a block has text.
#include "forms/RegularForm.h"

#include "calc/CellCalc.h"
#include "platform/core/ObArray.h"


int CRegularForm::GetCellTextAtRow(int row, int column, CString* text) const
{
    const CUnitArray* block = LocateRow(row);
    const CContentBlock* cell = block ? block->GetCell(column) : nullptr;
    *text = cell ? cell->GetFirstParagraph() : CString();
    return cell != nullptr;
}

CString CRegularForm::GetCellText(int cell, COleVariant* value)
{
    return GetRowCellText(m_cur.row, cell, value);
}

CString CRegularForm::GetRowCellText(int row, int cell, COleVariant* value)
{
    CString text;
    if (value && m_pRecordset) { // a value of the cell's field
        GetCellTextAtRow(text, row, cell, value, nullptr);
        return text;
    }
    GetCellTextAtRow(row, cell, &text);
    return text;
}

double CRegularForm::AggregateBlockRect(int kind, const int rect[4], int* allEmpty)
{
    return AggregateRowBlocks(*m_pRows, kind, rect, allEmpty);
}

int CRegularForm::IsColumnCalcTarget(int column) const
{
    const CObArray* calcs = GetCalculations();
    for (int i = 0; calcs && i < calcs->GetSize(); ++i) {
        const auto* calc = static_cast<const CCellCalc*>(calcs->GetAt(i));
        if (calc->GetTargetForm() == this && calc->GetTargetCell() == column)
            return 1;
    }
    return 0;
}

void CRegularForm::RecalcAfterCellChange(int row, int column)
{
    // The settings that read a cell of the record area come with the column calculations.
    (void)row;
    (void)column;
}
