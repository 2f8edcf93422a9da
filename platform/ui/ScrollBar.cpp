#include "platform/ui/ScrollBar.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/WndHost_p.h"

#include <algorithm>

#include <QScrollBar>

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    OnControlAttached();
    return TRUE;
}

QWidget* CScrollBar::CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs)
{
    const Qt::Orientation orientation = (DWORD(cs.style) & SBS_VERT) ? Qt::Vertical : Qt::Horizontal;
    auto* bar = new QScrollBar(orientation, parent);
    bar->setVisible(false);
    return bar;
}

QScrollBar* CScrollBar::Bar() const { return qobject_cast<QScrollBar*>(GetWidget()); }

BOOL CScrollBar::IsVertical() const
{
    const QScrollBar* bar = Bar();
    return bar ? bar->orientation() == Qt::Vertical : (GetStyle() & SBS_VERT) != 0;
}

void CScrollBar::OnControlAttached()
{
    QScrollBar* bar = Bar();
    if (!bar)
        return;
    bar->setRange(m_nMin, m_nMax);
    bar->setPageStep(1);
    bar->setSliderPosition(m_nPos);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this](int action) { Report(action); });
}

void CScrollBar::Report(int action)
{
    QScrollBar* bar = Bar();
    CWnd* parent = GetParent();
    if (!bar || m_bSyncing)
        return;
    const UINT code = ScrollCodeOfAction(action);
    if (code == SB_ENDSCROLL)
        return;
    const int track = bar->sliderPosition();
    // The bar only reports; the parent moves it with SetScrollPos.
    if (code != SB_THUMBTRACK) {
        m_bSyncing = true;
        bar->setSliderPosition(m_nPos);
        m_bSyncing = false;
    }
    if (!parent)
        return;
    CWinApp::NoteInput();
    const UINT message = IsVertical() ? WM_VSCROLL : WM_HSCROLL;
    parent->SendMessage(message, MAKEWPARAM(WORD(code), WORD(track)), reinterpret_cast<LPARAM>(this));
    parent->SendMessage(message, MAKEWPARAM(WORD(SB_ENDSCROLL), 0), reinterpret_cast<LPARAM>(this));
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL)
{
    m_nMin = nMinPos;
    m_nMax = std::max(nMinPos, nMaxPos);
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
    if (QScrollBar* bar = Bar()) {
        m_bSyncing = true;
        bar->setRange(m_nMin, m_nMax);
        bar->setSliderPosition(m_nPos);
        m_bSyncing = false;
    }
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const
{
    if (lpMinPos)
        *lpMinPos = m_nMin;
    if (lpMaxPos)
        *lpMaxPos = m_nMax;
}

int CScrollBar::SetScrollPos(int nPos, BOOL)
{
    const int old = m_nPos;
    m_nPos = std::clamp(nPos, m_nMin, m_nMax);
    if (QScrollBar* bar = Bar()) {
        m_bSyncing = true;
        bar->setSliderPosition(m_nPos);
        m_bSyncing = false;
    }
    return old;
}
