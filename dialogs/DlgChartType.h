// The chart-type dialog (295 "统计图类型"): which chart a statistics with
// chart draws beside each row, as the chart painter numbers its kinds.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CDlgChartType : public CDialog {
public:
    enum { IDD = 295 };
    static constexpr int IDC_TYPE = 1292;

    // type: 0 无 to 6 圆柱, preselected.
    explicit CDlgChartType(int type, CWnd* pParent = nullptr);

    int m_nType = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CComboBox m_types;
};
