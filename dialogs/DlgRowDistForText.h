// The text line spacing dialog (206): the spacing in points, 0 to 100. A
// negative spacing (a mixed selection) shows empty, and OK waits until
// something is typed.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"

class CDlgRowDistForText : public CDialog {
public:
    static constexpr UINT IDD = 206;
    static constexpr int IDC_SPACING = 1215;
    static constexpr int IDC_SPIN = 1233;
    static constexpr int kMaxSpacing = 100;

    explicit CDlgRowDistForText(int spacing, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nSpacing;

private:
    void OnSpacingChange();

    CSpinButtonCtrl m_spin;
    bool m_bFilling = false;
};
