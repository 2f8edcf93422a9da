// The insert-rows dialog (158): whether new rows (or sub-rows) go above or
// below the current row.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgInsertRows : public CDialog {
public:
    enum { IDD = 158 };

    explicit CDlgInsertRows(CWnd* pParent = nullptr);
    CDlgInsertRows(int subRows, CWnd* pParent);

    // 0 above the current row, 1 below it.
    int m_nPosition = 0;
    int m_nSubRows = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
