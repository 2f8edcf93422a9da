// The statistics-chart dialog (299): how many statistic items a chart form
// gets and the size of its cells, asked before the form is built.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"

class CDlgGraphRpt : public CDialog {
public:
    enum { IDD = 299 };
    static constexpr int IDC_ITEMS = 1297;
    static constexpr int IDC_ROW_HEIGHT = 1299;
    static constexpr int IDC_COLUMN_WIDTH = 1301;

    // A non-empty title replaces the caption.
    explicit CDlgGraphRpt(const char* title = nullptr, CWnd* pParent = nullptr);

    UINT m_nItems = 4;
    UINT m_nRowHeight = 30;
    UINT m_nColumnWidth = 60;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CString m_strTitle;
    CSpinButtonCtrl m_spins[3];
};
