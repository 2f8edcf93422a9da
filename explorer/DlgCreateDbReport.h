// The creation report (254): why a database was not created, or the warnings
// of one that was.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgCreateDbReport : public CDialog {
public:
    enum { IDD = 254 };

    CDlgCreateDbReport(const CString& report, BOOL warningsOnly, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

private:
    CString m_strReport;
    BOOL m_bWarningsOnly = FALSE;
};
