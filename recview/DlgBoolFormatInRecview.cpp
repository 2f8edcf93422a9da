/*
 * Lets the user pick or type the true and false words of a yes/no column, with the type name, the
 * list and the preselection coming from static functions of CDlgDataFormatInRecview. For a DAO
 * type other than dbBoolean the list stays empty and OK is disabled.
 */
#include "recview/DlgBoolFormatInRecview.h"

#include "platform/core/StringList.h"
#include "platform/dao/DaoConstants.h"
#include "platform/ui/DataExchange.h"
#include "recview/DlgDataFormatInRecview.h"

CDlgBoolFormatInRecview::CDlgBoolFormatInRecview(short daoType, const CString& format, CWnd* pParent)
    : CDialog(IDD, pParent), m_strFormat(format), m_nDaoType(daoType)
{
}

BOOL CDlgBoolFormatInRecview::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_formats.SubclassDlgItem(IDC_FORMATS, this);
    const BOOL yesNo = m_nDaoType == dbBoolean;
    SetDlgItemText(IDC_TYPE_NAME, yesNo ? CDlgDataFormatInRecview::TypeName(dbBoolean) : CString());
    CStringList list;
    if (yesNo)
        CDlgDataFormatInRecview::FillFormats(dbBoolean, m_strFormat, list);
    CDlgDataFormatInRecview::ShowFormats(m_formats, list, m_nDaoType, m_strFormat);
    // Reached when neither the format nor the type's default is in the list: the format then shows
    // as typed text.
    if (m_formats.GetCurSel() == CB_ERR && yesNo)
        m_formats.SetEditText(m_strFormat);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(yesNo);
    GotoDlgCtrl(&m_formats);
    return FALSE;
}

void CDlgBoolFormatInRecview::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    pDX->PrepareCtrl(IDC_FORMATS);
    m_strFormat = m_formats.GetEditText();
    DDV_MaxChars(pDX, m_strFormat, kMaxFormat);
}
