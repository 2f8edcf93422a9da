#include "explorer/BlankPropertyPane.h"

BOOL CBlankPropertyPane::CreatePane(CWnd* parent, UINT nID)
{
    return CreateEx(WS_EX_STATICEDGE, nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), parent, nID);
}

BOOL CBlankPropertyPane::OnEraseBkgnd(CDC* pDC) { return FillClient(pDC, RGB(255, 255, 255)); }
