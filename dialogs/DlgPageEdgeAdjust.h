// The margin corrections of printing onto preprinted forms (492), in
// tenths of a millimetre, -5000 to 5000.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgPageEdgeAdjust : public CDialog {
public:
    enum { IDD = 492 };

    CDlgPageEdgeAdjust(int left, int top, CWnd* pParent = nullptr);

    int m_nLeft;
    int m_nTop;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
