// One plotted series of a trend chart: its field (read only), the alias
// shown in the legend and a display format from the list of its DAO type.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CDlgYAxis : public CDialog {
public:
    static constexpr UINT IDD = 360;
    static constexpr int IDC_NAME = 1459;
    static constexpr int IDC_ALIAS = 1448;
    static constexpr int IDC_FORMAT = 1449;

    CDlgYAxis(const CString& name, const CString& alias, const CString& format, int daoType,
              CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_strName;
    CString m_strAlias;
    // The chosen format; empty when none is chosen or the type has no list.
    CString m_strFormat;

private:
    int m_nDaoType;
    CComboBox m_formats;
};
