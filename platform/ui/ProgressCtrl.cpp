/*
 * Drives a QProgressBar as a child window. Each call looks the bar up through the window's widget;
 * without one, setters do nothing and getters give the starting values, position 0 in a range of 0
 * to 100.
 */
#include "platform/ui/ProgressCtrl.h"

#include <QProgressBar>

#include <algorithm>

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

QWidget* CProgressCtrl::CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setVisible((DWORD(cs.style) & WS_VISIBLE) != 0);
    return bar;
}

QProgressBar* CProgressCtrl::Bar() const { return qobject_cast<QProgressBar*>(GetWidget()); }

void CProgressCtrl::SetRange(short nLower, short nUpper)
{
    if (QProgressBar* bar = Bar())
        bar->setRange(nLower, nUpper);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    const QProgressBar* bar = Bar();
    nLower = bar ? bar->minimum() : 0;
    nUpper = bar ? bar->maximum() : 100;
}

int CProgressCtrl::SetPos(int nPos)
{
    QProgressBar* bar = Bar();
    if (!bar)
        return 0;
    const int old = bar->value();
    // QProgressBar ignores a value outside its range, so it is clamped first: 120 in a range of 0
    // to 100 shows as 100.
    bar->setValue(std::clamp(nPos, bar->minimum(), bar->maximum()));
    return old;
}

int CProgressCtrl::GetPos() const
{
    const QProgressBar* bar = Bar();
    return bar ? bar->value() : 0;
}
