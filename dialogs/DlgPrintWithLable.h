// The form print dialog (467) of forms without inner views: the range and
// only the current label of a combined form.
#pragma once

#include "dialogs/DlgPrintBase.h"

class CDlgPrintWithLable : public CDlgPrintRangeBase {
public:
    enum { IDD = 467 };

    CDlgPrintWithLable(const CString& printerName, BOOL preview, BOOL records, BOOL labels, BOOL startPageOnly,
                       CWnd* pParent = nullptr);

    int m_bCurrentLabelOnly = 0;
    BOOL m_bLabels;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
