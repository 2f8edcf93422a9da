/*
 * Drives the horizontal and vertical rulers as one unit, so a caller sets scroll, origin, zoom,
 * margins and visibility in one place. Create has to succeed first; until then calls that need a
 * ruler do nothing or give defaults. Deferred scroll and origin values wait in the rulers until
 * UpdateIdle applies them. The horizontal ruler answers for the pair on orientation, margins and
 * paper size, the vertical one on whether the pair is shown.
 */
#include "app/RulerPair.h"

#include "app/ZarnApp.h"

#include <cstring>

namespace {

constexpr float kThousandth = 0.001f;

} // namespace

BOOL CRulerPair::Create(CWnd* parent, BOOL visible)
{
    auto horizontal = std::make_unique<CRulerBar>(TRUE);
    auto vertical = std::make_unique<CRulerBar>(FALSE);
    // Both stay in locals until both windows exist, so a failure leaves the members as they were
    // and drops the new pair.
    if (!horizontal->Create(parent) || !vertical->Create(parent))
        return FALSE;
    m_horizontal = std::move(horizontal);
    m_vertical = std::move(vertical);
    if (!visible) {
        m_horizontal->ShowWindow(SW_HIDE);
        m_vertical->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

BOOL CRulerPair::IsShown() const { return m_vertical && m_vertical->GetSafeHwnd() && m_vertical->IsWindowVisible(); }

void CRulerPair::Show(BOOL show)
{
    for (CRulerBar* ruler : {m_horizontal.get(), m_vertical.get()})
        if (ruler && ruler->GetSafeHwnd())
            ruler->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Gives the rulers their strips and returns what is left over; hidden rulers take no room. An area
// of (0, 0, 800, 600) puts the horizontal ruler at (0, 0, 800, 21), the vertical one at (0, 21,
// 21, 600) and returns (21, 21, 800, 600).
CRect CRulerPair::Layout(const CRect& area) const
{
    if (!Exists() || !IsShown())
        return area;
    const int t = CRulerBar::kThickness;
    m_horizontal->MoveWindow(CRect(area.left, area.top, area.right, area.top + t), TRUE);
    m_vertical->MoveWindow(CRect(area.left, area.top + t, area.left + t, area.bottom), TRUE);
    return CRect(area.left + t, area.top + t, area.right, area.bottom);
}

void CRulerPair::SetScroll(const CPoint* pos, BOOL horizontal, BOOL defer)
{
    if (!Exists() || !pos)
        return;
    if (horizontal)
        m_horizontal->SetScrollPos(pos->x, defer);
    else
        m_vertical->SetScrollPos(pos->y, defer);
}

void CRulerPair::SetOrigin(const int origin[2], BOOL defer)
{
    if (!Exists())
        return;
    m_horizontal->SetOrigin(origin[0], defer);
    m_vertical->SetOrigin(origin[1], defer);
}

void CRulerPair::SetZoom(int percent)
{
    if (!Exists())
        return;
    m_horizontal->SetZoom(percent);
    m_vertical->SetZoom(percent);
}

short CRulerPair::GetOrientation() const { return m_horizontal ? m_horizontal->GetOrientation() : 1; }

void CRulerPair::SetOrientation(short orientation)
{
    if (m_horizontal)
        m_horizontal->SetOrientation(orientation);
}

void CRulerPair::SetOrientationFromDevMode(const short* orientationField)
{
    if (orientationField)
        SetOrientation(*orientationField);
}

// Without a horizontal ruler the result is the same default on all sides and floats is left
// untouched, so a caller that passes it must preset it.
RECT CRulerPair::GetMargins(RECT* floats) const
{
    RECT margins{kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
    if (!m_horizontal)
        return margins;
    float raw[4] = {};
    m_horizontal->GetMargins(&margins, raw);
    if (floats) {
        // The raw centimetres, as their bits: the callers read them back as floats.
        static_assert(sizeof(float) == sizeof(LONG));
        // A copy of the bits, not a conversion: 1.0 cm arrives in the LONG as 0x3F800000, not as
        // 1.
        std::memcpy(&floats->left, &raw[0], sizeof(float));
        std::memcpy(&floats->top, &raw[1], sizeof(float));
        std::memcpy(&floats->right, &raw[2], sizeof(float));
        std::memcpy(&floats->bottom, &raw[3], sizeof(float));
    }
    return margins;
}

// Null margins still have the printer defaults read but leave the rulers' margins alone. Given
// values are thousandths of a centimetre, so 2500 is passed on as 2.5.
void CRulerPair::SetMargins(const RECT* margins)
{
    if (CZarnApp* app = CZarnApp::Get())
        app->ReadPrinterDefaults();
    if (margins)
        SetMarginsCm(margins->left * kThousandth, margins->top * kThousandth, margins->right * kThousandth,
                     margins->bottom * kThousandth);
}

void CRulerPair::SetMarginsCm(float left, float top, float right, float bottom)
{
    for (CRulerBar* ruler : {m_horizontal.get(), m_vertical.get()})
        if (ruler)
            ruler->SetMargins(left, top, right, bottom);
}

BOOL CRulerPair::GetPaperSize(float* width, float* height) const
{
    return m_horizontal && m_horizontal->GetPaperSize(width, height);
}

void CRulerPair::FitToPage(const int size[2])
{
    for (CRulerBar* ruler : {m_horizontal.get(), m_vertical.get()})
        if (ruler)
            ruler->FitToPage(size);
}

// Tips are hidden before the flag flips: once it is set, UpdateTip returns at once and would not
// take down a tip still on screen.
void CRulerPair::ToggleTips()
{
    for (CRulerBar* ruler : {m_horizontal.get(), m_vertical.get()})
        if (ruler)
            ruler->HideTip();
    if (CZarnApp* app = CZarnApp::Get())
        app->m_bRulerTipsOff = !app->m_bRulerTipsOff;
}

void CRulerPair::Repaint()
{
    for (CRulerBar* ruler : {m_horizontal.get(), m_vertical.get()})
        if (ruler && ruler->GetSafeHwnd() && ruler->IsWindowVisible())
            ruler->RedrawWindow();
}

void CRulerPair::UpdateIdle(BOOL applyPending)
{
    for (CRulerBar* ruler : {m_horizontal.get(), m_vertical.get()}) {
        if (!ruler)
            continue;
        if (applyPending) {
            ruler->ApplyPendingScroll();
            ruler->ApplyPendingOrigin();
        }
        ruler->UpdateTip();
    }
}

void CRulerPair::Toggle(const CPoint& scroll)
{
    // Asked once, before the loop: IsShown looks at the vertical ruler, which the loop changes
    // first, so asking again would treat the horizontal one the opposite way.
    const BOOL hide = IsShown();
    struct Axis {
        CRulerBar* ruler;
        int position;
    };
    // The vertical ruler first, then the horizontal one.
    for (const Axis& a : {Axis{m_vertical.get(), scroll.y}, Axis{m_horizontal.get(), scroll.x}}) {
        if (!a.ruler || !a.ruler->GetSafeHwnd())
            continue;
        if (hide) {
            a.ruler->ShowWindow(SW_HIDE);
        } else {
            // Only stores the position, and does so before the window is shown, so the ruler does
            // not reappear with the scroll it had when hidden.
            a.ruler->SetScrollPosQuiet(a.position);
            a.ruler->ShowWindow(SW_SHOW);
            a.ruler->SyncOrigin();
        }
    }
}
