/*
 * Gives the trend view its least form: it refuses any definition, builds no chart and paints its
 * client area plain white.
 */
#include "app/TrendView.h"

#include "platform/gdi/DC.h"

IMPLEMENT_DYNCREATE(CTrendView, CView)

BOOL CTrendView::TakeDefinition(CDlgTrendDef* dlg, int saveFirst, int checkName)
{
    (void)dlg;
    (void)saveFirst;
    (void)checkName;
    return FALSE;
}

int CTrendView::BuildChart(int recordRequest)
{
    (void)recordRequest;
    return 0;
}

void CTrendView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
}
