// The row-spacing dialog of a combined form (182).
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"

class CDlgTableRowSpacing : public CDialog {
public:
    enum { IDD = 182 };

    CDlgTableRowSpacing(UINT spacing, CWnd* pParent = nullptr) : CDialog(IDD, pParent), m_nSpacing(spacing) {}

    // Pixels, 0 to 100.
    UINT m_nSpacing;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CSpinButtonCtrl m_spin;
};
