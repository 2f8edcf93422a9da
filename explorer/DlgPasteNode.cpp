/*
 * Asks for a new name, starting from the one passed to the constructor, and refuses one that is
 * too long or holds a forbidden character.
 */
#include "explorer/DlgPasteNode.h"

#include "explorer/ItemNameRules.h"

namespace {
enum : int { IDC_NAME = 1089 };
} // namespace

CDlgPasteNode::CDlgPasteNode(const CString& name, CWnd* pParent) : CDialog(IDD, pParent), m_strName(name) {}

void CDlgPasteNode::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxItemNameChars);
    DDV_ItemName(pDX, m_strName);
}

BOOL CDlgPasteNode::OnInitDialog()
{
    CDialog::OnInitDialog();
    GotoDlgCtrl(GetDlgItem(IDC_NAME));
    return FALSE;
}
