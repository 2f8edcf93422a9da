/*
 * Creates the pane hidden and without size, and paints its client area white.
 */
#include "explorer/BlankPropertyPane.h"

BOOL CBlankPropertyPane::CreatePane(CWnd* parent, UINT nID)
{
    return CreateEx(0, nullptr, nullptr, WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), parent, nID);
}

BOOL CBlankPropertyPane::OnEraseBkgnd(CDC* pDC) { return FillClient(pDC, RGB(255, 255, 255)); }
