// Drives the progress window of one operation: made on the first start, fed
// positions and texts while shown, and at its end it tells the user the
// operation is done when the last step was reached.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"

class CDlgProgress;
class CWnd;

class CProgressHolder : public CObject {
public:
    CProgressHolder() = default;
    ~CProgressHolder() override;
    CProgressHolder(const CProgressHolder&) = delete;
    CProgressHolder& operator=(const CProgressHolder&) = delete;

    // Only the first start of a holder shows a window.
    void Start(const CString& text, const CString& finalMessage, int total, CWnd* pParent);
    void SetPos(int step, int base = 0);
    void SetText(const CString& text);
    void SetTotalSteps(int total);
    // The operation failed after its last step (its file could not be
    // written): its end shows no final message.
    void Fail() { m_strFinalMessage.Empty(); }
    BOOL IsShown() const { return m_bShown; }
    CDlgProgress* GetWindow() const { return m_pWindow; }

private:
    CDlgProgress* m_pWindow = nullptr;
    int m_bShown = 0;
    CString m_strFinalMessage;
};
