// The trend chart's print dialog (363): all records or from/to, where a
// "to" of -1 runs to the last record.
#pragma once

#include "dialogs/DlgPrintBase.h"

class CDlgPrintTrend : public CDlgPrintBase {
public:
    enum { IDD = 363 };

    CDlgPrintTrend(const CString& printerName, BOOL preview, CWnd* pParent = nullptr);

    int m_nRange = 0; // 0 all, 1 from/to
    int m_nFrom = 1;
    int m_nTo = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnRangeClicked(UINT id);
};
