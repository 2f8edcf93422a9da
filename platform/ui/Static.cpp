#include "platform/ui/Static.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(nullptr, lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Static controls show the dialog background, not the window colour.
BOOL CStatic::OnEraseBkgnd(CDC* pDC) { return FillClient(pDC, GetSysColor(COLOR_BTNFACE)); }
