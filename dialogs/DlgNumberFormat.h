// The number format dialog (205): the decimals of
// calculated units, 0 to 6, and whether they go to the current unit or to
// the selection (offered only when there is one).
#pragma once

#include "platform/ui/Dialog.h"

class CDlgNumberFormat : public CDialog {
public:
    static constexpr UINT IDD = 205;
    static constexpr int IDC_DECIMALS_FIRST = 1230; // "0 位(&D)" .. 1236 "6 位"
    static constexpr int IDC_SCOPE_CURRENT = 1024;
    static constexpr int IDC_SCOPE_SELECTION = 1203;
    enum Scope { kCurrentUnit = 0, kSelection = 1 };

    explicit CDlgNumberFormat(BOOL hasSelection, CWnd* pParent = nullptr)
        : CDialog(IDD, pParent), m_nScope(hasSelection ? kSelection : kCurrentUnit), m_bHasSelection(hasSelection)
    {
    }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nDecimals = 0;
    int m_nScope;

private:
    BOOL m_bHasSelection;
};
