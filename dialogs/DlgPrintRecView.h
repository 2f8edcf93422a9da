// The record list's print dialog (332): all rows or rows from/to, titles,
// the grid.
#pragma once

#include "dialogs/DlgPrintBase.h"

class CDlgPrintRecView : public CDlgPrintBase {
public:
    enum { IDD = 332 };

    CDlgPrintRecView(const CString& printerName, BOOL preview, CWnd* pParent = nullptr);

    int m_nRange = 0; // 0 all, 1 from/to
    UINT m_nFrom = 1;
    UINT m_nTo = 1;
    int m_nTitles = 0;
    int m_bGrid = 1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The rows to print in order: from first to last, swapped when given
    // the wrong way round; a starting page of 0 is 1.
    void GetRowRange(UINT* first, UINT* last) const;
    UINT GetStartPage() const { return m_nStartPage ? m_nStartPage : 1; }

private:
    void OnRangeClicked(UINT id);
};
