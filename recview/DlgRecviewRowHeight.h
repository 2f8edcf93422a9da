// The row-height dialog (330) of the record list: one height for the rows of
// records, the title row or both.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgRecviewRowHeight : public CDialog {
public:
    enum { IDD = 330 };
    static constexpr int IDC_HEIGHT = 1359;
    static constexpr int IDC_CONTENT_ROWS = 1489;
    static constexpr int IDC_TITLE_ROW = 1490;
    static constexpr UINT kMinHeight = 10;
    static constexpr UINT kMaxHeight = 100;

    explicit CDlgRecviewRowHeight(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    UINT m_nHeight = 0;
    int m_bContentRows = 1;
    int m_bTitleRow = 0;
};
