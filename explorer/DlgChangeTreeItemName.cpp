/*
 * Edits a design item's name, position and icon number. The initial texts go straight into the
 * controls, and the result members are filled when OK runs the data exchange. OK starts disabled
 * and is enabled by a change of name or by choosing an icon. The icon travels as text and becomes
 * a number only on closing, through IconOfText.
 */
#include "explorer/DlgChangeTreeItemName.h"

#include "project/ZarnDoc.h"
#include "explorer/ItemDialogHooks.h"
#include "explorer/ItemNameRules.h"

#include <cstdlib>

namespace {

enum : int { IDC_NAME = 1089, IDC_POSITION = 1090, IDC_ICON = 1091, IDC_CHOOSE_ICON = 1652 };
constexpr int kMaxIconChars = 4;

const DWORD kHelpPopups[] = {IDC_NAME, 1, IDC_POSITION, 2, IDOK, 3, IDCANCEL, 4, IDHELP_BUTTON, 5, 0, 0};

} // namespace

CDlgChangeTreeItemName::CDlgChangeTreeItemName(const CString& name, const CString& position, CZarnDoc* doc,
                                               CWnd* pParent)
    : CDialog(IDD, pParent), m_strInitialName(name), m_strInitialPosition(position), m_pDoc(doc)
{
    SetHelpTopic("::/Web/dlg_change_tree_item_name.txt", kHelpPopups);
    MapNotify(EN_CHANGE, IDC_NAME, &CDlgChangeTreeItemName::OnNameChange);
    MapNotify(BN_CLICKED, IDC_CHOOSE_ICON, &CDlgChangeTreeItemName::OnChooseIcon);
}

int CDlgChangeTreeItemName::IconOfText(const CString& text, int imageCount)
{
    if (text == CString::FromUtf8("无效") || text.IsEmpty())
        return 0;
    // Text without leading digits reads as 0, and so does a number outside the images. With 20
    // images "12" gives 12, with 10 it gives 0.
    const int number = std::atoi(text.GetString());
    return number >= 0 && number < imageCount ? number : 0;
}

void CDlgChangeTreeItemName::DoDataExchange(CDataExchange* pDX)
{
    // Each check follows the exchange of its own field, so it tests the text just read.
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxItemNameChars);
    DDV_ItemName(pDX, m_strName);
    DDX_Text(pDX, IDC_POSITION, m_strPosition);
    DDX_Text(pDX, IDC_ICON, m_strIcon);
    DDV_MaxChars(pDX, m_strIcon, kMaxIconChars);
}

BOOL CDlgChangeTreeItemName::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_NAME, m_strInitialName);
    SetDlgItemText(IDC_POSITION, m_strInitialPosition);
    // Without a picker the number is typed.
    GetDlgItem(IDC_CHOOSE_ICON)->EnableWindow(GetIconPicker() && m_pDoc);
    // Disabled after the texts are set, because filling the name edit can itself raise EN_CHANGE
    // and enable OK through OnNameChange.
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    SelectTextOnFocus(IDC_NAME);
    GotoDlgCtrl(GetDlgItem(IDC_NAME));
    // FALSE keeps the focus placed on the name above.
    return FALSE;
}

void CDlgChangeTreeItemName::OnNameChange()
{
    CString name;
    GetDlgItemText(IDC_NAME, name);
    GetDlgItem(IDOK)->EnableWindow(!name.IsEmpty());
}

void CDlgChangeTreeItemName::OnChooseIcon()
{
    const IconPicker& picker = GetIconPicker();
    if (!picker || !m_pDoc)
        return;
    CString text;
    GetDlgItemText(IDC_ICON, text);
    const int count = m_pDoc->GetImageList().GetImageCount();
    int icon = std::atoi(text.GetString());
    // The picker starts from a valid image number, or from 0 when the typed text is none.
    if (icon <= 0 || icon >= count)
        icon = 0;
    if (!picker(m_pDoc, TRUE, icon, this))
        return;
    // The count is taken again because the picker was given the document and the earlier count
    // predates it. Image 0 is valid here and shows as "0".
    if (icon < 0 || icon >= m_pDoc->GetImageList().GetImageCount())
        text = CString::FromUtf8("无效");
    else
        text.Format("%d", icon);
    SetDlgItemText(IDC_ICON, text);
    // Lets a change of icon alone be confirmed.
    GetDlgItem(IDOK)->EnableWindow(TRUE);
}

void CDlgChangeTreeItemName::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Without a document the count is 0, so the icon becomes 0 whatever the text says.
    m_nIcon = IconOfText(m_strIcon, m_pDoc ? m_pDoc->GetImageList().GetImageCount() : 0);
    EndDialog(IDOK);
}
