#include "analysis/DlgRecFind.h"

#include "doc/ZarnDoc.h"
#include "platform/core/WordArray.h"
#include "platform/dao/DaoConstants.h"
#include "platform/ui/UiConstants.h"

namespace {

// Line breaks typed into the box are no part of the text (the box may give
// them as "\r\n" or "\n").
CString WithoutLineBreaks(CString text)
{
    text.Remove('\r');
    text.Remove('\n');
    return text;
}

} // namespace

CDlgRecFind::CDlgRecFind(CZarnDoc* doc, const CString& source, BOOL isTable, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDoc(doc), m_strSource(source), m_bTable(isTable)
{
    SetHelpTopic("::/Web/dlg_rec_find.txt");
    MapNotify(EN_CHANGE, IDC_CONDITION, &CDlgRecFind::UpdateOk);
    MapNotifyHdr(CGeneralQueryForm::kChangedCode, CGeneralQueryForm::kControlId, &CDlgRecFind::OnGridChanged);
}

BOOL CDlgRecFind::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strSource.IsEmpty() && m_bTable && m_pDoc) {
        CStringArray names, formats;
        CWordArray kinds;
        m_pDoc->GetTableFieldDefs(m_strSource, &names, nullptr, nullptr, nullptr, nullptr, &kinds, nullptr, &formats,
                                  nullptr, nullptr, nullptr, nullptr, nullptr);
        m_aNames.RemoveAll();
        m_aNames.Append(names);
        m_aFormats.RemoveAll();
        m_aFormats.Append(formats);
        m_aTypes.clear();
        for (int i = 0; i < kinds.GetSize(); ++i)
            m_aTypes.push_back(kinds[i]);
    }
    m_grid.PlaceOver(this, IDC_GRID);
    m_grid.SetFields(m_aNames, m_aTypes, m_aFormats, nullptr, nullptr, nullptr, 1, 1);
    CheckRadioButton(IDC_NEXT, IDC_LAST, IDC_NEXT + m_nDirection);
    UpdateOk();
    m_grid.SetFocus();
    return FALSE;
}

void CDlgRecFind::OnGridChanged(NMHDR*, intptr_t*)
{
    SetDlgItemText(IDC_CONDITION, m_grid.BuildWhere());
    UpdateOk();
}

void CDlgRecFind::UpdateOk()
{
    CString condition;
    GetDlgItemText(IDC_CONDITION, condition);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!WithoutLineBreaks(condition).IsEmpty());
}

void CDlgRecFind::OnOK()
{
    CString condition;
    GetDlgItemText(IDC_CONDITION, condition);
    if (m_grid.ReportRefusal())
        return;
    m_strCondition = WithoutLineBreaks(condition);
    if (m_strCondition.IsEmpty())
        return;
    const int checked = GetCheckedRadioButton(IDC_NEXT, IDC_LAST);
    m_nDirection = checked >= IDC_NEXT ? checked - IDC_NEXT : kNext;
    EndDialog(IDOK);
}

LONG CDlgRecFind::GetDaoDirection() const
{
    switch (m_nDirection) {
    case kPrevious: return AFX_DAO_PREV;
    case kFirst: return AFX_DAO_FIRST;
    case kLast: return AFX_DAO_LAST;
    default: return AFX_DAO_NEXT;
    }
}

LRESULT CDlgRecFind::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_grid.OnHostMessage(message);
    return CDialog::WindowProc(message, wParam, lParam);
}
