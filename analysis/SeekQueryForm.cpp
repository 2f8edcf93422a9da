#include "analysis/SeekQueryForm.h"

CSeekQueryForm::CSeekQueryForm()
{
    m_nGroups = 1;
    for (const char* code : {"= ", "> ", ">=", "< ", "<="})
        m_seekCodes.Add(code);
}

const CStringArray& CSeekQueryForm::OperatorCodes(int) const { return m_seekCodes; }

void CSeekQueryForm::SetPartInAllRows(Part part, const CString& text)
{
    for (int row = 0; row < GetRowCount(); ++row)
        SetCellPart(row, 0, part, text);
}

void CSeekQueryForm::StepChoice(int row, int column)
{
    CGeneralQueryForm::StepChoice(row, column);
    if ((column - 1) % 3 == kOperator)
        SetPartInAllRows(kOperator, GetCellPart(row, 0, kOperator));
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

int CSeekQueryForm::GetSeekValues(CStringArray& values, CString& comparison) const
{
    comparison = GetRowCount() > 0 ? GetCellPart(0, 0, kOperator) : CString();
    for (int row = 0; row < GetRowCount(); ++row)
        values.Add(GetCellPart(row, 0, kValue));
    return 1;
}
