#include "dialogs/RuleInputForm.h"

#include "platform/ui/ListCtrl.h"

BOOL CRuleInputForm::AttachTo(CWnd* dialog) { return SubclassDlgItem(kId, dialog); }

void CRuleInputForm::LoadRule(CListCtrl* list, int row, const std::vector<CDaoFieldInfo>*, const CUIntArray*)
{
    m_pList = list;
    m_nRow = list && row >= 0 && row < list->GetItemCount() ? row : -1;
    SetRuleText(m_nRow >= 0 ? list->GetItemText(m_nRow, kRuleColumn) : CString());
}

void CRuleInputForm::StoreRule()
{
    if (m_pList && m_nRow >= 0 && m_nRow < m_pList->GetItemCount())
        m_pList->SetItemText(m_nRow, kRuleColumn, GetRuleText());
}

CString CRuleInputForm::GetRuleText() const
{
    CString text;
    if (GetSafeHwnd())
        GetWindowText(text);
    return text;
}

void CRuleInputForm::SetRuleText(const CString& text)
{
    if (GetSafeHwnd())
        SetWindowText(text);
}
