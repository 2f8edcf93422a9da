/*
 * Puts a QScrollBar behind a control whose position of record is m_info, not the widget. The
 * setters change m_info and SyncControl copies it to the widget; the user's actions arrive as Qt
 * signals in Report, which messages the parent and leaves it to call SetScrollPos. m_bSyncing is
 * raised around the code's own changes to the widget so that they are not reported as the user's.
 */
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
    // Has to follow CreateEx, as it connects to the widget made there.
    OnControlAttached();
    return TRUE;
}

QWidget* CScrollBar::CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs)
{
    const Qt::Orientation orientation = (DWORD(cs.style) & SBS_VERT) ? Qt::Vertical : Qt::Horizontal;
    auto* bar = new QScrollBar(orientation, parent);
    bar->setVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

QScrollBar* CScrollBar::Bar() const { return qobject_cast<QScrollBar*>(GetWidget()); }

BOOL CScrollBar::IsVertical() const
{
    // Before the widget exists the style bit answers instead.
    const QScrollBar* bar = Bar();
    return bar ? bar->orientation() == Qt::Vertical : (GetStyle() & SBS_VERT) != 0;
}

void CScrollBar::OnControlAttached()
{
    QScrollBar* bar = Bar();
    if (!bar)
        return;
    bar->setTracking(false);
    SyncControl();
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this](int action) { Report(action); });
    // Without tracking a dragged thumb moves no action: its moves are the thumb-track reports.
    QObject::connect(bar, &QAbstractSlider::sliderMoved, bar, [this](int) { Report(QAbstractSlider::SliderMove); });
    // SliderNoAction serves as the mark of a release, which Report turns into SB_THUMBPOSITION.
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar,
                     [this] { Report(QAbstractSlider::SliderNoAction); });
}

int CScrollBar::GetScrollLimit() const
{
    // The last position still shows a full page: 0 to 100 with a page of 10 stops at 91, covering
    // 91 to 100. A page larger than the range gives nMin, so the limit never falls below it.
    return std::max(m_info.nMin, m_info.nPage ? m_info.nMax - int(m_info.nPage) + 1 : m_info.nMax);
}

void CScrollBar::SyncControl()
{
    QScrollBar* bar = Bar();
    if (!bar)
        return;
    m_bSyncing = true;
    // The range goes first, because Qt clamps the value to whatever range is set at that moment.
    bar->setRange(m_info.nMin, GetScrollLimit());
    bar->setPageStep(std::max<int>(int(m_info.nPage), 1));
    bar->setValue(m_info.nPos);
    bar->setSliderPosition(m_info.nPos);
    m_bSyncing = false;
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = nMinPos;
    // A reversed range collapses onto its minimum: 50 and 10 become 50 to 50.
    info.nMax = std::max(nMinPos, nMaxPos);
    SetScrollInfo(&info);
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const
{
    if (lpMinPos)
        *lpMinPos = m_info.nMin;
    if (lpMaxPos)
        *lpMaxPos = m_info.nMax;
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL)
{
    if (!info)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        m_info.nMin = info->nMin;
        m_info.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        m_info.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        m_info.nPos = info->nPos;
    // Done even when only the range or page changed, as either can lower the limit: position 95 in
    // 0 to 100 becomes 81 once the page is 20.
    m_info.nPos = std::clamp(m_info.nPos, m_info.nMin, GetScrollLimit());
    SyncControl();
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) const
{
    if (!info)
        return FALSE;
    // The mask argument replaces the caller's fMask; fields it does not name are left untouched.
    info->fMask = mask;
    if (mask & SIF_RANGE) {
        info->nMin = m_info.nMin;
        info->nMax = m_info.nMax;
    }
    if (mask & SIF_PAGE)
        info->nPage = m_info.nPage;
    if (mask & SIF_POS)
        info->nPos = m_info.nPos;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = m_info.nTrackPos;
    return TRUE;
}

int CScrollBar::SetScrollPos(int nPos, BOOL)
{
    const int old = m_info.nPos;
    m_info.nPos = std::clamp(nPos, m_info.nMin, GetScrollLimit());
    SyncControl();
    return old;
}

void CScrollBar::Report(int action)
{
    QScrollBar* bar = Bar();
    CWnd* parent = GetParent();
    if (!bar || m_bSyncing)
        return;
    // A let-go thumb comes without an action of its own.
    const UINT code = action == QAbstractSlider::SliderNoAction ? SB_THUMBPOSITION : ScrollCodeOfAction(action);
    if (code == SB_ENDSCROLL)
        return;
    // Qt has already moved the slider position for the action but not yet the value, so this is
    // where the user wants to go. It must be read before the thumb is put back below.
    const int track = bar->sliderPosition();
    m_info.nTrackPos = track;
    // The bar only reports; the parent moves it with SetScrollPos.
    if (code != SB_THUMBTRACK) {
        m_bSyncing = true;
        bar->setSliderPosition(m_info.nPos);
        m_bSyncing = false;
    }
    if (!parent)
        return;
    CWinApp::NoteInput();
    const UINT message = IsVertical() ? WM_VSCROLL : WM_HSCROLL;
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    // The message holds only the low 16 bits, so 70000 arrives as 4464; the whole place stays in
    // m_info.nTrackPos for GetScrollInfo.
    parent->SendMessage(message, MAKEWPARAM(WORD(code), WORD(track)), self);
    if (code != SB_THUMBTRACK)
        parent->SendMessage(message, MAKEWPARAM(WORD(SB_ENDSCROLL), 0), self);
}
