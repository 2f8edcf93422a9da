// The save-trend-chart dialog (416): the name, tip, customised condition and
// icon number a trend chart is kept under. OK tidies the name's backslashes
// as the record lists' dialog does.
#pragma once

#include "dialogs/DlgNameQuery.h"

class CDlgNameTrend : public CDlgNameQuery {
public:
    enum { IDD = 416 };
    static constexpr int IDC_CONDITION = 1091;
    static constexpr int IDC_TREND_ICON = 1092;
    static constexpr int kMaxName = 500;
    static constexpr int kMaxTip = 200;
    static constexpr int kMaxCondition = 500;

    CDlgNameTrend(const CString& name, const CString& tip, CZarnDoc* doc, CWnd* pParent = nullptr);

    CString m_strCondition;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
