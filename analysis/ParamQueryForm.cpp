/*
 * Turns the condition grid into a list of parameters, one per row, compared only by equality. Both
 * operator overrides return the one-entry m_equal, and GetParams reads the value cells of group 0
 * into matching name and value arrays.
 */
#include "analysis/ParamQueryForm.h"

CParamQueryForm::CParamQueryForm()
{
    m_nGroups = 1;
    const char* const headers[] = {"参数", "等于", "参数值", "逻辑"};
    for (int i = 0; i < 4; ++i)
        m_headers[i] = CString::FromUtf8(headers[i]);
    m_equal.Add("= ");
}

const CStringArray& CParamQueryForm::OperatorCodes(int) const { return m_equal; }

const CStringArray& CParamQueryForm::OperatorChoices(int) const { return m_equal; }

void CParamQueryForm::InitColumnWidths()
{
    const int c = m_nCharWidth;
    m_widths[0] = 12 * c;
    m_widths[1] = 3 * c;
    m_widths[2] = 12 * c;
    m_widths[3] = 2 * c + c / 2;
}

void CParamQueryForm::GetParams(CStringArray& names, CStringArray& values, int quote)
{
    for (int row = 0; row < GetRowCount(); ++row) {
        CString value = GetCellPart(row, 0, kValue);
        if (value.IsEmpty())
            continue;
        // The call rewrites value in place; a row it refuses is dropped before either Add, which
        // keeps names and values in step.
        if (quote && !ConvertValueForSql(value, row))
            continue;
        names.Add(GetFieldName(row));
        values.Add(value);
    }
}
