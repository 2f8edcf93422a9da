// The text line spacing dialog (206) in its least form: the spacing in
// points, 0 to 100; a negative spacing (a mixed selection) shows empty.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgRowDistForText : public CDialog {
public:
    static constexpr UINT IDD = 206;
    static constexpr int IDC_SPACING = 1462;
    static constexpr int kMaxSpacing = 100;

    explicit CDlgRowDistForText(int spacing, CWnd* pParent = nullptr) : CDialog(IDD, pParent), m_nSpacing(spacing) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nSpacing;
};
