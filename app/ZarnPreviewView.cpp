#include "app/ZarnPreviewView.h"

#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/PreviewView.h"

IMPLEMENT_DYNCREATE(CZarnPreviewView, CView)

CZarnPreviewView::CZarnPreviewView() { MapCommand(AFX_ID_PREVIEW_CLOSE, &CZarnPreviewView::OnPreviewClose); }

// The frame destroys this view: nothing of it is touched afterwards.
void CZarnPreviewView::OnPreviewClose()
{
    if (CZarnApp* app = CZarnApp::Get(); app && app->MainFrame() && app->MainFrame()->GetBrowsePreview() == this)
        app->MainFrame()->EndBrowsePreview();
}

void CZarnPreviewView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetSysColor(COLOR_APPWORKSPACE));
}
