#include "explorer/ZarnEdit.h"

BOOL CZarnEdit::CreatePane(CWnd* parent, UINT nID)
{
    return CreateEx(0, nullptr, nullptr, WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), parent, nID);
}

BOOL CZarnEdit::OnEraseBkgnd(CDC* pDC) { return FillClient(pDC, RGB(255, 255, 255)); }
