// Whether a trend chart's series are written across or down (dialog 451).
// A sheet has too few columns for more than 52 series across.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgExcelDirection : public CDialog {
public:
    static constexpr UINT IDD = 451;
    static constexpr int IDC_ACROSS = 1607;
    static constexpr int IDC_DOWN = 1608;
    static constexpr int kMaxAcross = 52;

    CDlgExcelDirection(int seriesCount, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // 0 across, 1 down.
    int m_nDirection = 0;
    int m_nCount;
};
