/*
 * Lets a person set up diagonal lines on a live preview. A record is loaded before the dialog
 * opens, OnInitDialog fills the controls from the members, and a choice then updates its member
 * and redraws what depends on it; the getters read those members, with no data exchange step. Line
 * ends are kept per side in eighths, in m_sides, and kFarSides tells which two of them the chosen
 * corner uses. Hovering beside the preview marks a hot tick, and a click applies that tick, so the
 * hover must come first.
 */
#include "dialogs/DlgOblique.h"

#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "units/ScreenScale.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The count buttons run in CountIndex order, so id minus IDC_COUNT_FIRST is the index: 1043 gives
// 3, kNoLines.
enum : int {
    IDC_COUNT_FIRST = 1040,
    IDC_COUNT_LAST = 1043,
    IDC_PREVIEW = 1034,
    IDC_COLOUR = 1036,
    IDC_TICK_AREA = 1037,
    IDC_WIDTH = 1177,
};

// Thumbnails by corner code: top-left, top-right, bottom-right, bottom-left.
const int kCornerIds[4] = {1030, 1031, 1033, 1032};
// The far sides of each corner, in the record's order.
const int kFarSides[4][2] = {{CDlgOblique::kRight, CDlgOblique::kBottom},
                             {CDlgOblique::kBottom, CDlgOblique::kLeft},
                             {CDlgOblique::kLeft, CDlgOblique::kTop},
                             {CDlgOblique::kTop, CDlgOblique::kRight}};
constexpr COLORREF kChosenCorner = RGB(0, 255, 0);
constexpr COLORREF kOtherCorner = RGB(0, 0, 255);
constexpr COLORREF kHotTick = RGB(255, 0, 0);
constexpr int kTickLength = 8;
constexpr int kTickReach = 7;
constexpr int kPositions = 8;

const DWORD kHelpPopups[] = {1040, 1,  1041, 2,  1042, 3,  1043, 4,  1177, 5,  1036, 6,  1030, 7,
                             1031, 8,  1033, 9,  1032, 10, 1034, 11, IDOK, 12, IDCANCEL, 13, 33128, 14, 0, 0};

// Positions run downwards on the left and right sides and rightwards on the top and bottom.
// Multiplying before dividing keeps the precision: on a side of 100 pixels position 3 lands at 37,
// where 100 / 8 * 3 would give 36.
POINT SidePoint(const CRect& r, int side, int position)
{
    const int w = r.Width(), h = r.Height();
    switch (side) {
    case CDlgOblique::kLeft: return {r.left, r.top + h * position / kPositions};
    case CDlgOblique::kRight: return {r.right, r.top + h * position / kPositions};
    case CDlgOblique::kTop: return {r.left + w * position / kPositions, r.top};
    default: return {r.left + w * position / kPositions, r.bottom};
    }
}

} // namespace

// The combo lists these in the same order, so its selection is an index here. The values are exact
// in binary, which lets LoadFromRecord compare floats for equality.
const float CDlgOblique::kWidthPoints[kWidthCount] = {0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};

void CHoverControl::OnMouseMove(UINT nFlags, CPoint point)
{
    CDrawnControl::OnMouseMove(nFlags, point);
    if (m_move)
        m_move(point);
}

CDlgOblique::CDlgOblique(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_oblique.txt", kHelpPopups);
    MapNotifyRange(BN_CLICKED, IDC_COUNT_FIRST, IDC_COUNT_LAST, &CDlgOblique::OnCount);
    // Layout combos report a choice as a selection change, created ones as
    // its end; taking a choice is the same either way.
    for (const UINT code : {UINT(CBN_SELENDOK), UINT(CBN_SELCHANGE)}) {
        MapNotify(code, IDC_WIDTH, &CDlgOblique::OnWidth);
        MapNotify(code, IDC_COLOUR, &CDlgOblique::OnColour);
    }
}

void CDlgOblique::LoadFromRecord(const DiagonalLineStyle& record)
{
    if (!record.present) {
        m_crColor = 0;
        return;
    }
    m_nCorner = std::clamp(int(record.startCorner), 0, 3);
    m_nPixelWidth = record.penPixels;
    // A stored count of 0 reopens as one line, not as "无".
    m_nCountIndex = record.count >= 1 && record.count <= 3 ? record.count - 1 : kOneLine;
    // Corner 1, top-right, has the far sides bottom and left, so firstEighths goes to the bottom
    // and secondEighths to the left; the other two sides keep their positions.
    m_sides[size_t(kFarSides[m_nCorner][0])] = record.firstEighths;
    m_sides[size_t(kFarSides[m_nCorner][1])] = record.secondEighths;
    const float* found = std::find(std::begin(kWidthPoints), std::end(kWidthPoints), record.penPoints);
    // A width outside the table leaves the index as it was, 2 (1 point) in a fresh dialog, and
    // OnInitDialog then takes the width from that index.
    if (found != std::end(kWidthPoints))
        m_nWidthIndex = int(found - std::begin(kWidthPoints));
    m_crColor = record.color;
}

void CDlgOblique::GetEndPoints(BYTE* first, BYTE* second) const
{
    *first = BYTE(m_sides[size_t(kFarSides[m_nCorner][0])]);
    *second = BYTE(m_sides[size_t(kFarSides[m_nCorner][1])]);
}

BOOL CDlgOblique::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_colour.SubclassDlgItem(IDC_COLOUR, this)) {
        m_colour.ResetContent();
        m_colour.FillColors();
        m_colour.SetCurSel(m_colour.FindColor(m_crColor));
    }
    if (m_widths.SubclassDlgItem(IDC_WIDTH, this)) {
        m_widths.ResetContent();
        for (const float w : kWidthPoints) {
            char text[16];
            std::snprintf(text, sizeof text, "%g", double(w));
            m_widths.AddString(text);
        }
        m_widths.SetCurSel(m_nWidthIndex);
    }
    m_fPointWidth = kWidthPoints[m_nWidthIndex];
    m_nPixelWidth = CScreenScale::PointsToPixelsX(m_fPointWidth, 1.0f);
    CheckDlgButton(IDC_COUNT_FIRST + m_nCountIndex, BST_CHECKED);

    // The tick area lies under the preview, so it is placed first.
    m_tickArea.PlaceOver(this, IDC_TICK_AREA, [this](CDC* dc, const CRect& rc) { DrawTickMarks(dc, rc); },
                         [this] { ClickTickArea(); });
    m_tickArea.SetMove([this](CPoint p) { HoverTickArea(p); });
    for (int corner = 0; corner < 4; ++corner)
        m_corners[corner].PlaceOver(
            this, kCornerIds[corner],
            [this, corner](CDC* dc, const CRect& rc) {
                // Thumbnails use mid-side ends whatever the preview's are, but share its line
                // count.
                static const int kMiddles[4] = {4, 4, 4, 4};
                DrawCornerPattern(dc, rc, corner, m_nCountIndex, kMiddles,
                                  corner == m_nCorner ? kChosenCorner : kOtherCorner, 1);
            },
            [this, corner] { ChooseCorner(corner); });
    m_preview.PlaceOver(this, IDC_PREVIEW, [this](CDC* dc, const CRect& rc) {
        dc->FillSolidRect(rc, RGB(255, 255, 255));
        DrawCornerPattern(dc, rc, m_nCorner, m_nCountIndex, m_sides.data(), m_crColor, m_nPixelWidth);
    });
    return TRUE;
}

// The sides array is indexed by Side, so it needs four entries though at most two are read. In an
// 80 by 40 rectangle at the origin, corner 0 with both ends at 4 gives side lines to (80, 20) and
// (40, 40).
void CDlgOblique::DrawCornerPattern(CDC* dc, const CRect& r, int corner, int countIndex, const int sides[4],
                                    COLORREF colour, int width)
{
    if (countIndex == kNoLines || corner < 0 || corner > 3)
        return;
    static const POINT kCorner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto cornerPoint = [&](int c) {
        return POINT{kCorner[c].x ? r.right : r.left, kCorner[c].y ? r.bottom : r.top};
    };
    CPen pen(PS_SOLID, std::max(width, 1), colour);
    CPen* old = dc->SelectObject(&pen);
    // Saved with the new pen selected, so RestoreDC drops the clip but keeps that pen; the old pen
    // is selected last, before the local one is destroyed.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(r);
    const POINT start = cornerPoint(corner);
    auto line = [&](POINT to) {
        dc->MoveTo(start);
        dc->LineTo(to);
    };
    // Corners are numbered clockwise, so two steps on is the opposite one: 1 leads to 3.
    if (countIndex == kOneLine || countIndex == kThreeLines)
        line(cornerPoint((corner + 2) % 4));
    if (countIndex == kTwoLines || countIndex == kThreeLines)
        for (const int side : kFarSides[corner])
            line(SidePoint(r, side, sides[side]));
    dc->RestoreDC(saved);
    dc->SelectObject(old);
}

CRect CDlgOblique::PreviewInArea() const
{
    CRect preview, area;
    if (CWnd* p = GetDlgItem(IDC_PREVIEW))
        p->GetWindowRect(&preview);
    if (CWnd* a = GetDlgItem(IDC_TICK_AREA))
        a->GetWindowRect(&area);
    // Both rectangles are in screen coordinates; shifting by the area's origin makes the preview's
    // relative to it, as the drawing and the mouse points need.
    preview.OffsetRect(-area.left, -area.top);
    return preview;
}

void CDlgOblique::DrawTickMarks(CDC* dc, const CRect& area) const
{
    dc->FillSolidRect(area, GetSysColor(COLOR_BTNFACE));
    const CRect p = PreviewInArea();
    const int sx = p.Width() / kPositions, sy = p.Height() / kPositions;
    for (int k = 1; k < kPositions; ++k) {
        const int x = p.left + k * sx, y = p.top + k * sy;
        auto tick = [&](int side, int x0, int y0, int x1, int y1) {
            CPen pen(PS_SOLID, 1, side == m_nHotSide && k == m_nHotTick ? kHotTick : RGB(0, 0, 0));
            CPen* old = dc->SelectObject(&pen);
            dc->MoveTo(x0, y0);
            dc->LineTo(x1, y1);
            dc->SelectObject(old);
        };
        tick(kTop, x, p.top - kTickLength, x, p.top);
        tick(kBottom, x, p.bottom, x, p.bottom + kTickLength);
        tick(kLeft, p.left - kTickLength, y, p.left, y);
        tick(kRight, p.right, y, p.right + kTickLength, y);
    }
}

void CDlgOblique::HoverTickArea(CPoint point)
{
    const CRect p = PreviewInArea();
    int side = kNoSide;
    // Top and bottom are tested first, so a point diagonally beyond a corner belongs to them.
    if (point.y <= p.top)
        side = kTop;
    else if (point.y >= p.bottom)
        side = kBottom;
    else if (point.x <= p.left)
        side = kLeft;
    else if (point.x >= p.right)
        side = kRight;
    // PtInRect counts the top and left edges as inside, so a point on those edges of the preview
    // clears the mark although the tests above named a side.
    if (side == kNoSide || p.PtInRect(point)) {
        m_nHotSide = kNoSide;
        m_nHotTick = 0;
        m_tickArea.Redraw();
        return;
    }
    const bool across = side == kTop || side == kBottom;
    const int step = across ? p.Width() / kPositions : p.Height() / kPositions;
    for (int k = 1; k < kPositions; ++k) {
        const int at = across ? p.left + k * step : p.top + k * step;
        // With ticks 20 pixels apart, 46 pixels along marks tick 2 at 40, while 47 is too far from
        // it. When no tick is near, the previous mark stays.
        if (std::abs((across ? point.x : point.y) - at) < kTickReach) {
            m_nHotSide = side;
            m_nHotTick = k;
            m_tickArea.Redraw();
            return;
        }
    }
}

bool CDlgOblique::IsFarSide(int side) const
{
    return kFarSides[m_nCorner][0] == side || kFarSides[m_nCorner][1] == side;
}

void CDlgOblique::ClickTickArea()
{
    if (m_nHotSide == kNoSide)
        return;
    // A single line runs to the opposite corner and uses no side position, so its ticks are
    // refused like those of the near sides.
    if (!IsFarSide(m_nHotSide) || m_nCountIndex == kOneLine) {
        MessageBeep(0);
        return;
    }
    m_sides[size_t(m_nHotSide)] = m_nHotTick;
    m_preview.Redraw();
}

void CDlgOblique::ChooseCorner(int corner)
{
    if (corner == m_nCorner)
        return;
    // m_sides is left alone, so a side shared by both corners keeps its end, as the bottom does
    // from corner 0 to 1.
    m_nCorner = corner;
    RedrawAll();
}

void CDlgOblique::RedrawAll()
{
    for (CDrawnControl& c : m_corners)
        c.Redraw();
    m_preview.Redraw();
}

void CDlgOblique::OnCount(UINT id)
{
    const int index = int(id) - IDC_COUNT_FIRST;
    if (index == m_nCountIndex)
        return;
    m_nCountIndex = index;
    RedrawAll();
}

void CDlgOblique::OnWidth()
{
    const int sel = m_widths.GetCurSel();
    if (sel < 0 || sel >= kWidthCount)
        return;
    m_nWidthIndex = sel;
    m_fPointWidth = kWidthPoints[sel];
    // At least 1, in case a thin width converts to 0 pixels.
    m_nPixelWidth = std::max(1, CScreenScale::PointsToPixelsX(m_fPointWidth, 1.0f));
    m_preview.Redraw();
}

void CDlgOblique::OnColour()
{
    if (m_colour.GetCurSel() < 0)
        return;
    m_crColor = m_colour.GetSelectedColor();
    m_preview.Redraw();
}
