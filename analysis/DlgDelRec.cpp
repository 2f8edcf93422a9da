/*
 * Lets the user pick a deletion scope and, for the counted one, a number, leaving both in m_nScope
 * and m_nCount for the opener. The scope value doubles as radio button index and as index into the
 * question table, so the three orders must agree.
 */
#include "analysis/DlgDelRec.h"

#include <algorithm>

namespace {

constexpr UINT kMinCount = 1;
constexpr UINT kMaxCount = 99999;
// In the order of the scopes.
constexpr UINT kQuestions[] = {
    463, // "删除记录集全部记录将使这些记录信息永远丢失。…"
    688, // "删除当前记录将使该记录信息永远丢失。…"
    711, // "…当前记录及其后面的全部记录吗？"
    712, // "…当前记录及其后面指定数目的记录吗？"
};

} // namespace

CDlgDelRec::CDlgDelRec(BOOL currentAllowed, CWnd* pParent)
    : CDialog(IDD, pParent), m_nScope(currentAllowed ? kCurrent : kAll), m_bCurrentAllowed(currentAllowed)
{
    SetHelpTopic("::/Web/dlg_del_rec.txt");
    MapNotifyRange(BN_CLICKED, IDC_ALL, IDC_COUNTED, &CDlgDelRec::OnScopeClicked);
}

UINT CDlgDelRec::QuestionOf(int scope)
{
    // Values outside the scopes are pulled to the nearest one, so the table is not read past its
    // ends.
    return kQuestions[std::clamp(scope, int(kAll), int(kCounted))];
}

BOOL CDlgDelRec::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The starting scope is kCurrent or kAll, and neither uses the count.
    if (CWnd* count = GetDlgItem(IDC_COUNT))
        count->EnableWindow(FALSE);
    if (!m_bCurrentAllowed)
        for (int id : {IDC_CURRENT, IDC_TO_END, IDC_COUNTED})
            if (CWnd* button = GetDlgItem(id))
                button->EnableWindow(FALSE);
    return TRUE;
}

void CDlgDelRec::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_ALL, m_nScope);
    DDX_Text(pDX, IDC_COUNT, m_nCount);
    // The range is tested for every scope; the initial count of 1 passes.
    DDV_MinMaxUInt(pDX, m_nCount, kMinCount, kMaxCount);
}

void CDlgDelRec::OnScopeClicked(UINT id)
{
    CWnd* count = GetDlgItem(IDC_COUNT);
    if (!count)
        return;
    count->EnableWindow(id == IDC_COUNTED);
    if (id == IDC_COUNTED)
        GotoDlgCtrl(count);
}
