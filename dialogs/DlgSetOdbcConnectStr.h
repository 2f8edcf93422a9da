// Where a project's data lives: its own database file, another database file
// with its password, or an ODBC data source with database, user and password.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

#include <initializer_list>

// The registered data sources: names and driver descriptions, user and system
// ones apart.
void ListOdbcDataSources(CStringArray& systemNames, CStringArray& userNames, CStringArray& systemDrivers,
                         CStringArray& userDrivers);

class CDlgSetOdbcConnectStr : public CDialog {
public:
    static constexpr UINT IDD = 454;
    static constexpr int IDC_DATABASE = 1547;
    static constexpr int IDC_PASSWORD = 1316;
    static constexpr int IDC_USER = 1548;
    static constexpr int IDC_DATA_SOURCE = 1614;
    static constexpr int IDC_DRIVER = 1317;
    static constexpr int IDC_FILE = 1643;
    static constexpr int IDC_ODBC_MODE = 1641;
    static constexpr int IDC_FILE_MODE = 1642;
    static constexpr int IDC_FILE_PASSWORD = 1318;
    static constexpr int IDC_BROWSE = 1149;

    explicit CDlgSetOdbcConnectStr(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The connect string the dialog writes: ODBC with a data source name,
    // else the database file's path.
    CString BuildConnectString() const;
    // The file's password, or the driver of the data source.
    CString GetSecondText() const;

    CString m_strConnect;
    CString m_strDatabase;
    CString m_strPassword;
    CString m_strUser;
    CString m_strDataSource;
    CString m_strDriver;
    CString m_strAccessFile;
    int m_nMode = 0; // 0 ODBC, 1 database file
    CString m_strAccessPassword;
    CStringArray m_systemNames;
    CStringArray m_userNames;
    CStringArray m_systemDrivers;
    CStringArray m_userDrivers;

private:
    void OnDataSourceChange();
    void OnFileMode();
    void OnOdbcMode();
    void OnBrowse();
    // The driver of the named source: a user source's, else a system source's.
    CString DriverOf(const CString& dataSource) const;
    void EnableControls(std::initializer_list<int> ids, BOOL enable, BOOL clear = FALSE);

    CComboBox m_sources;
};

// Asks with the dialog over the main window, starting from `connect` and its
// second text (the driver when `odbc`, else the file's password); TRUE with
// both replaced on 确定.
BOOL AskConnection(CString& connect, CString& second, BOOL odbc);
