// The form view's export range (dialog 392): the list's range and rows, and
// whether only the current part (a detail view or a category statistics) is
// written.
#pragma once

#include "dialogs/DlgListExcelRange.h"

class CDlgExcelRange : public CDlgListExcelRange {
public:
    static constexpr UINT IDD = 392;
    static constexpr int IDC_CURRENT_PART = 1501;
    // The check box keeps the text of its layout.
    static constexpr UINT kLayoutText = 680;

    CDlgExcelRange(UINT checkTextId, BOOL checkEnabled, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bCurrentPartOnly = 0;

private:
    UINT m_nCheckTextId;
    BOOL m_bCheckEnabled;
};
