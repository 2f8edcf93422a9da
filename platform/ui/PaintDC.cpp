#include "platform/ui/PaintDC.h"

#include "platform/ui/Wnd.h"

#include <QImage>
#include <QRegion>

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    m_ps.hdc = GetSafeHdc();
    if (!pWnd || !pWnd->GetClientWidget())
        return;
    const CWnd::PaintState* state = pWnd->BeginPaintState();
    const QRegion& region = CWnd::PaintRegion(state);
    SetSystemClip(region);
    const QRect box = region.boundingRect();
    m_ps.rcPaint = CRect(box.x(), box.y(), box.x() + box.width(), box.y() + box.height());
    m_ps.fErase = TRUE;
    if (CWnd::PaintErase(state))
        m_ps.fErase = !BOOL(pWnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(this)), 0));
    else
        m_ps.fErase = FALSE;
}

// The surface is made when the paint first draws: a paint that draws nothing
// (a frame whose panes cover it) makes none.
void CPaintDC::PrepareTarget()
{
    if (m_pWnd && CWnd::FromHandle(m_pWnd->m_hWnd) && m_pWnd->GetSurface() != AttachedSurface())
        AttachSurface(m_pWnd->GetSurface(), {});
}

// What the paint fills shows with the paint that follows.
bool CPaintDC::TargetKeepsSolidFill(const QRegion& area, COLORREF color)
{
    return m_pWnd && CWnd::FromHandle(m_pWnd->m_hWnd) && m_pWnd->KeepSolidFill(area, color);
}

CPaintDC::~CPaintDC()
{
    if (m_pWnd && CWnd::FromHandle(m_pWnd->m_hWnd))
        m_pWnd->EndPaintState();
}
