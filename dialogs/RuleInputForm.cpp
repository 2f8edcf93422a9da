/*
 * Edits the rule of one mapping row in a one-row grid. LoadRule remembers the list and item,
 * copies the rule into the cell and rebuilds its choices from the row's two type names. CommitEdit
 * writes the editor's text back to the same row. The list is held by pointer only, so the item
 * index is checked against the list's current length before writing.
 */
#include "dialogs/RuleInputForm.h"

#include "platform/ui/ClientDC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"
#include "propgrid/FormatLists.h"
#include "propgrid/RowSetTexts.h"

namespace {

const RowSetText kRuleRow[] = {{"规则", nullptr, nullptr}};

bool IsType(const CString& text, const char* utf8) { return text == CString::FromUtf8(utf8); }

// Either side text, the other `type`.
bool TextAnd(const CString& source, const CString& target, const char* type)
{
    return (IsType(source, type) && IsType(target, "文本")) || (IsType(source, "文本") && IsType(target, type));
}

} // namespace

CRuleInputForm::CRuleInputForm() = default;

CRuleInputForm::~CRuleInputForm() = default;

BOOL CRuleInputForm::CreateOver(CDialog* dialog, int place)
{
    m_pOwnerWnd = dialog;
    if (!Create(kId, dialog))
        return FALSE;
    if (CWnd* area = dialog->GetDlgItem(place)) {
        CRect rc;
        area->GetWindowRect(&rc);
        // GetWindowRect answers in screen coordinates, but a child window is moved in its parent's
        // client coordinates.
        dialog->ScreenToClient(&rc);
        MoveWindow(rc);
    }
    dialog->MoveLabelTo(place, this);
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CRuleInputForm::BuildRowTables()
{
    if (!m_ruleTable) {
        m_ruleTable = std::make_unique<InputRowTable>(1, kRuleRow);
        // LoadRule relies on the rule cell having a choice list, which it refills for each item.
        m_ruleTable->SetChoices(0, {});
    }
    m_nRuleCell = 1;
    ShowRowTable(*m_ruleTable);
}

void CRuleInputForm::GetHelpText(int) {}

void CRuleInputForm::FillRuleChoices(CStringList& choices) const
{
    const CString source = m_pRuleList->GetItemText(m_nRuleItem, kSourceTypeColumn);
    const CString target = m_pRuleList->GetItemText(m_nRuleItem, kTargetTypeColumn);
    // The first match wins. Date to text gets the date formats, single to text its own, but single
    // to decimal the double formats, because the decimal test comes earlier. Text to text matches
    // nothing and leaves the list empty.
    if (TextAnd(source, target, "日期"))
        FillDateFormatList(choices);
    else if (TextAnd(source, target, "布尔"))
        FillBooleanFormatList(choices);
    // A decimal target needs a rule to be written at all (its decimals come
    // from the format), so it is offered the same formats as a decimal source.
    else if (TextAnd(source, target, "双精度型") || IsType(source, "数值") || IsType(target, "数值"))
        FillDoubleFormatList(choices);
    else if (IsType(source, "单精度型") && IsType(target, "文本"))
        FillSingleFormatList(choices);
}

void CRuleInputForm::LoadRule(CListCtrl* list, int item)
{
    // Makes sure that the table exists before its cells are used, even when the form is not active
    // yet.
    if (!m_bActive)
        BuildRowTables();
    m_pRuleList = list;
    // A null list or an index past the end counts as no item: with 3 rows, item 3 becomes -1.
    m_nRuleItem = list && item < list->GetItemCount() ? item : -1;
    m_bModified = FALSE;
    InputCell& cell = m_ruleTable->Cells()[m_nRuleCell];
    // Emptied first, because FillRuleChoices may add nothing and the previous item's choices would
    // remain.
    cell.pChoices->RemoveAll();
    *cell.pText = m_nRuleItem >= 0 ? list->GetItemText(m_nRuleItem, kRuleColumn) : CString();
    if (m_nRuleItem >= 0)
        FillRuleChoices(*cell.pChoices);
    GetDropButton().Hide();
    SetEditorText(*cell.pText);
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        DrawCells(&dc);
    }
}

const CStringList* CRuleInputForm::GetRuleChoices()
{
    return m_ruleTable ? m_ruleTable->Cells()[m_nRuleCell].pChoices : nullptr;
}

BOOL CRuleInputForm::CanTypeInCell(int cellIndex)
{
    if (!m_bActive || !m_ruleTable || cellIndex != m_nRuleCell)
        return FALSE;
    const InputCell& cell = m_ruleTable->Cells()[cellIndex];
    if (!cell.bEnabled)
        return FALSE;
    // A missing list allows free typing, whereas an empty one, as for two types without formats,
    // does not.
    if (!cell.pChoices)
        return TRUE;
    // The boolean pairs may be joined by a pair of one's own; formats are chosen.
    return !cell.pChoices->IsEmpty() && cell.pChoices->GetHead() == CString::FromUtf8("是/否");
}

void CRuleInputForm::OfferChoices()
{
    InputCell& cell = CurrentValueCell();
    if (!cell.pChoices || cell.pChoices->IsEmpty())
        return;
    const CRect rc = GetCellRect(0, 1);
    ShowChoiceButton(CPoint(rc.right, rc.top), cell.pChoices, nullptr);
}

BOOL CRuleInputForm::CommitEdit()
{
    if (!m_bActive || !m_bModified || !m_pRuleList || m_nRuleItem < 0 || m_nRuleItem >= m_pRuleList->GetItemCount())
        return FALSE;
    // The editor's text must reach the cell first, since the next line copies the cell's text into
    // the list.
    StoreEditorText();
    m_pRuleList->SetItemText(m_nRuleItem, kRuleColumn, *m_ruleTable->Cells()[m_nRuleCell].pText);
    return TRUE;
}
