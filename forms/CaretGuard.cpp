#include "forms/CaretGuard.h"

#include "platform/ui/Wnd.h"

CCaretGuard::CCaretGuard(CWnd* view) : m_pView(view)
{
    m_pView->HideCaret();
}

CCaretGuard::~CCaretGuard()
{
    m_pView->ShowCaret();
}
