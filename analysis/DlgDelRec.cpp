#include "analysis/DlgDelRec.h"

namespace {

constexpr UINT kMinCount = 1;
constexpr UINT kMaxCount = 99999;

} // namespace

CDlgDelRec::CDlgDelRec(BOOL currentAllowed, CWnd* pParent)
    : CDialog(IDD, pParent), m_nScope(currentAllowed ? kCurrent : kAll), m_bCurrentAllowed(currentAllowed)
{
    SetHelpTopic("::/Web/dlg_del_rec.txt");
    MapNotifyRange(BN_CLICKED, IDC_ALL, IDC_COUNTED, &CDlgDelRec::OnScopeClicked);
}

BOOL CDlgDelRec::OnInitDialog()
{
    CDialog::OnInitDialog();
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
