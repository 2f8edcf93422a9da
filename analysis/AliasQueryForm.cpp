/*
 * Reshapes the inherited condition grid into a rename list: SetItems appends rows with the current
 * text as name, and the new text sits in the value part of cell group 0. SetCurrentCell pins the
 * cursor to that value column, so typing goes to new texts. GetNewTexts first stores what the
 * editor still holds, then collects the value parts.
 */
#include "analysis/AliasQueryForm.h"

#include "units/MaxLengthTextUnit.h"

CAliasQueryForm::CAliasQueryForm() { m_nGroups = 1; }

int CAliasQueryForm::SetItems(const CStringArray& texts)
{
    for (int i = 0; i < texts.GetSize(); ++i) {
        Row row;
        row.name = texts[i];
        row.display = texts[i];
        row.cells.assign(1, NewCell());
        m_rows.push_back(row);
    }
    if (!m_rows.empty())
        SetCurrentCell(0, 1 + kValue, TRUE);
    return 1;
}

void CAliasQueryForm::SetTitles(const CString& first, const CString& second)
{
    m_headers[0] = first;
    m_headers[1 + kValue] = second;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CAliasQueryForm::ResetNewTexts()
{
    for (int row = 0; row < GetRowCount(); ++row)
        SetCellPart(row, 0, kValue, GetFieldName(row));
    HideScrollBars();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

int CAliasQueryForm::SetNewTexts(const CStringArray& texts)
{
    // Stops at the shorter of the two: with 5 rows and 3 texts, rows 3 and 4 keep what they had.
    for (int row = 0; row < GetRowCount() && row < texts.GetSize(); ++row)
        SetCellPart(row, 0, kValue, texts[row]);
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return 1;
}

void CAliasQueryForm::GetNewTexts(CStringArray& texts)
{
    // OK pressed while a title is typed: the cell takes it first.
    if (GetCurrentRow() >= 0)
        SetCellPart(GetCurrentRow(), 0, kValue, GetEditor()->GetText());
    for (int row = 0; row < GetRowCount(); ++row)
        texts.Add(GetCellPart(row, 0, kValue));
}

void CAliasQueryForm::SetCurrentCell(int row, int, BOOL force)
{
    // The requested column is ignored; the 1 skips the name column.
    CGeneralQueryForm::SetCurrentCell(row, 1 + kValue, force);
}

void CAliasQueryForm::InitColumnWidths()
{
    CRect client;
    GetClientRect(&client);
    m_widths[0] = client.Width() / 2;
    m_widths[1] = 0;
    // Takes the remainder, so an odd width leaves no gap: 301 splits into 150 and 151.
    m_widths[2] = client.Width() - m_widths[0];
    m_widths[3] = 0;
}

void CAliasQueryForm::ChooseEditor()
{
    m_editorKind = kTextEditor;
    static_cast<CMaxLengthTextUnit*>(GetEditor())->SetMaxLength(m_nMaxLength);
    GetEditor()->SetFormatText(CString());
}

void CAliasQueryForm::OnSize(UINT nType, int cx, int cy)
{
    CGeneralQueryForm::OnSize(nType, cx, cy);
    InitColumnWidths();
    Invalidate(FALSE);
}
