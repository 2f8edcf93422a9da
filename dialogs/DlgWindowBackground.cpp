/*
 * Lets the user replace a window's background picture or do without one. The starting choice
 * follows from whether the current path is empty, and the two radio buttons switch the path box
 * and the browse button on and off. The current path is for display; the answer is in m_strPath
 * and m_bNoPicture once the dialog's data is saved.
 */
#include "dialogs/DlgWindowBackground.h"

#include "dialogs/DlgOpenPic.h"
#include "platform/ui/DataExchange.h"

namespace
{

constexpr char kBrowseCaption[] = "插入";
// Pairs of label and pattern split by bars; the double bar ends the list.
constexpr char kBrowseFilter[] =
    "位图(*.bmp)|*.bmp|JPG(*.jpg)|*.jpg|PCX(*.pcx)|*.pcx|GIF(*.gif)|*.gif|TIF(*.tif)|*.tif|TGA(*.tga)|*.tga||";

} // namespace

CDlgWindowBackground::CDlgWindowBackground(const CString& current, CWnd* pParent)
    : CDialog(IDD, pParent), m_strCurrent(current), m_bNoPicture(current.IsEmpty() ? 1 : 0)
{
    MapNotify(BN_CLICKED, IDC_USE_PICTURE, &CDlgWindowBackground::OnChoice);
    MapNotify(BN_CLICKED, IDC_NO_PICTURE, &CDlgWindowBackground::OnChoice);
    MapNotify(BN_CLICKED, IDC_BROWSE, &CDlgWindowBackground::OnBrowse);
}

void CDlgWindowBackground::RememberPicturesIn(CString* folder, int* filterIndex)
{
    // The pointers are kept, not what they point to, so both variables must live until the dialog
    // is done.
    m_pPictureFolder = folder;
    m_pFilterIndex = filterIndex;
}

BOOL CDlgWindowBackground::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_CURRENT, m_strCurrent);
    // Set by hand because DoDataExchange carries this choice in the saving direction alone.
    CheckDlgButton(m_bNoPicture ? IDC_NO_PICTURE : IDC_USE_PICTURE, 1);
    EnablePathControls(!m_bNoPicture);
    return TRUE;
}

void CDlgWindowBackground::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_PATH, m_strPath);
    if (pDX->m_bSaveAndValidate)
        m_bNoPicture = IsDlgButtonChecked(IDC_NO_PICTURE) ? 1 : 0;
}

void CDlgWindowBackground::OnChoice()
{
    EnablePathControls(IsDlgButtonChecked(IDC_USE_PICTURE));
}

void CDlgWindowBackground::EnablePathControls(BOOL enable)
{
    GetDlgItem(IDC_PATH)->EnableWindow(enable);
    GetDlgItem(IDC_BROWSE)->EnableWindow(enable);
}

void CDlgWindowBackground::OnBrowse()
{
    CDlgOpenPic box(OFN_HIDEREADONLY, CString::FromUtf8(kBrowseFilter), CString::FromUtf8(kBrowseCaption), this);
    box.RememberIn(m_pPictureFolder, m_pFilterIndex);
    // The path goes into the control, and m_strPath gets it at the next saving exchange.
    // Cancelling leaves what was typed.
    if (box.DoModal() == IDOK)
        SetDlgItemText(IDC_PATH, box.GetPathName());
}
