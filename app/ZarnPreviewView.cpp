#include "app/ZarnPreviewView.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"

IMPLEMENT_DYNCREATE(CZarnPreviewView, CView)

void CZarnPreviewView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetSysColor(COLOR_APPWORKSPACE));
}
