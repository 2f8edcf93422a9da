/*
 * Shows one user's object rights in a list and writes them back on OK. The list control does the
 * per-object work: it gets the document and user, is filled, and at the end collects the rights,
 * while the dialog itself handles only the user's name and query right.
 */
#include "dialogs/DlgAccessCtrl.h"

#include "db/UserInfo.h"
#include "platform/ui/ListCtrl.h"

namespace {
constexpr int kQueryAllowed = 1;
} // namespace

CDlgAccessCtrl::CDlgAccessCtrl(CZarnDoc* doc, CUserInfo* user, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDoc(doc), m_pUser(user)
{
    SetHelpTopic("::/Web/dlg_access_ctrl.txt");
    MapNotifyHdr(LVN_ITEMCHANGED, IDC_LIST, &CDlgAccessCtrl::OnItemChanged);
}

BOOL CDlgAccessCtrl::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_LIST, this);
    m_list.SetDocument(m_pDoc, m_pUser);
    m_list.FillObjects();
    SetDlgItemText(IDC_USER, m_pUser ? m_pUser->m_strUserName : CString());
    CheckDlgButton(IDC_QUERY, m_pUser && m_pUser->m_nQueryRight ? 1 : 0);
    return TRUE;
}

void CDlgAccessCtrl::OnItemChanged(NMHDR* header, intptr_t*)
{
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(header);
    // A row gaining the focus brings up its choices. Any other change leaves the button alone
    // while some row still holds the focus.
    if (nm->uNewState & LVIS_FOCUSED)
        m_list.ShowRightChoices(nm->iItem);
    else if (m_list.GetNextItem(-1, LVNI_FOCUSED) < 0)
        m_list.HideDropButton();
}

void CDlgAccessCtrl::OnOK()
{
    m_list.CollectRights();
    if (m_pUser)
        m_pUser->m_nQueryRight = IsDlgButtonChecked(IDC_QUERY) ? kQueryAllowed : 0;
    EndDialog(IDOK);
}
