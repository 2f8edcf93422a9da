/*
 * Puts a QSlider behind a control that reports to its parent with WM_HSCROLL or WM_VSCROLL and TB_
 * codes. The widget itself holds range and position, so the getters read it and give 0 while there
 * is none. User actions run through the connections made in OnControlAttached to Report, while
 * SetRange and SetPos raise m_bSyncing so that their changes stay unreported.
 */
#include "platform/ui/SliderCtrl.h"

#include "platform/ui/WinApp.h"

#include <QSlider>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

namespace {

// A drag (SliderMove) falls to the default, the one code that Report does not follow with
// TB_ENDTRACK.
UINT TrackCodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return TB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return TB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return TB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return TB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return TB_TOP;
    case QAbstractSlider::SliderToMaximum: return TB_BOTTOM;
    default: return TB_THUMBTRACK;
    }
}

} // namespace

QSlider* CSliderCtrl::Slider() const { return qobject_cast<QSlider*>(GetWidget()); }

void CSliderCtrl::OnControlAttached()
{
    QSlider* slider = Slider();
    if (!slider)
        return;
    // Qt puts a vertical slider's minimum at the bottom. Inverting the look moves it to the top,
    // and inverting the controls makes the down keys raise the value to match.
    if (slider->orientation() == Qt::Vertical) {
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
    }
    // The position a notification reports is the thumb's, already moved.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [this](int action) {
        // Qt signals before the value follows the thumb, so it is brought up to date before the
        // parent hears of it.
        if (QSlider* s = Slider(); s && action != QAbstractSlider::SliderMove)
            s->setValue(s->sliderPosition());
        Report(TrackCodeOfAction(action));
    });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [this] { Report(TB_THUMBPOSITION); });
}

void CSliderCtrl::Report(UINT code)
{
    QSlider* slider = Slider();
    CWnd* parent = GetParent();
    if (!slider || !parent || m_bSyncing)
        return;
    CWinApp::NoteInput();
    const UINT message = slider->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    const int pos = slider->sliderPosition();
    parent->SendMessage(message, MAKEWPARAM(WORD(code), WORD(pos)), self);
    if (code != TB_THUMBTRACK)
        parent->SendMessage(message, MAKEWPARAM(WORD(TB_ENDTRACK), 0), self);
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL)
{
    if (QSlider* s = Slider()) {
        m_bSyncing = true;
        s->setRange(nMin, nMax);
        m_bSyncing = false;
    }
}

// A minimum above the maximum pulls the maximum along: 150 on a range of 0 to 100 gives 150 to
// 150. SetRangeMax does the reverse.
void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { SetRange(nMin, std::max(nMin, GetRangeMax()), bRedraw); }

void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { SetRange(std::min(nMax, GetRangeMin()), nMax, bRedraw); }

int CSliderCtrl::GetRangeMin() const { return Slider() ? Slider()->minimum() : 0; }

int CSliderCtrl::GetRangeMax() const { return Slider() ? Slider()->maximum() : 0; }

void CSliderCtrl::SetPos(int nPos)
{
    if (QSlider* s = Slider()) {
        m_bSyncing = true;
        s->setValue(nPos);
        // setValue clamps to the range, and the thumb is then set to the clamped value, which
        // GetPos reads: 15 on 0 to 10 gives 10.
        s->setSliderPosition(s->value());
        m_bSyncing = false;
    }
}

int CSliderCtrl::GetPos() const
{
    const QSlider* s = Slider();
    return s ? s->sliderPosition() : 0;
}

void CSliderCtrl::SetPageSize(int nSize)
{
    // Without a widget the size is dropped, not remembered, so the control must exist first.
    if (QSlider* s = Slider())
        s->setPageStep(nSize);
}

void CSliderCtrl::SetLineSize(int nSize)
{
    if (QSlider* s = Slider())
        s->setSingleStep(nSize);
}
