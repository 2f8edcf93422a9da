/*
 * Shows the drag line as a QRubberBand child of the top-level window, taking and giving screen
 * coordinates and converting to the window's own. Show makes the band when first needed and again
 * when the drag reaches another top-level window; Hide keeps it for the next Show.
 */
#include "platform/ui/DragLine.h"

#include "platform/ui/Wnd.h"

#include <QRubberBand>

#include <algorithm>

CDragLine::~CDragLine() { delete m_pBand; }

void CDragLine::Show(CWnd* wnd, const RECT& rect)
{
    QWidget* top = wnd && wnd->GetWidget() ? wnd->GetWidget()->window() : nullptr;
    if (!top)
        return;
    if (!m_pBand || m_pBand->parentWidget() != top) {
        delete m_pBand;
        m_pBand = new QRubberBand(QRubberBand::Line, top);
    }
    const QPoint topLeft = top->mapFromGlobal(QPoint(rect.left, rect.top));
    // At least one pixel each way: left 100 and right 100 still give a width of 1.
    m_pBand->setGeometry(topLeft.x(), topLeft.y(), std::max(1, int(rect.right - rect.left)),
                         std::max(1, int(rect.bottom - rect.top)));
    m_pBand->show();
    m_pBand->raise();
}

void CDragLine::Hide()
{
    if (m_pBand)
        m_pBand->hide();
}

BOOL CDragLine::IsShown() const { return m_pBand && m_pBand->isVisible(); }

CRect CDragLine::GetRect() const
{
    if (!IsShown())
        return CRect(0, 0, 0, 0);
    const QPoint g = m_pBand->parentWidget()->mapToGlobal(m_pBand->geometry().topLeft());
    return CRect(g.x(), g.y(), g.x() + m_pBand->width(), g.y() + m_pBand->height());
}
