// The insert-form dialog (144): the rows, columns and cell size of a new
// form, and whether it goes below or above the current form.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"

class CDlgTableIni : public CDialog {
public:
    enum { IDD = 144 };
    // Where the new form may go: no current form, only below, only above, either.
    enum PlacementMode { kNoCurrentForm = -1, kOnlyBelow = 0, kOnlyAbove = 1, kBelowOrAbove = 2 };

    // The defaults, unshown callers read as a carrier of them.
    explicit CDlgTableIni(CWnd* pParent = nullptr);
    // value is the caller's own (kept for it); an empty title keeps the caption.
    CDlgTableIni(int placementMode, int value, const char* title, CWnd* pParent = nullptr);

    UINT m_nRows = 5;
    UINT m_nColumns = 5;
    UINT m_nRowHeight = 30;
    UINT m_nColumnWidth = 60;
    // 0 below the current form, 1 above it, -1 without a current form.
    int m_nPlacement = -1;
    int m_nPlacementMode = kNoCurrentForm;
    int m_nValue = 0;
    CString m_strTitle;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void SetUpHelp();
    CSpinButtonCtrl m_spins[4];
};
