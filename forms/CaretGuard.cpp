/*
 * Pairs each HideCaret with one ShowCaret; a null view does neither.
 */
#include "forms/CaretGuard.h"

#include "platform/ui/Wnd.h"

CCaretGuard::CCaretGuard(CWnd* view) : m_pView(view)
{
    if (m_pView)
        m_pView->HideCaret();
}

CCaretGuard::~CCaretGuard()
{
    if (m_pView)
        m_pView->ShowCaret();
}
