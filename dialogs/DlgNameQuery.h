// The save-query dialog (469): the name, tip and icon number a saved query
// is kept under. OK is offered only while the name is not empty.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

class CDlgNameQuery : public CDialog {
public:
    enum { IDD = 469 };
    static constexpr int IDC_NAME = 1089;
    static constexpr int IDC_TIP = 1090;
    static constexpr int IDC_ICON = 1091;
    static constexpr int kMaxIcon = 500;

    CDlgNameQuery(const CString& name, const CString& tip, CWnd* pParent = nullptr);

    CString m_strName;
    CString m_strTip;
    int m_nIcon = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnChange();
};
