#include "platform/ui/ClientDC.h"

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

// A window's surface is attached when the DC first draws: a DC that only
// measures makes none.
CClientDC::CClientDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    if (!pWnd)
        AttachSurface(ScreenScratch(), {});
}

CClientDC::~CClientDC() = default;

bool CClientDC::TargetKeepsSolidFill(const QRegion& area, COLORREF color)
{
    if (!m_pWnd || !CWnd::FromHandle(m_pWnd->m_hWnd) || !m_pWnd->KeepSolidFill(area, color))
        return false;
    const QRect r = area.boundingRect();
    if (!r.isEmpty())
        m_pWnd->PresentRect(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    return true;
}

void CClientDC::PrepareTarget()
{
    if (!m_pWnd)
        return;
    // Made at the first drawing; replaced when the window changes size.
    if (m_pWnd && CWnd::FromHandle(m_pWnd->m_hWnd) && m_pWnd->GetSurface() != AttachedSurface())
        AttachSurface(m_pWnd->GetSurface(), Presenter(m_pWnd));
}
