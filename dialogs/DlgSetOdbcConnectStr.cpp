/*
 * Edits a connection given as one string, which is either an Access file path or an ODBC connect
 * string, together with a second text. OnInitDialog takes the string apart into members and picks
 * the mode; the mode handlers then enable one group of fields and empty the other. After OK,
 * BuildConnectString and GetSecondText put the results together, both going by whether a data
 * source is named. AskConnection wraps the whole course for callers.
 */
#include "dialogs/DlgSetOdbcConnectStr.h"

#include "db/StringListFind.h"
#include "platform/core/StringTable.h"
#include "platform/odbc/OdbcConnectString.h"
#include "platform/odbc/OdbcDataSources.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"

#include <algorithm>

namespace {

constexpr UINT IDS_ODBC_ACCESS = 713;
constexpr char kOdbcKind[] = "ODBC";
constexpr char kFileFilter[] = "Access数据库(*.mdb)|*.mdb||";
constexpr char kHelpTopic[] = "::/Web/dlg_set_odbc_connect_str.txt";


} // namespace

// Each name is added together with its driver text, so the same index finds both; DriverOf depends
// on that. The arrays aren't emptied first, so entries already in them stay.
void ListOdbcDataSources(CStringArray& systemNames, CStringArray& userNames, CStringArray& systemDrivers,
                         CStringArray& userDrivers)
{
    for (const OdbcDataSource& source : ListOdbcDataSources()) {
        (source.system ? systemNames : userNames).Add(source.name);
        (source.system ? systemDrivers : userDrivers).Add(source.description);
    }
}

CDlgSetOdbcConnectStr::CDlgSetOdbcConnectStr(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic(kHelpTopic);
    MapNotify(CBN_SELCHANGE, IDC_DATA_SOURCE, &CDlgSetOdbcConnectStr::OnDataSourceChange);
    MapNotify(CBN_EDITCHANGE, IDC_DATA_SOURCE, &CDlgSetOdbcConnectStr::OnDataSourceChange);
    MapNotify(BN_CLICKED, IDC_FILE_MODE, &CDlgSetOdbcConnectStr::OnFileMode);
    MapNotify(BN_CLICKED, IDC_ODBC_MODE, &CDlgSetOdbcConnectStr::OnOdbcMode);
    MapNotify(BN_CLICKED, IDC_BROWSE, &CDlgSetOdbcConnectStr::OnBrowse);
}

BOOL CDlgSetOdbcConnectStr::OnInitDialog()
{
    // The part before the first semicolon tells the kind. "ODBC;DSN=x" gives ODBC and mode 0,
    // while a plain file path has no semicolon, is compared whole and gives mode 1. An empty
    // string also starts in mode 0.
    const int semi = m_strConnect.Find(';');
    const CString kind = semi >= 0 ? m_strConnect.Left(semi) : m_strConnect;
    m_nMode = !m_strConnect.IsEmpty() && kind != kOdbcKind ? 1 : 0;
    if (kind != kOdbcKind) {
        m_strAccessFile = m_strConnect;
    } else {
        // Read by key, so that a braced value holding ";" stays whole.
        const OdbcConnectString parts = OdbcConnectString::Parse(m_strConnect, false);
        m_strDatabase = parts.database;
        m_strUser = parts.uid;
        m_strPassword = parts.pwd;
        m_strDataSource = parts.dsn;
    }
    ListOdbcDataSources(m_systemNames, m_userNames, m_systemDrivers, m_userDrivers);
    // The box is ours before the data exchange reaches it.
    if (m_sources.SubclassDlgItem(IDC_DATA_SOURCE, this)) {
        for (int i = 0; i < m_systemNames.GetSize(); ++i)
            m_sources.AddString(m_systemNames[i]);
        // A name that exists for both the system and the user is listed once.
        for (int i = 0; i < m_userNames.GetSize(); ++i)
            if (IndexOfText(m_systemNames, m_userNames[i]) < 0)
                m_sources.AddString(m_userNames[i]);
    }
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_DATA_SOURCE, m_strDataSource);
    SelectTextOnFocus(IDC_DATABASE);
    SelectTextOnFocus(IDC_FILE);
    SelectTextOnFocus(IDC_USER);
    // Only disables the other group and keeps its texts, unlike a later switch of mode, which
    // empties them.
    if (m_nMode == 1)
        EnableControls({IDC_DATA_SOURCE, IDC_DATABASE, IDC_PASSWORD, IDC_USER, IDC_DRIVER}, FALSE);
    else
        EnableControls({IDC_FILE, IDC_FILE_PASSWORD, IDC_BROWSE}, FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_DATA_SOURCE));
    return FALSE;
}

void CDlgSetOdbcConnectStr::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DATABASE, m_strDatabase);
    DDV_MaxChars(pDX, m_strDatabase, 200);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, 100);
    DDX_Text(pDX, IDC_USER, m_strUser);
    DDV_MaxChars(pDX, m_strUser, 100);
    DDX_CBString(pDX, IDC_DATA_SOURCE, m_strDataSource);
    DDV_MaxChars(pDX, m_strDataSource, 100);
    DDX_Text(pDX, IDC_DRIVER, m_strDriver);
    DDV_MaxChars(pDX, m_strDriver, 500);
    DDX_Text(pDX, IDC_FILE, m_strAccessFile);
    DDV_MaxChars(pDX, m_strAccessFile, 500);
    // The ODBC button is the first of its radio group, so 0 means ODBC and 1 means file, as the
    // handlers set it.
    DDX_Radio(pDX, IDC_ODBC_MODE, m_nMode);
    DDX_Text(pDX, IDC_FILE_PASSWORD, m_strAccessPassword);
    DDV_MaxChars(pDX, m_strAccessPassword, 50);
}

void CDlgSetOdbcConnectStr::EnableControls(std::initializer_list<int> ids, BOOL enable, BOOL clear)
{
    for (int id : ids) {
        if (clear)
            SetDlgItemText(id, "");
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(enable);
    }
}

// The user's own source goes before a system one of the same name. A name in neither list gives an
// empty text.
CString CDlgSetOdbcConnectStr::DriverOf(const CString& dataSource) const
{
    const int user = IndexOfText(m_userNames, dataSource);
    if (user >= 0)
        return m_userDrivers[user];
    const int system = IndexOfText(m_systemNames, dataSource);
    return system >= 0 ? m_systemDrivers[system] : CString();
}

void CDlgSetOdbcConnectStr::OnDataSourceChange()
{
    CString name;
    GetDlgItemText(IDC_DATA_SOURCE, name);
    SetDlgItemText(IDC_DRIVER, DriverOf(name));
}

void CDlgSetOdbcConnectStr::OnFileMode()
{
    m_nMode = 1;
    EnableControls({IDC_FILE, IDC_FILE_PASSWORD, IDC_BROWSE}, TRUE);
    // Emptying the data source matters beyond the display: BuildConnectString returns the file
    // path only when that name is empty.
    EnableControls({IDC_DATA_SOURCE, IDC_DATABASE, IDC_PASSWORD, IDC_USER, IDC_DRIVER}, FALSE, TRUE);
}

void CDlgSetOdbcConnectStr::OnOdbcMode()
{
    m_nMode = 0;
    EnableControls({IDC_FILE, IDC_FILE_PASSWORD}, FALSE, TRUE);
    // Kept apart from the call above because clearing sets the window text, which on a button
    // would wipe its caption.
    EnableControls({IDC_BROWSE}, FALSE);
    EnableControls({IDC_DATA_SOURCE, IDC_DATABASE, IDC_PASSWORD, IDC_USER, IDC_DRIVER}, TRUE);
}

void CDlgSetOdbcConnectStr::OnBrowse()
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kFileFilter, this);
    CString current;
    GetDlgItemText(IDC_FILE, current);
    // Takes the later of the two kinds of separator; a missing one counts as -1. For C:\data/a.mdb
    // the last is at 7, which gives the folder C:\data.
    const int slash = std::max(current.ReverseFind('/'), current.ReverseFind('\\'));
    if (slash > 0)
        dlg.m_strInitialDir = current.Left(slash);
    if (dlg.DoModal() == IDOK)
        SetDlgItemText(IDC_FILE, dlg.GetPathName());
}

void CDlgSetOdbcConnectStr::OnOK()
{
    CString driver;
    GetDlgItemText(IDC_DRIVER, driver);
    // Lowered first, so the word is found in any letter case. Such a driver is refused with a
    // message and the dialog stays open. File mode isn't caught, as switching to it empties the
    // driver field.
    driver.MakeLower();
    if (driver.Find("access") >= 0) {
        AfxMessageBox(IDS_ODBC_ACCESS, MB_OK);
        return;
    }
    CDialog::OnOK();
}

CString CDlgSetOdbcConnectStr::BuildConnectString() const
{
    // The data source name decides here, not m_nMode. The members hold the user's input only after
    // an OK has run the exchange.
    if (m_strDataSource.IsEmpty())
        return m_strAccessFile;
    OdbcConnectString parts;
    parts.database = m_strDatabase;
    parts.uid = m_strUser;
    parts.pwd = m_strPassword;
    parts.dsn = m_strDataSource;
    return parts.Format();
}

CString CDlgSetOdbcConnectStr::GetSecondText() const
{
    // Tests the same member as BuildConnectString, so the two results always belong to the same
    // kind. The driver is looked up by name and not taken from the driver field, so a text typed
    // there isn't returned.
    return m_strDataSource.IsEmpty() ? m_strAccessPassword : DriverOf(m_strDataSource);
}

// The second text goes in as the driver or the file password, as odbc says. What comes back
// follows the user's choice in the dialog, so it can be of the other kind. On cancel both strings
// stay as they were.
BOOL AskConnection(CString& connect, CString& second, BOOL odbc)
{
    CDlgSetOdbcConnectStr dlg(AfxGetMainWnd());
    dlg.m_strConnect = connect;
    if (odbc)
        dlg.m_strDriver = second;
    else
        dlg.m_strAccessPassword = second;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    connect = dlg.BuildConnectString();
    second = dlg.GetSecondText();
    return TRUE;
}
