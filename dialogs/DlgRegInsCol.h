// The insert-columns dialog of rule tables (161): on which side of the
// current column, how many columns and how wide.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"

class CDlgRegInsCol : public CDialog {
public:
    enum { IDD = 161 };

    // The current column's width, and the mode (1: columns).
    CDlgRegInsCol(int width, int mode, CWnd* pParent = nullptr);

    // 0 left of the current column, 1 right of it.
    int m_nSide = 0;
    int m_nCount = 1;
    int m_nWidth = 0;
    int m_nMode = 1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CSpinButtonCtrl m_countSpin;
    CSpinButtonCtrl m_widthSpin;
};
