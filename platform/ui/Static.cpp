/*
 * Paints the window text as one line at the left, centred vertically, over the dialog face colour.
 */
#include "platform/ui/Static.h"

#include "platform/core/String.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/PaintDC.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(nullptr, lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Static controls show the dialog background, not the window colour.
BOOL CStatic::OnEraseBkgnd(CDC* pDC) { return FillClient(pDC, GetSysColor(COLOR_BTNFACE)); }

void CStatic::OnPaint()
{
    CPaintDC dc(this);
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        return;
    CRect rc;
    GetClientRect(&rc);
    // Without a font of its own the control draws with the DC's current one, and old stays null so
    // nothing is put back.
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    // DT_VCENTER works only together with DT_SINGLELINE.
    dc.DrawText(text, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (old)
        dc.SelectObject(old);
}
