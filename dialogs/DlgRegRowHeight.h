// The row-height dialog of a rule table (439): one height for all its rows.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgRegRowHeight : public CDialog {
public:
    enum { IDD = 439 };

    CDlgRegRowHeight(UINT height, CWnd* pParent = nullptr) : CDialog(IDD, pParent), m_nHeight(height) {}

    // Pixels, 5 to 100.
    UINT m_nHeight;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
