// The title of a trend chart made from a statistics; the condition, save
// name and tip come from the opener and go back with it unchanged.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgTrendFromStat : public CDialog {
public:
    static constexpr UINT IDD = 367;
    static constexpr int IDC_TITLE = 1294;
    static constexpr int IDC_CONDITION = 1306;
    static constexpr int IDC_SAVE_NAME = 1089;
    static constexpr int IDC_TIP = 1329;

    explicit CDlgTrendFromStat(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strTitle;
    CString m_strCondition;
    CString m_strSaveName;
    CString m_strTip;
};
