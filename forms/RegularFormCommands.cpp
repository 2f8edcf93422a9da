// The form view's commands, written for plain forms, given to the record
// area: its cell selection stands where a plain form has selected units.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "platform/core/UIntArray.h"

int CRegularForm::ApplyFormatToSelection(const CharFormatChange* change)
{
    if (!change || !rd->m_bSelection)
        return 0;
    return ApplyCharFormatToSelection(*change);
}

int CRegularForm::SetFillOfSelection(const FillBlock& fill) { return SetSelectionFill(&fill); }

int CRegularForm::CutActiveUnit()
{
    if (rd->m_bSelection && !IsBoundToDatabase())
        return ClearSelectedCells();
    return CTableForm::CutActiveUnit();
}

int CRegularForm::GetSelectedRowHeights(CUIntArray* heights, int, int)
{
    CUIntArray rows;
    return GetSelectedRowHeights(heights, &rows, nullptr);
}

int CRegularForm::SetSelectedRowHeightsInBlock(const CUIntArray& heights)
{
    SetSelectedRowHeights(heights, 0, -1, -1);
    return 0;
}

int CRegularForm::SetSelectedColumnWidthsInBlock(const CUIntArray& widths)
{
    SetSelectedColumnWidths(widths);
    return 0;
}
