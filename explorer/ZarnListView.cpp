#include "explorer/ZarnListView.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"

IMPLEMENT_DYNCREATE(CZarnListView, CView)

void CZarnListView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
}
