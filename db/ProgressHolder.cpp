/*
 * Passes an operation's steps to a window built by the installed maker, and decides at destruction
 * whether the work was finished. Until Start succeeds, the other calls do nothing.
 */
#include "db/ProgressHolder.h"

#include "platform/core/MessageBox.h"

#include <utility>

namespace {

ProgressWindowMaker& InstalledMaker()
{
    static ProgressWindowMaker maker;
    return maker;
}

} // namespace

ProgressWindowMaker SetProgressWindowMaker(ProgressWindowMaker maker)
{
    return std::exchange(InstalledMaker(), std::move(maker));
}

CProgressHolder::~CProgressHolder()
{
    // Complete means the last index was reached: step 7 of 8, not 8.
    const BOOL complete = IsComplete();
    m_window.reset();
    // The final message tells of work done: no warning.
    if (complete && !m_strFinalMessage.IsEmpty() && m_bShown)
        AfxMessageBox(m_strFinalMessage, MB_OK | MB_ICONINFORMATION);
}

void CProgressHolder::Start(const CString& text, const CString& finalMessage, int total, CWnd* pParent)
{
    if (m_bShown)
        return;
    m_strFinalMessage = finalMessage;
    m_window.reset();
    // A maker that returns null leaves the holder unstarted, so Start may be tried again; without
    // a maker it counts as started.
    if (const ProgressWindowMaker& maker = InstalledMaker()) {
        m_window = maker(text, total, pParent);
        if (!m_window)
            return;
    }
    m_nTotal = total;
    m_nStep = 0;
    m_bShown = 1;
}

void CProgressHolder::SetPos(int step, int base)
{
    if (!m_bShown)
        return;
    m_nStep = step;
    if (m_window)
        m_window->SetPos(step, base);
}

void CProgressHolder::SetText(const CString& text)
{
    if (m_bShown && m_window)
        m_window->SetText(text);
}

void CProgressHolder::SetTotalSteps(int total)
{
    if (!m_bShown)
        return;
    m_nTotal = total;
    if (m_window)
        m_window->SetTotalSteps(total);
}
