// The tab strip drawn with the drawing layer: tab bodies 62 to 124 pixels
// wide, 25 high, a torn right edge on a tab cut by the arrow area, and the
// two 16-pixel arrow buttons.
#include "forms/FormTabStrip.h"

#include "forms/CombinedForm.h"
#include "forms/UpdateGuard.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"

#include <algorithm>

namespace {

constexpr COLORREF kTabFace = RGB(236, 233, 216);
constexpr COLORREF kTabEdge = RGB(128, 128, 128);
constexpr COLORREF kTabShade = RGB(64, 64, 64);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDisabledArrow = RGB(160, 160, 160);
constexpr int kTornTeeth = 5;
constexpr int kTornFallback = 8;

} // namespace

// The point x, y is the bottom left corner of the strip; the tabs are drawn above it. The widths
// stay empty here because measuring needs a device context, and an empty m_widths is what marks
// the strip as not yet measured.
CFormTabStrip::CFormTabStrip(CCombinedForm* owner, const CStringArray& texts, int availableWidth, int x, int y)
    : m_pOwner(owner), m_x(x), m_y(y), m_nAvailable(availableWidth)
{
    for (int i = 0; i < texts.GetSize(); ++i) {
        m_texts.Add(texts[i]);
        m_savedColumns.Add(0);
    }
}

CFormTabStrip::~CFormTabStrip()
{
    m_texts.RemoveAll();
    m_widths.RemoveAll();
    m_savedColumns.RemoveAll();
}

CString CFormTabStrip::GetTabLabel(int tab) const
{
    if (!m_texts[tab].IsEmpty())
        return m_texts[tab];
    CString number;
    number.Format("%d", tab + 1);
    return number;
}

// Runs once: later calls return at the first test, so the widths stay as first measured. A text 30
// pixels wide makes 30 + 14 = 44, raised to 62; one of 80 makes 94; one of 150 makes 164, cut to
// 124.
void CFormTabStrip::Measure(CDC* dc)
{
    if (m_widths.GetSize() > 0 || !dc)
        return;
    CFont* previous = dc->GetCurrentFont();
    dc->SelectStockObject(DEFAULT_GUI_FONT);
    m_nTotalWidth = 0;
    for (int i = 0; i < m_texts.GetSize(); ++i) {
        const int width = std::clamp(int(dc->GetTextExtent(GetTabLabel(i)).cx) + 2 * kEdgeWidth, kMinTabWidth,
                                     kMaxTabWidth);
        m_widths.Add(UINT(width));
        // One more pixel for the gap after the tab, the same step TabLeft takes; two tabs of 62
        // total 126.
        m_nTotalWidth += width + 1;
    }
    if (previous)
        dc->SelectObject(previous);
}

// Only stores the place; the caller has to draw the strip again.
void CFormTabStrip::SetPosition(POINT p)
{
    if (p.x != m_x || p.y != m_y) {
        m_x = p.x;
        m_y = p.y;
    }
}

// Adds up the widths from the first visible tab on. A tab scrolled off to the left also gives m_x,
// so callers must rule such tabs out themselves, as SelectTab does before it asks IsFullyVisible.
int CFormTabStrip::TabLeft(int tab) const
{
    int left = m_x;
    for (int i = m_nFirstVisible; i < tab && i < m_widths.GetSize(); ++i)
        left += int(m_widths[i]) + 1;
    return left;
}

// The last tab may reach right up to the limit. The others must end more than kTornFallback pixels
// before it, so that some of the next tab can still be shown. With the limit at 260, a middle tab
// must end before 252.
BOOL CFormTabStrip::TabFits(int tab, int left, int width) const
{
    const int right = left + width;
    return (tab == GetTabCount() - 1 && right <= Limit()) || right < Limit() - kTornFallback;
}

BOOL CFormTabStrip::IsFullyVisible(int tab) const
{
    return !NeedsArrows() || TabFits(tab, TabLeft(tab), int(m_widths[tab]));
}

// Works out both arrows from the scroll position and overwrites a pressed state. The widths must
// be measured, since the right arrow depends on where the last tab ends.
void CFormTabStrip::UpdateArrowStates()
{
    m_nLeftArrow = m_nFirstVisible != 0 ? kArrowNormal : kArrowDisabled;
    const int last = GetTabCount() - 1;
    if (m_nFirstVisible >= last) {
        m_nRightArrow = kArrowDisabled;
        return;
    }
    const int lastRight = TabLeft(last) + int(m_widths[last]);
    m_nRightArrow = lastRight >= Limit() ? kArrowNormal : kArrowDisabled;
}

// The first call measures the tabs, as only here is a device context sure to be at hand. A strip
// of fewer than two tabs draws nothing.
void CFormTabStrip::Draw(CDC* dc)
{
    m_nTabsDrawn = 0;
    if (m_bHidden || !dc)
        return;
    if (m_widths.GetSize() == 0) {
        Measure(dc);
        if (GetTabCount() >= 2)
            UpdateArrowStates();
    }
    if (GetTabCount() < 2)
        return;
    for (int i = m_nFirstVisible; i < GetTabCount(); ++i) {
        ++m_nTabsDrawn;
        // A cut tab has used up the room, so the tabs after it are not drawn.
        if (DrawTab(dc, i))
            break;
    }
    DrawArrows(dc);
}

// Draws one tab and returns TRUE when it was cut or had no room, which ends the loop in Draw.
BOOL CFormTabStrip::DrawTab(CDC* dc, int tab)
{
    const int left = TabLeft(tab);
    const int top = m_y - kBottomGap - kTabHeight;
    int width = int(m_widths[tab]);
    int middle = width - 2 * kEdgeWidth;
    BOOL cut = FALSE;
    // With m_x 0, 300 pixels available and four tabs of 100, the limit is 260. The third tab
    // starts at 202 and would end at 302, so it is cut to a width of 58 with 48 left for its
    // label.
    if (NeedsArrows() && !TabFits(tab, left, width)) {
        width = Limit() - left;
        middle = Limit() - left - kEdgeWidth - kTornWidth;
        cut = TRUE;
    }
    if (width <= 0)
        return TRUE;
    // The body: a face with sloped sides, and a torn edge where it was cut.
    CBrush face(tab == m_nCurrentTab ? kWhite : kTabFace);
    CPen outline(PS_SOLID, 1, kTabEdge);
    CBrush* oldBrush = dc->SelectObject(&face);
    CPen* oldPen = dc->SelectObject(&outline);
    const int bottom = top + kTabHeight;
    const int right = left + width;
    if (cut) {
        POINT body[4 + 2 * kTornTeeth];
        int n = 0;
        body[n++] = POINT{left, bottom};
        body[n++] = POINT{left + kEdgeWidth / 2, top};
        const int tornX = right - kTornWidth;
        // Each step adds one slanted edge, swinging between tornX and tornX + kTornWidth. Five
        // steps of 5 pixels cover the height of 25, and each edge starts where the one before
        // ended.
        for (int k = 0; k < kTornTeeth; ++k) {
            body[n++] = POINT{tornX + (k % 2 ? 0 : kTornWidth), top + k * kTabHeight / kTornTeeth};
            body[n++] = POINT{tornX + (k % 2 ? kTornWidth : 0), top + (k + 1) * kTabHeight / kTornTeeth};
        }
        body[n++] = POINT{tornX, bottom};
        dc->Polygon(body, n);
    } else {
        const POINT body[] = {{left, bottom}, {left + kEdgeWidth / 2, top}, {right - kEdgeWidth / 2, top},
                              {right, bottom}};
        dc->Polygon(body, 4);
    }
    // The brush and pen are locals, so the old ones go back before these are destroyed.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    // The label: underlined on the current tab, centred when it fits.
    CFont* previousFont = dc->GetCurrentFont();
    dc->SelectStockObject(DEFAULT_GUI_FONT);
    LOGFONTA lf{};
    // The label font is a copy of the stock GUI font, changed only in its underline.
    if (CFont* gui = dc->GetCurrentFont())
        gui->GetLogFont(&lf);
    lf.lfUnderline = tab == m_nCurrentTab;
    CFont labelFont;
    labelFont.CreateFontIndirect(&lf);
    dc->SelectObject(&labelFont);
    const CString label = GetTabLabel(tab);
    RECT text{left + kEdgeWidth, top, left + kEdgeWidth + std::max(0, middle), bottom};
    // A label wider than its room is set left, so that its beginning stays readable.
    const UINT align = dc->GetTextExtent(label).cx < middle ? DT_CENTER : DT_LEFT;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(kBlack);
    dc->DrawText(label, &text, align | DT_SINGLELINE | DT_VCENTER);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    // labelFont must not stay selected when it is destroyed at the end of the function.
    if (previousFont)
        dc->SelectObject(previousFont);
    // Clears what earlier drawing left behind after a scroll: the one-pixel gap after a middle
    // tab, or everything from the last tab to the limit.
    if (NeedsArrows() && right < Limit()) {
        if (tab != GetTabCount() - 1) {
            CPen white(PS_SOLID, 1, kWhite);
            CPen* before = dc->SelectObject(&white);
            const int oldRop = dc->SetROP2(R2_COPYPEN);
            dc->MoveTo(right, top);
            dc->LineTo(right, bottom);
            dc->SetROP2(oldRop);
            dc->SelectObject(before);
        } else {
            dc->FillSolidRect(right, top, Limit() - right, kTabHeight, kWhite);
        }
    }
    return cut;
}

// 0 is the left arrow, 1 the right. With m_x 0 and 300 pixels available they span 268 to 284 and
// 284 to 300, which leaves 8 pixels between the limit at 260 and the first arrow.
RECT CFormTabStrip::ArrowRect(int which) const
{
    const int left = m_x + m_nAvailable - 2 * kArrowSize + which * kArrowSize;
    const int top = m_y - kBottomGap - kArrowSize;
    return RECT{left, top, left + kArrowSize, top + kArrowSize};
}

void CFormTabStrip::DrawArrows(CDC* dc)
{
    if (!NeedsArrows())
        return;
    for (int which = 0; which < 2; ++which) {
        const RECT r = ArrowRect(which);
        const int state = which == 0 ? m_nLeftArrow : m_nRightArrow;
        dc->FillSolidRect(&r, kTabFace);
        // A pressed button swaps its light and dark edges, and its arrow head moves one pixel down
        // and right.
        dc->Draw3dRect(&r, state == kArrowPressed ? kTabShade : kWhite, state == kArrowPressed ? kWhite : kTabShade);
        const COLORREF colour = state == kArrowDisabled ? kDisabledArrow : kBlack;
        CBrush fill(colour);
        CPen pen(PS_SOLID, 1, colour);
        CBrush* oldBrush = dc->SelectObject(&fill);
        CPen* oldPen = dc->SelectObject(&pen);
        const int shift = state == kArrowPressed ? 1 : 0;
        const int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
        const int dir = which == 0 ? -1 : 1;
        // The tip lies two pixels from the centre in the arrow's direction, the base two pixels to
        // the other side.
        const POINT head[] = {{cx + 2 * dir, cy}, {cx - 2 * dir, cy - 4}, {cx - 2 * dir, cy + 4}};
        dc->Polygon(head, 3);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
}

// Returns 1 only when the form has changed to another tab; a hidden strip, a bad index, the
// current tab or a refused switch gives 0.
int CFormTabStrip::SelectTab(CDC* dc, int index)
{
    if (m_bHidden || index < 0 || index >= GetTabCount() || index == m_nCurrentTab)
        return 0;
    CUpdateGuard guard(m_pOwner);
    // Has to be read before SwitchToTab, while the tab being left is still the form's current one.
    m_savedColumns[m_nCurrentTab] = UINT(m_pOwner->GetCurrentColumn());
    // m_nCurrentTab moves only after the form has agreed, so the strip keeps marking the tab
    // really shown.
    if (!m_pOwner->SwitchToTab(dc, index))
        return 0;
    m_nCurrentTab = index;
    if (m_widths.GetSize() == 0) {
        // Unmeasured widths cannot be tested for visibility; Draw measures them first.
        Draw(dc);
    } else if (index < m_nFirstVisible) {
        m_nFirstVisible = index;
        UpdateArrowStates();
        Draw(dc);
    } else if (IsFullyVisible(index)) {
        Draw(dc);
    } else {
        ScrollTabs(dc, 1);
    }
    return 1;
}

// -1 means there is no further tab. Otherwise it returns the current tab, which is still the old
// one if the form refused the switch.
int CFormTabStrip::NextTab(CDC* dc)
{
    if (m_nCurrentTab >= GetTabCount() - 1)
        return -1;
    SelectTab(dc, m_nCurrentTab + 1);
    return m_nCurrentTab;
}

int CFormTabStrip::PreviousTab(CDC* dc)
{
    if (m_nCurrentTab == 0)
        return -1;
    SelectTab(dc, m_nCurrentTab - 1);
    return m_nCurrentTab;
}

// Returns 1 whether or not the tab changed; LastTab does the same.
int CFormTabStrip::FirstTab(CDC* dc)
{
    SelectTab(dc, 0);
    return 1;
}

int CFormTabStrip::LastTab(CDC* dc)
{
    SelectTab(dc, GetTabCount() - 1);
    return 1;
}

// A negative step brings back tabs on the left, a positive one moves on to the right; both stop at
// the ends of the row.
void CFormTabStrip::ScrollTabs(CDC* dc, int step)
{
    if (step == 0 || GetTabCount() == 0)
        return;
    if (step < 0) {
        m_nFirstVisible = std::max(0, m_nFirstVisible + step);
        UpdateArrowStates();
    } else {
        const int last = GetTabCount() - 1;
        // The last tab already ends before the limit, so there is nothing more to bring into view.
        if (m_widths.GetSize() > 0 && TabLeft(last) + int(m_widths[last]) < Limit()) {
            m_nRightArrow = kArrowDisabled;
            return;
        }
        m_nRightArrow = kArrowNormal;
        m_nFirstVisible = std::min(last, m_nFirstVisible + step);
        UpdateArrowStates();
    }
    Draw(dc);
}

void CFormTabStrip::Hide(CDC* dc)
{
    if (m_bHidden)
        return;
    m_bHidden = TRUE;
    if (!dc)
        return;
    // InvalidateRect takes device coordinates, while the strip keeps logical ones, hence the
    // conversion. Without a device context only the flag is set and the caller must repaint.
    RECT r{m_x, m_y - kRepaintHeight - kBottomGap, m_x + m_nTotalWidth, m_y};
    dc->LPtoDP(&r);
    if (CWnd* wnd = m_pOwner->GetFormWindow(); wnd && wnd->GetSafeHwnd())
        wnd->InvalidateRect(&r, TRUE);
}

void CFormTabStrip::Show(CDC* dc)
{
    if (!m_bHidden)
        return;
    m_bHidden = FALSE;
    Draw(dc);
}

// With arrows the strip ends at the limit, so a point over the arrows does not count. The gap
// below the tabs does count, though TabAt finds no tab there.
BOOL CFormTabStrip::IsInStrip(POINT p) const
{
    int right = m_x + m_nTotalWidth;
    if (NeedsArrows())
        right = std::min(right, Limit());
    return p.x >= m_x && p.x < right && p.y >= m_y - kBottomGap - kTabHeight && p.y < m_y;
}

// Tests the full widths, even of a tab drawn cut, so callers should ask IsInStrip first to keep
// out the arrow area. The borders belong to no tab: one at 0 with width 62 is hit from 1 to 61.
int CFormTabStrip::TabAt(POINT p) const
{
    const int top = m_y - kBottomGap - kTabHeight;
    if (!(top < p.y && p.y < m_y - kBottomGap))
        return -1;
    for (int i = m_nFirstVisible; i < m_widths.GetSize(); ++i) {
        const int left = TabLeft(i);
        if (left < p.x && p.x < left + int(m_widths[i]))
            return i;
    }
    return -1;
}

int CFormTabStrip::ArrowAt(POINT p) const
{
    if (!NeedsArrows())
        return -1;
    for (int which = 0; which < 2; ++which) {
        const RECT r = ArrowRect(which);
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return which;
    }
    return -1;
}

// TRUE tells the caller that the click is used up. That includes a click on the current tab or on
// a disabled arrow, neither of which changes anything.
BOOL CFormTabStrip::OnLButtonDown(CDC* dc, POINT p)
{
    m_bLeftDragOut = m_bRightDragOut = FALSE;
    if (IsInStrip(p) && !m_bHidden) {
        const int tab = TabAt(p);
        if (tab >= 0) {
            SelectTab(dc, tab);
            return TRUE;
        }
    }
    const int arrow = ArrowAt(p);
    if (arrow < 0)
        return FALSE;
    if (arrow == 1 && m_nRightArrow != kArrowDisabled)
        m_nRightArrow = kArrowPressed;
    else if (arrow == 0 && m_nLeftArrow != kArrowDisabled)
        m_nLeftArrow = kArrowPressed;
    if (dc)
        DrawArrows(dc);
    return TRUE;
}

// Lets a pressed arrow pop up when the mouse leaves it and go down again when it returns with the
// button held. The drag-out flags remember which arrow that was. The result is FALSE in every
// case, so the caller can go on handling the move.
BOOL CFormTabStrip::OnMouseMove(CDC* dc, UINT flags, POINT p)
{
    if (!(flags & MK_LBUTTON))
        return FALSE;
    const int arrow = ArrowAt(p);
    auto redraw = [&] {
        if (dc)
            DrawArrows(dc);
    };
    if (m_nRightArrow == kArrowPressed && arrow != 1) {
        m_bRightDragOut = TRUE;
        m_nRightArrow = kArrowNormal;
        redraw();
    } else if (m_nLeftArrow == kArrowPressed && arrow != 0) {
        m_bLeftDragOut = TRUE;
        m_nLeftArrow = kArrowNormal;
        redraw();
    } else if (m_bRightDragOut && arrow == 1) {
        m_bRightDragOut = FALSE;
        m_nRightArrow = kArrowPressed;
        redraw();
    } else if (m_bLeftDragOut && arrow == 0) {
        m_bLeftDragOut = FALSE;
        m_nLeftArrow = kArrowPressed;
        redraw();
    }
    return FALSE;
}

// An arrow scrolls only when the button is released over it while it is pressed. Clearing the
// drag-out flags first keeps a later move from pressing the arrow again.
BOOL CFormTabStrip::OnLButtonUp(CDC* dc, POINT p)
{
    m_bLeftDragOut = m_bRightDragOut = FALSE;
    const int arrow = ArrowAt(p);
    if (m_nRightArrow == kArrowPressed && arrow == 1) {
        // Released before the scroll, because ScrollTabs then decides whether the arrow is still
        // enabled.
        m_nRightArrow = kArrowNormal;
        if (dc)
            DrawArrows(dc);
        ScrollTabs(dc, 1);
        return TRUE;
    }
    if (m_nLeftArrow == kArrowPressed && arrow == 0) {
        m_nLeftArrow = kArrowNormal;
        if (dc)
            DrawArrows(dc);
        ScrollTabs(dc, -1);
        return TRUE;
    }
    return FALSE;
}
