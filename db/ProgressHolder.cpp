#include "db/ProgressHolder.h"

#include "db/DlgProgress.h"
#include "platform/core/MessageBox.h"

CProgressHolder::~CProgressHolder()
{
    if (!m_pWindow)
        return;
    const BOOL complete = m_pWindow->IsComplete();
    m_pWindow->DestroyWindow();
    delete m_pWindow;
    m_pWindow = nullptr;
    // The final message tells of work done: no warning.
    if (complete && !m_strFinalMessage.IsEmpty() && m_bShown)
        AfxMessageBox(m_strFinalMessage, MB_OK | MB_ICONINFORMATION);
}

void CProgressHolder::Start(const CString& text, const CString& finalMessage, int total, CWnd* pParent)
{
    if (m_bShown)
        return;
    m_strFinalMessage = finalMessage;
    delete m_pWindow;
    m_pWindow = new CDlgProgress(text, pParent);
    if (!m_pWindow->Create()) {
        delete m_pWindow;
        m_pWindow = nullptr;
        return;
    }
    m_pWindow->InitRange(total);
    m_pWindow->CenterWindow();
    m_pWindow->ShowWindow(SW_SHOW);
    m_pWindow->UpdateWindow();
    m_bShown = 1;
}

void CProgressHolder::SetPos(int step, int base)
{
    if (m_bShown)
        m_pWindow->SetPos(step, base);
}

void CProgressHolder::SetText(const CString& text)
{
    if (m_bShown)
        m_pWindow->SetText(text);
}

void CProgressHolder::SetTotalSteps(int total)
{
    if (m_bShown)
        m_pWindow->SetTotalSteps(total);
}
