/*
 * Collects an extra condition for a statistic, a saved query or a trend chart. The constructor
 * already reads the item's condition fields, so the caller can ask HasFields before showing the
 * dialog. OnInitDialog gives those fields to the grid, a grid change rewrites the condition box,
 * and OnOK copies the box into m_strCondition.
 */
#include "analysis/DlgRptWithExtra.h"

#include "project/TaggedText.h"
#include "project/ZarnDoc.h"
#include "platform/core/StringList.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/UiConstants.h"

#include <memory>

namespace {

constexpr char kQueryButton[] = "确定";

// A list of one "<SQL>" item becomes the rows the statement reads.
void LoadSqlLists(CZarnDoc* doc, std::vector<std::vector<CString>>& lists)
{
    for (std::vector<CString>& list : lists) {
        // Only a list of exactly one item is taken as a statement; a longer list keeps its items,
        // even if one contains "<SQL>".
        if (list.size() != 1 || list[0].Find("<SQL>") < 0)
            continue;
        CStringList source;
        source.AddTail(list[0]);
        // The pointer takes over the returned list and frees it at the end of each turn.
        std::unique_ptr<CStringList> rows(doc ? doc->LoadSqlChoiceList(&source, nullptr, nullptr) : nullptr);
        // Cleared even when no rows came back, so that the statement text itself does not show up
        // as a choice.
        list.clear();
        for (POSITION p = rows ? rows->GetHeadPosition() : nullptr; p;)
            list.push_back(rows->GetNext(p));
    }
}

} // namespace

CDlgRptWithExtra::CDlgRptWithExtra(CZarnDoc* doc, const CString& itemName, int itemKind, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDoc(doc), m_strItem(itemName), m_nKind(itemKind)
{
    SetHelpTopic("::/Web/dlg_rpt_with_extra.txt");
    MapNotifyHdr(CGeneralQueryForm::kChangedCode, CGeneralQueryForm::kControlId, &CDlgRptWithExtra::OnGridChanged);
    ReadFields();
}

BOOL CDlgRptWithExtra::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strItem);
    // Statistics keep the button text of the dialog template.
    if (m_nKind != kStatistics)
        SetDlgItemText(IDOK, CString::FromUtf8(kQueryButton));
    m_grid.PlaceOver(this, IDC_GRID);
    m_grid.SetFields(m_names, m_kinds, m_formats, &m_lists, &m_freeEntry, &m_captions, 1, 1);
    // Users without the query right build the condition only through the grid.
    if (m_pDoc && m_pDoc->GetUserQueryRight() == 0)
        if (CWnd* condition = GetDlgItem(IDC_CONDITION))
            condition->EnableWindow(FALSE);
    m_grid.SetFocus();
    return FALSE;
}

void CDlgRptWithExtra::ReadFields()
{
    if (!m_pDoc)
        return;
    CStringArray inputs;
    CUIntArray types;
    CString parameter;
    BOOL found = FALSE;
    // An unknown kind leaves found FALSE and so ends with no fields.
    switch (m_nKind) {
    case kStatistics:
        found = m_pDoc->GetStatConditionFields(m_strItem, m_names, m_captions, types, m_formats, inputs);
        break;
    case kSavedQuery:
        found = m_pDoc->GetQueryConditionFields(m_strItem, m_names, m_captions, types, m_formats, inputs, parameter);
        break;
    case kTrendChart:
        found = m_pDoc->GetTrendConditionFields(m_strItem, m_names, m_captions, types, m_formats, inputs);
        break;
    default: break;
    }
    if (!found) {
        // A failed lookup may have added names already. Clearing them is enough to make HasFields
        // answer FALSE.
        m_names.RemoveAll();
        return;
    }
    ParseInputConditions(inputs, m_lists, m_freeEntry);
    // Works in place on the lists just parsed, so it must follow the parsing. Any statements are
    // read during construction, before HasFields can be asked.
    LoadSqlLists(m_pDoc, m_lists);
    for (int i = 0; i < types.GetSize(); ++i)
        m_kinds.push_back(int(types[i]));
}

void CDlgRptWithExtra::OnGridChanged(NMHDR*, intptr_t* result)
{
    // Replaces whatever was typed into the box before.
    SetDlgItemText(IDC_CONDITION, m_grid.BuildWhere());
    if (result)
        *result = 0;
}

void CDlgRptWithExtra::OnOK()
{
    // A refusal by the grid keeps the dialog open and m_strCondition unchanged.
    if (m_grid.ReportRefusal())
        return;
    // An empty box is accepted, so the caller must expect an empty condition. The text is stored
    // as the box gives it, without removing line breaks.
    GetDlgItemText(IDC_CONDITION, m_strCondition);
    EndDialog(IDOK);
}

LRESULT CDlgRptWithExtra::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_grid.OnHostMessage(message);
    return CDialog::WindowProc(message, wParam, lParam);
}
