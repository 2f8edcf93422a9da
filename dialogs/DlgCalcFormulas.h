// The dialog that sets one calculation for every row or column of the
// selected block (203 "集中设置计算公式"): the kind and where the results go.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgCalcFormulas : public CDialog {
public:
    enum { IDD = 203 };

    explicit CDlgCalcFormulas(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    // 0 累加, 1 均值, 2 累积, 3 最大值, 4 最小值, 5 个数.
    int m_nType = 0;
    // 0 right column, 1 bottom row, 2 left column, 3 top row.
    int m_nOutput = 0;

    void DoDataExchange(CDataExchange* pDX) override
    {
        constexpr int kType = 1229, kRight = 1225;
        DDX_CBIndex(pDX, kType, m_nType);
        DDX_Radio(pDX, kRight, m_nOutput);
    }
};
