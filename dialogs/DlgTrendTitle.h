// The trend chart's title: its lines joined by "\n" (backslash, n); OK only
// once the text was changed.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgTrendTitle : public CDialog {
public:
    static constexpr UINT IDD = 415;
    static constexpr int IDC_TITLE = 1294;

    explicit CDlgTrendTitle(const CString& title, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strTitle;

private:
    void OnTitleChanged();
};
