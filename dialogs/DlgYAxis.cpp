/*
 * Edits the alias and display format of one chart series. The format list depends on the series'
 * DAO type and stays outside the data exchange: OnInitDialog fills it and selects the present
 * format, and OnOK reads the selection back.
 */
#include "dialogs/DlgYAxis.h"

#include "platform/core/StringList.h"
#include "platform/dao/DaoConstants.h"
#include "propgrid/FormatLists.h"

namespace {

constexpr int kYAxisAliasChars = 50;

// The formats of the series' DAO type; FALSE for a type without a list.
BOOL YAxisFormats(int daoType, CStringList& list)
{
    switch (daoType) {
    case dbInteger:
    case dbLong: FillIntegerFormatList(list); return TRUE;
    case dbCurrency: FillCurrencyFormatList(list); return TRUE;
    case dbSingle: FillSingleFormatList(list); return TRUE;
    case dbDouble: FillDoubleFormatList(list); return TRUE;
    default: return FALSE;
    }
}

} // namespace

CDlgYAxis::CDlgYAxis(const CString& name, const CString& alias, const CString& format, int daoType,
                     CWnd* pParent)
    : CDialog(IDD, pParent), m_strName(name), m_strAlias(alias), m_strFormat(format), m_nDaoType(daoType)
{
}

BOOL CDlgYAxis::OnInitDialog()
{
    m_formats.SubclassDlgItem(IDC_FORMAT, this);
    CDialog::OnInitDialog();
    CStringList formats;
    // With no list for the type the box is disabled, and OnOK then returns an empty format.
    if (!YAxisFormats(m_nDaoType, formats)) {
        m_formats.EnableWindow(FALSE);
        return TRUE;
    }
    for (POSITION pos = formats.GetHeadPosition(); pos;)
        m_formats.AddString(formats.GetNext(pos));
    // A format missing from the list is found at -1, which selects nothing; confirming then
    // empties it.
    m_formats.SetCurSel(m_formats.FindStringExact(-1, m_strFormat));
    return TRUE;
}

void CDlgYAxis::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_ALIAS, m_strAlias);
    DDV_MaxChars(pDX, m_strAlias, kYAxisAliasChars);
}

void CDlgYAxis::OnOK()
{
    // A failed check, such as an alias over 50 characters, keeps the dialog open and the old
    // format in place.
    if (!UpdateData(TRUE))
        return;
    // Emptied first, so that having no selection does not hand back the old format.
    m_strFormat.Empty();
    const int sel = m_formats.GetCurSel();
    if (m_formats.IsWindowEnabled() && sel >= 0)
        m_formats.GetLBText(sel, m_strFormat);
    EndDialog(IDOK);
}
