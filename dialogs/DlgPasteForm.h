// The paste-form dialog (181): whether the form from the clipboard goes
// below or above the current form.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgPasteForm : public CDialog {
public:
    enum { IDD = 181 };
    // What the current form allows: nothing, or it is the page header (only
    // below it) or the page footer (only above it).
    enum Restriction { kNone = 0, kPageHeader = 1, kPageFooter = 2 };

    CDlgPasteForm(BOOL hasCurrentForm, int restriction, CWnd* pParent = nullptr);

    // 0 below the current form, 1 above it, -1 without a current form.
    int m_nPlacement = -1;
    BOOL m_bHasCurrentForm = FALSE;
    int m_nRestriction = kNone;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
