#include "platform/ui/PaintDC.h"

#include "platform/ui/Wnd.h"

#include <QImage>
#include <QRegion>

namespace {
std::function<void(const CRect&)> Presenter(CWnd* wnd)
{
    const HWND h = wnd->m_hWnd;
    return [h](const CRect& rc) {
        if (CWnd* w = CWnd::FromHandle(h))
            w->PresentRect(rc);
    };
}
} // namespace

namespace {
// The screen's DC (no window): measuring works, drawing lands on a scratch pixel.
QImage* ScreenScratch()
{
    static QImage scratch(1, 1, QImage::Format_RGB32);
    return &scratch;
}
} // namespace

CClientDC::CClientDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    if (pWnd && pWnd->GetSurface())
        AttachSurface(pWnd->GetSurface(), Presenter(pWnd));
    else if (!pWnd)
        AttachSurface(ScreenScratch(), {});
}

CClientDC::~CClientDC() = default;

void CClientDC::PrepareTarget()
{
    if (!m_pWnd)
        return;
    // The surface is replaced when the window changes size.
    if (m_pWnd && CWnd::FromHandle(m_pWnd->m_hWnd) && m_pWnd->GetSurface() != Surface())
        AttachSurface(m_pWnd->GetSurface(), Presenter(m_pWnd));
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    m_ps.hdc = GetSafeHdc();
    if (!pWnd || !pWnd->GetSurface())
        return;
    AttachSurface(pWnd->GetSurface(), {});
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

CPaintDC::~CPaintDC()
{
    if (m_pWnd && CWnd::FromHandle(m_pWnd->m_hWnd))
        m_pWnd->EndPaintState();
}
