// The split dialog (194): into how many rows and columns the active cell is
// cut, each part at least the form's least part size.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"

class CDlgSplit : public CDialog {
public:
    enum { IDD = 194 };

    // The cell's edges and the least part size, in pixels.
    CDlgSplit(int left, int top, int right, int bottom, int minimum, CWnd* pParent = nullptr);

    UINT m_nRows = 1;
    UINT m_nColumns = 1;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The most rows and columns the cell takes.
    int MaxRows() const;
    int MaxColumns() const;

private:
    void OnFieldChange();

    CRect m_rcCell;
    int m_nMinimum = 1;
    CSpinButtonCtrl m_rowSpin;
    CSpinButtonCtrl m_columnSpin;
};
