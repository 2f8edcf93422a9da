// Typing into the current value, offering and taking choices, and the commit.
#include "propgrid/InputForm.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/Clipboard.h"

#include <vector>
#include "platform/ui/ClientDC.h"
#include "units/MaxLengthTextUnit.h"

namespace {

constexpr int kDefaultMaxLength = 2000;

struct RowLimit {
    int kind;
    int row;
    int bytes;
};

// Byte limits of the rows that have one; every other row takes 2000.
constexpr RowLimit kRowLimits[] = {
    {kObjectTableUnit, kRowNumber, 4},       {kObjectTableUnit, kRowFieldName, 64},
    {kObjectTableUnit, kRowLength, 3},       {kObjectTableUnit, kRowRule, 2048},
    {kObjectTableUnit, kRowRuleText, 255},   {kObjectTableUnit, kRowDefault, 255},
    {kObjectTableUnit, kRowFormat, 255},     {kObjectTableUnit, kRowPlaceholder, 1},
    {kObjectTableUnit, kRowUnitTip, 200},    {kObjectTableUnit, kRowTableTip, 200},
    {kObjectTableUnit, kRowRecordRuleText, 200}, {kObjectRelation, 1, 64},
    {kObjectQuery, 1, 100},                  {kObjectQuery, 8, 200},
};

} // namespace

int CInputForm::GetMaxTextLength() const
{
    if (!m_bActive)
        return kDefaultMaxLength;
    for (const RowLimit& limit : kRowLimits) {
        if (limit.kind == m_nObjectKind && limit.row == m_nCurRow)
            return limit.bytes;
    }
    return kDefaultMaxLength;
}

BOOL CInputForm::CanTypeInCell(int cellIndex)
{
    if (!m_bActive || !m_pCells || cellIndex < 0 || cellIndex >= m_nSetRows * 2)
        return FALSE;
    const InputCell& cell = m_pCells[cellIndex];
    if (!cell.bEnabled)
        return FALSE;
    if (!cell.pChoices || cell.nFormatKind == kFormatDate)
        return TRUE;
    const int row = cellIndex / 2;
    switch (m_nObjectKind) {
    case kObjectTableUnit:
        if (row == kRowFormat)
            return cell.nFormatKind == kFormatText || cell.nFormatKind == kFormatBoolean ||
                   cell.nFormatKind == kFormatDocument;
        return row == kRowPlaceholder || row == kRowFieldName;
    case kObjectQuery:
        return row == 2;
    default:
        return FALSE;
    }
}

void CInputForm::OnChar(UINT ch, UINT, UINT)
{
    if (!m_bActive)
        return;
    if (ch == VK_BACK || ch == VK_TAB || ch == VK_RETURN || ch == VK_ESCAPE)
        return;
    const int cell = m_nCurRow * 2 + 1;
    if (!CanTypeInCell(cell) || (m_pCells[cell].bDigitsOnly && (ch < '0' || ch > '9'))) {
        MessageBeep(UINT(-1));
        return;
    }
    CClientDC dc(this);
    HideCaret();
    m_pEditor->OnChar(ch, &dc);
    m_bModified = TRUE;
    RedrawEditor(&dc);
    ShowCaret();
}

BOOL CInputForm::SetValue(int cellIndex, const CString& text)
{
    if (!m_pCells || cellIndex < 0 || cellIndex >= m_nSetRows * 2)
        return FALSE;
    *m_pCells[cellIndex].pText = text;
    const int row = cellIndex / 2;
    if (row == m_nCurRow && cellIndex % 2 == m_nCurCol) {
        m_pEditor->SetText(&text);
        m_pEditor->SetCaretOffset(text.GetLength());
    }
    RedrawCell(row, cellIndex % 2);
    return TRUE;
}

// ---- choices ----------------------------------------------------------------

void CInputForm::OfferChoices()
{
    InputCell& cell = m_pCells[m_nCurRow * 2 + 1];
    if (!cell.pChoices || cell.pChoices->IsEmpty())
        return;
    const CRect rc = GetCellRect(m_nCurRow, 1);
    CStringArray* hints = (m_nObjectKind == kObjectTableUnit && m_nCurRow == kRowFieldType) ? &m_typeHints : nullptr;
    if (m_nObjectKind == kObjectTableUnit)
        ShowChoiceButton(CPoint(rc.right, rc.top), cell.pChoices, hints);
}

void CInputForm::ShowChoiceButton(CPoint at, CStringList* choices, CStringArray* hints)
{
    if (!m_bFocused)
        return;
    m_dropButton.SetValueList(choices, 0);
    m_dropButton.SetStatusTexts(hints);
    m_dropButton.ShowAt(at, m_nRowHeight);
}

void CInputForm::OnChoicePicked() { PickChoice(m_choiceList.GetCurSel()); }

void CInputForm::PickChoice(int index)
{
    if (!m_bActive)
        return;
    InputCell& cell = m_pCells[m_nCurRow * 2 + 1];
    if (!cell.pChoices || !cell.bEnabled)
        return;
    POSITION pos = cell.pChoices->FindIndex(index);
    if (!pos)
        return;
    const CString picked = cell.pChoices->GetAt(pos);
    if (picked == GetEditorText() && m_nObjectKind != kObjectRelation)
        return;
    *cell.pText = picked;
    m_pEditor->SetText(&picked);
    m_bModified = TRUE;
    if (m_nObjectKind == kObjectTableUnit && m_nCurRow == kRowUnitKind) {
        // The unit kind changes how many rows show: the grid repaints itself.
        CommitTableUnitChoice(m_nCurRow, index);
        return;
    }
    if (m_nObjectKind == kObjectTableUnit)
        CommitTableUnitChoice(m_nCurRow, index);
    RedrawCell(m_nCurRow, 1);
}

// ---- commit and clipboard ---------------------------------------------------

BOOL CInputForm::CommitEdit()
{
    if (!m_bActive)
        return FALSE;
    StoreEditorText();
    BOOL result = FALSE;
    if (m_nObjectKind == kObjectTableUnit) {
        if (m_unitCommitter)
            result = m_unitCommitter(*this);
        else {
            m_pForm = nullptr;
            m_nUnit = -1;
        }
    }
    m_bModified = FALSE;
    return result;
}

BOOL CInputForm::CanCut()
{
    return m_bActive && !m_pEditor->IsSelectionEmpty() && CanTypeInCell(m_nCurRow * 2 + 1);
}

BOOL CInputForm::CanPaste()
{
    if (!m_bActive || !CanTypeInCell(m_nCurRow * 2 + 1))
        return FALSE;
    // The placeholder is one single-byte character: pasted text is never that.
    if (m_nObjectKind == kObjectTableUnit && m_nCurRow == kRowPlaceholder)
        return FALSE;
    return IsClipboardFormatAvailable(CF_TEXT);
}

void CInputForm::OnEditCopy()
{
    if (m_bActive && !m_pEditor->IsSelectionEmpty())
        m_pEditor->CopySelection();
}

void CInputForm::OnEditCut()
{
    if (!CanCut())
        return;
    CClientDC dc(this);
    HideCaret();
    m_pEditor->Cut(&dc, TRUE);
    m_bModified = TRUE;
    RedrawEditor(&dc);
    ShowCaret();
}

void CInputForm::OnEditPaste()
{
    if (!CanPaste())
        return;
    CClientDC dc(this);
    HideCaret();
    std::vector<BYTE> bytes;
    if (GetClipboardData(CF_TEXT, bytes) && !bytes.empty()) {
        bytes.push_back(0);
        m_pEditor->Paste(&dc, nullptr, CF_TEXT, reinterpret_cast<const char*>(bytes.data()));
    }
    m_bModified = TRUE;
    RedrawEditor(&dc);
    ShowCaret();
}
