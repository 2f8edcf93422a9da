#include "platform/ui/ScrollBar.h"

#include <QScrollBar>

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

QWidget* CScrollBar::CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs)
{
    const Qt::Orientation orientation = (DWORD(cs.style) & SBS_VERT) ? Qt::Vertical : Qt::Horizontal;
    auto* bar = new QScrollBar(orientation, parent);
    bar->setVisible(false);
    return bar;
}
