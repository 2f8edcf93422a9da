/*
 * The six public numbers go into the edits when the dialog opens and come back on OK, where each
 * new size must lie in kLeast..kMost. OK starts disabled, and a change in either new-size edit
 * enables it.
 */
#include "dialogs/DlgPicSize.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/UiConstants.h"

namespace
{

constexpr int IDC_PICSIZE_CURRENT_HEIGHT = 1537;
constexpr int IDC_PICSIZE_CURRENT_WIDTH = 1538;
constexpr int IDC_PICSIZE_NEW_HEIGHT = 1539;
constexpr int IDC_PICSIZE_NEW_WIDTH = 1540;
constexpr int IDC_PICSIZE_NATURAL_HEIGHT = 1541;
constexpr int IDC_PICSIZE_NATURAL_WIDTH = 1542;

} // namespace

CDlgPicSize::CDlgPicSize(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_pic_size.txt");
    MapNotify(EN_CHANGE, IDC_PICSIZE_NEW_HEIGHT, &CDlgPicSize::OnNewSizeChanged);
    MapNotify(EN_CHANGE, IDC_PICSIZE_NEW_WIDTH, &CDlgPicSize::OnNewSizeChanged);
}

BOOL CDlgPicSize::OnInitDialog()
{
    CDialog::OnInitDialog();
    SelectTextOnFocus(IDC_PICSIZE_NEW_HEIGHT);
    SelectTextOnFocus(IDC_PICSIZE_NEW_WIDTH);
    // Must follow the base OnInitDialog: filling the edits there raises EN_CHANGE, which would
    // enable OK again.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    if (CWnd* height = GetDlgItem(IDC_PICSIZE_NEW_HEIGHT))
        height->SetFocus();
    // FALSE keeps the focus on the height edit; TRUE would let the dialog manager move it.
    return FALSE;
}

void CDlgPicSize::OnNewSizeChanged()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
}

void CDlgPicSize::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_PICSIZE_NATURAL_HEIGHT, m_nNaturalHeight);
    DDX_Text(pDX, IDC_PICSIZE_NATURAL_WIDTH, m_nNaturalWidth);
    DDX_Text(pDX, IDC_PICSIZE_CURRENT_HEIGHT, m_nCurrentHeight);
    DDX_Text(pDX, IDC_PICSIZE_CURRENT_WIDTH, m_nCurrentWidth);
    DDX_Text(pDX, IDC_PICSIZE_NEW_HEIGHT, m_nNewHeight);
    // The check directly follows its own edit's exchange, so a refused number puts the user back
    // in that edit.
    DDV_MinMaxUInt(pDX, m_nNewHeight, kLeast, kMost);
    DDX_Text(pDX, IDC_PICSIZE_NEW_WIDTH, m_nNewWidth);
    DDV_MinMaxUInt(pDX, m_nNewWidth, kLeast, kMost);
}
