// The inner-frame dialog (199): the space between a unit's frame and its
// content on each side, for the current unit, the selected region or all.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"

class CDlgInnerFrame : public CDialog {
public:
    enum { IDD = 199 };

    // frame: the unit's rectangle grown by its margins; offsets: its margins.
    CDlgInnerFrame(const RECT& frame, const RECT& offsets, int hasRegion, CWnd* pParent = nullptr);

    // (left, top, right, bottom) after OK.
    RECT GetInnerOffsets() const { return m_offsets; }
    // 0 the current unit, 1 the selected region, 2 every unit.
    int GetScope() const { return m_nScope; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnEditRange(UINT id);
    void OnEdit();
    void OnZero();
    void MakeOkDefault();

    CRect m_rcFrame;
    CRect m_offsets;
    int m_bHasRegion;
    int m_nScope = 0;
    bool m_bInitialising = false;
    CSpinButtonCtrl m_spins[4];
};
