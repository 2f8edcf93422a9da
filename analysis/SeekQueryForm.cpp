/*
 * Collects the key for an index seek: one value per row and a single comparison for them all.
 * OnChoiceTaken copies a picked comparison into every row, so GetSeekValues can take it from row 0
 * alone.
 */
#include "analysis/SeekQueryForm.h"

CSeekQueryForm::CSeekQueryForm()
{
    m_nGroups = 1;
    const char* const choices[][2] = {{"= ", "等于"}, {"> ", "大于"}, {">=", "大于等于"}, {"< ", "小于"}, {"<=", "小于等于"}};
    // Codes are padded to two characters. A choice is the code, a newline and the label, at the
    // same index as its code.
    for (const auto& [code, label] : choices) {
        m_seekCodes.Add(code);
        m_seekChoices.Add(CString(code) + "\n" + CString::FromUtf8(label));
    }
}

const CStringArray& CSeekQueryForm::OperatorCodes(int) const { return m_seekCodes; }

const CStringArray& CSeekQueryForm::OperatorChoices(int) const { return m_seekChoices; }

void CSeekQueryForm::SetPartInAllRows(Part part, const CString& text)
{
    for (int row = 0; row < GetRowCount(); ++row)
        SetCellPart(row, 0, part, text);
}

void CSeekQueryForm::OnChoiceTaken()
{
    // After column 0 the columns repeat in threes: columns 1 and 4 both give 0, while column 0
    // gives -1.
    if (GetCurrentRow() < 0 || (GetCurrentColumn() - 1) % 3 != kOperator)
        return;
    SetPartInAllRows(kOperator, GetCellPart(GetCurrentRow(), 0, kOperator));
    if (GetSafeHwnd()) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

int CSeekQueryForm::GetSeekValues(CStringArray& values, CString& comparison) const
{
    comparison = GetRowCount() > 0 ? GetCellPart(0, 0, kOperator) : CString();
    // Empty values are added too, which keeps the values in step with the rows.
    for (int row = 0; row < GetRowCount(); ++row)
        values.Add(GetCellPart(row, 0, kValue));
    return 1;
}
