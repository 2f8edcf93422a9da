// Which records an export writes: all of them, or a number of rows from the
// current one (dialog 466 of the record lists; the form view's 392 adds a
// check box to it).
#pragma once

#include "platform/ui/Dialog.h"

class CDlgListExcelRange : public CDialog {
public:
    static constexpr UINT IDD = 466;
    static constexpr int IDC_ALL = 1204;
    static constexpr int IDC_FROM_CURRENT = 1205;
    static constexpr int IDC_ROWS = 1353;
    static constexpr int kMaxRows = 65536;

    explicit CDlgListExcelRange(CWnd* pParent = nullptr, UINT idd = IDD);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // 0 every record, 1 from the current row.
    int m_nRange = 0;
    int m_nRows = 1;

private:
    void OnAll();
    void OnFromCurrent();
};
