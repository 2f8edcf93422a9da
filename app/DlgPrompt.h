// The prompt dialog: a summary over collapsible details. The message batch
// shows what it collected with it when there are detail lines; with the
// yes/no flag it asks a question and answers IDOK for yes.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

class CDlgPrompt : public CDialog {
public:
    static constexpr UINT IDD = 381;
    static constexpr int IDC_SUMMARY = 1329;
    static constexpr int IDC_DETAILS_BUTTON = 1476;
    static constexpr int IDC_DETAILS = 1477;

    // The texts are read when the dialog opens; they must outlive it.
    CDlgPrompt(const CString* pDetails, const CString* pSummary, BOOL bYesNo = FALSE, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // Full height with the details enabled, or cut just above them.
    void ShowDetails(BOOL show);
    void OnDetails();

private:
    CRect m_rcFull;
    CRect m_rcCollapsed;
    const CString* m_pDetails;
    const CString* m_pSummary;
    BOOL m_bYesNo;
};

// Shows the message batch's texts and details in the prompt dialog.
void ShowBatchInPrompt(const CString& texts, const CString& details);
