/*
 * Draws a ruler beside a view, with the margins, ticks and labels in centimetres of the printed
 * page, and keeps it in step with the view's scroll position, origin and zoom. Ticks and labels
 * are placed from the start of the work rectangle plus m_nOrigin minus m_nScroll. MeasurePixels
 * computes the scale once, and again only after m_nPxPerCm has been set to -1. Scroll and origin
 * changes shift the pixels already drawn and repaint the rest; with defer they wait for the
 * matching ApplyPending call. The horizontal ruler passes orientation changes on to the vertical
 * one.
 */
#include "app/RulerBar.h"

#include "app/RulerDigits.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "forms/ProgramTips.h"
#include "forms/TipWnd.h"
#include "grid/FormList.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/UiConstants.h"

#include <algorithm>
#include <cmath>

namespace {

// Multiplied by a DPI value it gives pixels per centimetre: 96 * 0.3937 is about 37.8.
constexpr double kCmPerInch = 0.39370078740157477;
constexpr int kLabelSpacing = 30;
constexpr int kWorkNear = 6;
constexpr int kWorkFar = 4;
constexpr int kButtonStart = 5;
constexpr int kButtonEnd = 21;
constexpr int kLabelInset = 2;
constexpr int kLabelOverhang = 10;
// Labels stay below this, so the three glyph places in DrawLabel are enough.
constexpr int kLabelLimit = 1000;
constexpr int kUncoveredStrip = 30;

CZarnApp* App() { return CZarnApp::Get(); }

// Asking the system for its printer can take a printer server's time: a
// ruler never asks. Until printing or page setup has asked, it shows the
// page the application assumes.
BOOL HasPrinter()
{
    CZarnApp* app = App();
    return app && app->m_bPrinterReady != 0 && app->m_nPaperWidth > 0 && app->m_nPaperHeight > 0;
}

} // namespace

CRulerBar::CRulerBar(BOOL horizontal) : m_bHorizontal(horizontal), m_crFace(GetSysColor(COLOR_BTNFACE)) {}

CRulerBar::~CRulerBar() = default;

BOOL CRulerBar::Create(CWnd* parent)
{
    m_dwBarStyle = m_bHorizontal ? (CBRS_TOP | 0x0800) : (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT);
    return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), parent,
                        m_bHorizontal ? kHorizontalId : kVerticalId);
}

int CRulerBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Without the digits the ruler paints without labels.
    m_bHasDigits = LoadRulerDigits(&m_digits, m_bHorizontal);
    return 0;
}

void CRulerBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

IRulerFrame* CRulerBar::Frame() const { return dynamic_cast<IRulerFrame*>(GetParentFrame()); }

// ---- geometry ---------------------------------------------------------------------------

CRect CRulerBar::GetWorkRect() const
{
    CRect client;
    GetClientRect(&client);
    // The horizontal ruler leaves a square as wide as its own height free at the left; the
    // orientation button sits there.
    if (m_bHorizontal)
        return CRect(client.left + client.Height(), client.top + kWorkNear, client.right - kWorkFar,
                     client.bottom - kWorkFar);
    return CRect(client.left + kWorkNear, client.top + client.Width() - kThickness, client.right - kWorkFar,
                 client.bottom - kWorkFar);
}

CRect CRulerBar::GetButtonRect() const
{
    // An empty rectangle switches the button off altogether: nothing is drawn and PtInRect never
    // matches, so clicks do nothing.
    if (!m_bHorizontal || !HasPrinter())
        return CRect(0, 0, 0, 0);
    return CRect(kButtonStart, kButtonStart, kButtonEnd, kButtonEnd);
}

void CRulerBar::MeasurePixels(CDC* dc)
{
    if (m_nPxPerCm >= 0)
        return;
    const int dpi = dc->GetDeviceCaps(m_bHorizontal ? LOGPIXELSX : LOGPIXELSY);
    // A larger zoom packs more page centimetres into the same screen length: at 96 DPI, zoom 1
    // gives 37.8 pixels per centimetre and zoom 2 gives 18.9.
    m_fPxPerCm = m_fZoom > 0 ? float(dpi * kCmPerInch / m_fZoom) : 0.0f;
    // At least one pixel: a fitted zoom far past 1000 % would otherwise divide by zero.
    m_nPxPerCm = std::max(1, int(std::min(m_fPxPerCm, 1e6f)));
    // The step is the number of centimetres per label, chosen so that labels stand more than 30
    // pixels apart: 37 pixels give 30 / 37 + 1 = 1, 18 pixels give 2 and 9 pixels give 4.
    m_nStep = kLabelSpacing / m_nPxPerCm + 1;
}

int CRulerBar::GetPixelsPerCm()
{
    CClientDC dc(this);
    MeasurePixels(&dc);
    return m_nPxPerCm;
}

int CRulerBar::GetLabelStep()
{
    GetPixelsPerCm();
    return m_nStep;
}

void CRulerBar::GetPrintableRange(int* start, int* end)
{
    m_nPrintStart = m_nPrintEnd = -1;
    CZarnApp* app = App();
    if (HasPrinter()) {
        GetPixelsPerCm();
        const bool portrait = m_nOrientation != 2;
        // The paper sizes describe the upright sheet, so a horizontal ruler reads the width in
        // portrait and the height in landscape, and a vertical one the other way round.
        const int paper = (m_bHorizontal == portrait) ? app->m_nPaperWidth : app->m_nPaperHeight;
        const float nearMargin = m_bHorizontal ? m_fMarginLeft : m_fMarginTop;
        const float farMargin = m_bHorizontal ? m_fMarginRight : m_fMarginBottom;
        const CRect work = GetWorkRect();
        m_nPrintStart = (m_bHorizontal ? work.left : work.top) + m_nOrigin - m_nScroll;
        // Paper sizes come in hundredths of a centimetre: 2100 with margins of 2 and 2 leaves 17
        // cm, which is 642 pixels at 37.8 per centimetre.
        m_nPrintEnd = m_nPrintStart + int((paper * 0.01f - nearMargin - farMargin) * m_fPxPerCm);
    }
    if (start)
        *start = m_nPrintStart;
    if (end)
        *end = m_nPrintEnd;
}

// ---- painting ---------------------------------------------------------------------------

void CRulerBar::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}

void CRulerBar::Draw(CDC* dc)
{
    MeasurePixels(dc);
    CRect client;
    GetClientRect(&client);
    const CRect work = GetWorkRect();
    // The strips around the working rectangle.
    dc->FillSolidRect(CRect(client.left, client.top, client.right, work.top), m_crFace);
    dc->FillSolidRect(CRect(client.left, work.bottom, client.right, client.bottom), m_crFace);
    dc->FillSolidRect(CRect(client.left, work.top, work.left, work.bottom), m_crFace);
    dc->FillSolidRect(CRect(work.right, work.top, client.right, work.bottom), m_crFace);
    DrawOrientationButton(dc);
    DrawAreas(dc, work);
    CRect clip;
    dc->GetClipBox(&clip);
    DrawTicks(dc, work, clip);
    DrawLabels(dc, work);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    dc->Draw3dRect(&client, light, shadow);
    CRect around = work;
    around.InflateRect(1, 1);
    dc->Draw3dRect(&around, shadow, light);
}

void CRulerBar::DrawAreas(CDC* dc, const CRect& work)
{
    int start = -1, end = -1;
    GetPrintableRange(&start, &end);
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&work);
    if (start < 0 && end < 0) {
        dc->FillSolidRect(&work, RGB(255, 255, 255));
    } else {
        const float nearMargin = m_bHorizontal ? m_fMarginLeft : m_fMarginTop;
        const float farMargin = m_bHorizontal ? m_fMarginRight : m_fMarginBottom;
        const int nearStart = start - int(nearMargin * m_fPxPerCm);
        const int farEnd = end + int(farMargin * m_fPxPerCm);
        const int lo = m_bHorizontal ? work.left : work.top;
        const int hi = m_bHorizontal ? work.right : work.bottom;
        // Bands are cut to the work rectangle, and one that ends up empty or reversed is dropped,
        // so a page scrolled partly out of sight needs no case of its own.
        auto span = [&](int a, int b, COLORREF colour) {
            a = std::max(a, lo);
            b = std::min(b, hi);
            if (a >= b)
                return;
            const CRect r = m_bHorizontal ? CRect(a, work.top, b, work.bottom) : CRect(work.left, a, work.right, b);
            dc->FillSolidRect(&r, colour);
        };
        span(lo, nearStart, m_crFace);
        span(nearStart, start, kMarginColour);
        span(start, end, RGB(255, 255, 255));
        span(end, farEnd, kMarginColour);
        span(farEnd, hi, m_crFace);
    }
    dc->RestoreDC(saved);
}

void CRulerBar::DrawTicks(CDC* dc, const CRect& work, const CRect& clip)
{
    // A zoom of zero or below measures nothing.
    if (m_fZoom <= 0 || m_fPxPerCm <= 0)
        return;
    const float spacing = float(m_nStep) * m_fPxPerCm;
    const int lo = m_bHorizontal ? work.left : work.top;
    const int hi = m_bHorizontal ? work.right : work.bottom;
    const int originAt = lo + m_nOrigin - m_nScroll;
    // One spare tick on each side, so that the half ticks, which lie between two full ones, also
    // reach both ends.
    const int first = int(std::floor((lo - originAt) / spacing)) - 1;
    const int last = int(std::ceil((hi - originAt) / spacing)) + 1;
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&clip);
    CPen pen(PS_SOLID, 1, kTickColour);
    CPen* old = dc->SelectObject(&pen);
    for (int k = first; k <= last; ++k) {
        // Each tick is rounded from the origin by itself, so errors do not add up: at 37.8 pixels
        // the tenth tick lies at 378, where steps of 37 would reach 370.
        const int at = originAt + int(std::lround(k * spacing));
        const int half = originAt + int(std::lround((k + 0.5f) * spacing));
        if (m_bHorizontal) {
            // Full ticks lie beyond the edge of the work rectangle and half ticks inside it; this
            // is why the clipping above uses the paint area and not the work rectangle.
            dc->MoveTo(at, work.bottom + 1);
            dc->LineTo(at, work.bottom + 4);
            dc->MoveTo(half, work.top + 3);
            dc->LineTo(half, work.top + 8);
        } else {
            dc->MoveTo(work.right + 1, at);
            dc->LineTo(work.right + 4, at);
            dc->MoveTo(work.left + 3, half);
            dc->LineTo(work.left + 8, half);
        }
    }
    dc->SelectObject(old);
    dc->RestoreDC(saved);
}

void CRulerBar::DrawLabels(CDC* dc, const CRect& work)
{
    if (!m_bHasDigits || m_fZoom <= 0 || m_fPxPerCm <= 0)
        return;
    const float spacing = float(m_nStep) * m_fPxPerCm;
    const int lo = m_bHorizontal ? work.left : work.top;
    const int hi = m_bHorizontal ? work.right : work.bottom;
    const int originAt = lo + m_nOrigin - m_nScroll;
    // Widened by the overhang, so that a label centred just outside the edge still shows the part
    // that reaches in.
    const int first = int(std::floor((lo - kLabelOverhang - originAt) / spacing));
    const int last = int(std::ceil((hi + kLabelOverhang - originAt) / spacing));
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&work);
    // The glyph strip is monochrome: its set bits take the text colour and the
    // rest the background's, which the orientation button's sheet left black.
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkColor(RGB(255, 255, 255));
    for (int k = first; k <= last; ++k) {
        // Numbers grow in both directions from the origin: with a step of 2, k = -3 and k = 3 both
        // read 6.
        const int value = std::abs(k) * m_nStep;
        if (value >= kLabelLimit)
            continue;
        DrawLabel(dc, work, originAt + int(std::lround(k * spacing)), value);
    }
    dc->RestoreDC(saved);
}

void CRulerBar::DrawLabel(CDC* dc, const CRect& work, int position, int value)
{
    CDC strip;
    strip.CreateCompatibleDC(nullptr);
    CBitmap* old = strip.SelectObject(&m_digits);
    int glyphs[3];
    int count = 0;
    // 472 is stored as 2, 7, 4, and the count test makes 0 yield one digit and not none. The
    // horizontal loop below runs through the array backwards, the vertical one forwards.
    for (int v = value; count == 0 || v > 0; v /= 10)
        glyphs[count++] = v % 10; // units first
    int length = 0;
    for (int i = 0; i < count; ++i)
        length += RulerGlyphLength(glyphs[i]);
    // Horizontal labels read left to right; vertical ones bottom up, units on top.
    int at = position - length / 2;
    for (int i = m_bHorizontal ? count - 1 : 0; m_bHorizontal ? i >= 0 : i < count; i += m_bHorizontal ? -1 : 1) {
        const int g = glyphs[i];
        const int size = RulerGlyphLength(g);
        const int from = RulerGlyphStart(g, m_bHorizontal);
        // Combined by AND, white strip pixels leave the page or margin colour beneath unchanged
        // and black ones draw the digit.
        if (m_bHorizontal)
            dc->BitBlt(at, work.top + kLabelInset, size, kRulerGlyphThickness, &strip, from, 0, SRCAND);
        else
            dc->BitBlt(work.left + kLabelInset, at, kRulerGlyphThickness, size, &strip, 0, from, SRCAND);
        // The zero label gets a second glyph over the first, combined by OR, which can only
        // lighten pixels; it must follow the digit.
        if (value == 0) {
            const int mark = RulerGlyphStart(kRulerOriginGlyph, m_bHorizontal);
            if (m_bHorizontal)
                dc->BitBlt(at, work.top + kLabelInset, size, kRulerGlyphThickness, &strip, mark, 0, SRCPAINT);
            else
                dc->BitBlt(work.left + kLabelInset, at, kRulerGlyphThickness, size, &strip, 0, mark, SRCPAINT);
        }
        at += size;
    }
    // A bitmap can be selected into one DC at a time, so m_digits is given back before the next
    // label's DC takes it.
    strip.SelectObject(old);
}

void CRulerBar::DrawOrientationButton(CDC* dc)
{
    const CRect button = GetButtonRect();
    if (button.IsRectEmpty())
        return;
    // A sheet of paper standing (portrait) or lying (landscape) on the button.
    dc->Draw3dRect(&button, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    const CPoint centre = button.CenterPoint();
    const CSize sheet = m_nOrientation == 2 ? CSize(11, 8) : CSize(8, 11);
    // The far edges are the near ones plus the full size, because halving 11 loses a pixel: around
    // 13 the upright sheet spans 9 to 17 across and 8 to 19 down.
    CRect paper(centre.x - sheet.cx / 2, centre.y - sheet.cy / 2, centre.x - sheet.cx / 2 + sheet.cx,
                centre.y - sheet.cy / 2 + sheet.cy);
    dc->FillSolidRect(&paper, RGB(255, 255, 255));
    dc->Draw3dRect(&paper, RGB(0, 0, 0), RGB(0, 0, 0));
}

void CRulerBar::DrawNearShadow()
{
    CClientDC dc(this);
    const CRect work = GetWorkRect();
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* old = dc.SelectObject(&pen);
    if (m_bHorizontal) {
        dc.MoveTo(work.left - 1, work.top - 1);
        dc.LineTo(work.right + 1, work.top - 1);
    } else {
        dc.MoveTo(work.left - 1, work.top - 1);
        dc.LineTo(work.left - 1, work.bottom + 1);
    }
    dc.SelectObject(old);
}

// ---- following the view ----------------------------------------------------------------

void CRulerBar::ScrollPicture(int delta)
{
    const CRect work = GetWorkRect();
    CRect client;
    GetClientRect(&client);
    // The area spans the ruler's full thickness, since full ticks lie outside the work rectangle,
    // but starts at work.left or work.top so that the button's corner stays put.
    CRect area = m_bHorizontal ? CRect(work.left, client.top, client.right, client.bottom)
                               : CRect(client.left, work.top, client.right, client.bottom);
    if (m_bHorizontal)
        ScrollWindow(delta, 0, &area, &area);
    else
        ScrollWindow(0, delta, &area, &area);
    // Labels are clipped at the near edge, so one moved inwards lacks the part that was cut off;
    // this strip is redrawn whole.
    if (delta > 0) {
        const CRect strip = m_bHorizontal ? CRect(work.left, client.top, work.left + kUncoveredStrip, client.bottom)
                                          : CRect(client.left, work.top, client.right, work.top + kUncoveredStrip);
        InvalidateRect(&strip, FALSE);
    }
}

void CRulerBar::SetScrollPos(int pos, BOOL defer)
{
    if (defer) {
        m_bScrollPending = TRUE;
        m_nScrollPending = pos;
        return;
    }
    // Setting a position directly also drops one still waiting, which would otherwise overwrite it
    // later.
    m_bScrollPending = FALSE;
    if (!GetSafeHwnd() || !IsWindowVisible() || pos == m_nScroll) {
        m_nScroll = pos;
        return;
    }
    // The picture moves against the scroll position: going from 0 to 40 shifts it by -40.
    // m_nScroll is set before UpdateWindow, because the repaint reads it.
    ScrollPicture(m_nScroll - pos);
    m_nScroll = pos;
    UpdateWindow();
    DrawNearShadow();
}

void CRulerBar::SetOrigin(int screenPos, BOOL defer)
{
    if (defer) {
        m_bOriginPending = TRUE;
        m_nOriginPending = screenPos;
        return;
    }
    m_bOriginPending = FALSE;
    // Nothing is stored for a hidden ruler, unlike in SetScrollPos; OnShowWindow turns to the view
    // for the origin again through SyncOrigin.
    if (!GetSafeHwnd() || !IsWindowVisible())
        return;
    CPoint at(screenPos, screenPos);
    ScreenToClient(&at);
    const CRect work = GetWorkRect();
    const int origin = m_bHorizontal ? at.x - work.left : at.y - work.top;
    if (origin == m_nOrigin)
        return;
    ScrollPicture(origin - m_nOrigin);
    m_nOrigin = origin;
    UpdateWindow();
    DrawNearShadow();
}

void CRulerBar::ApplyPendingOrigin()
{
    if (m_bOriginPending)
        SetOrigin(m_nOriginPending, FALSE);
}

void CRulerBar::ApplyPendingScroll()
{
    if (m_bScrollPending)
        SetScrollPos(m_nScrollPending, FALSE);
}

void CRulerBar::SyncOrigin()
{
    IRulerFrame* frame = Frame();
    auto* view = frame ? dynamic_cast<CZarnView*>(frame->GetRulerView()) : nullptr;
    if (view)
        view->MoveRulerOrigin();
}

void CRulerBar::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CControlBar::OnShowWindow(bShow, nStatus);
    if (bShow)
        SyncOrigin();
}

// ---- page values ------------------------------------------------------------------------

void CRulerBar::SetZoom(int percent)
{
    m_nZoom = std::clamp(percent, kMinZoom, kMaxZoom);
    m_fZoom = float(m_nZoom) * 0.01f;
    m_nPxPerCm = -1;
    if (GetSafeHwnd())
        Invalidate();
}

BOOL CRulerBar::GetPaperSize(float* width, float* height) const
{
    CZarnApp* app = App();
    if (!HasPrinter())
        return FALSE;
    float w = app->m_nPaperWidth * 0.01f;
    float h = app->m_nPaperHeight * 0.01f;
    // 2100 by 2970 gives 21 by 29.7 cm upright and 29.7 by 21 in landscape.
    if (m_nOrientation == 2)
        std::swap(w, h);
    if (width)
        *width = w;
    if (height)
        *height = h;
    return TRUE;
}

short CRulerBar::SetOrientation(short orientation)
{
    if (orientation != m_nOrientation)
        ToggleOrientation();
    return m_nOrientation;
}

void CRulerBar::ToggleOrientation()
{
    m_nOrientation = m_nOrientation == 2 ? 1 : 2;
    if (GetSafeHwnd())
        RedrawWindow();
    // The change passes one way, from the horizontal ruler to the vertical, so the two cannot call
    // each other in a circle.
    if (m_bHorizontal)
        if (IRulerFrame* frame = Frame())
            if (CRulerBar* vertical = frame->GetVertRuler(); vertical && vertical != this)
                vertical->ToggleOrientation();
    // The shared tip window may belong to another window by now, so it is hidden only when this
    // ruler owns it; the state becomes expired either way.
    if (m_nTipState == kTipShown) {
        if (CTipWnd* tip = GetProgramTextTip(); tip && tip->GetTipOwner() == this)
            tip->HideTip();
        m_nTipState = kTipExpired;
    }
}

void CRulerBar::GetMargins(RECT* out, float raw[4]) const
{
    const float margins[4] = {m_fMarginLeft, m_fMarginTop, m_fMarginRight, m_fMarginBottom};
    if (out) {
        // 2.5 cm becomes 2500, with any further fraction cut off; raw takes the centimetres as
        // they are.
        out->left = LONG(margins[0] * 1000);
        out->top = LONG(margins[1] * 1000);
        out->right = LONG(margins[2] * 1000);
        out->bottom = LONG(margins[3] * 1000);
    }
    if (raw)
        std::copy(margins, margins + 4, raw);
}

void CRulerBar::SetMargins(float left, float top, float right, float bottom)
{
    m_fMarginLeft = left;
    m_fMarginTop = top;
    m_fMarginRight = right;
    m_fMarginBottom = bottom;
    // Margins leave the scale alone, so m_nPxPerCm stays valid and a repaint is enough.
    if (GetSafeHwnd()) {
        Invalidate();
        UpdateWindow();
    }
}

void CRulerBar::FitToPage(const int extent[2])
{
    IRulerFrame* frame = Frame();
    auto* view = frame ? dynamic_cast<CZarnView*>(frame->GetRulerView()) : nullptr;
    CZarnDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || !GetSafeHwnd())
        return;
    CClientDC dc(this);
    float width = 0, length = 0;
    if (!GetPaperSize(&width, &length))
        return;
    const int dpi = dc.GetDeviceCaps(m_bHorizontal ? LOGPIXELSX : LOGPIXELSY);
    const float paper = m_bHorizontal ? width - m_fMarginLeft - m_fMarginRight : length - m_fMarginTop - m_fMarginBottom;
    // The added 0.1 cm keeps the divisor above zero for an extent of 0. At 96 DPI, 1285 pixels
    // make 34.1 cm, so 17 cm of printable width give a zoom of 0.4985.
    const float forms = float((m_bHorizontal ? extent[0] : extent[1]) / (dpi * kCmPerInch) + 0.1);
    // The page scale is kept as it comes; the ruler's own measures stay drawable.
    m_fZoom = paper / forms;
    if (m_bHorizontal)
        doc->m_fScaleX = m_fZoom;
    else
        doc->m_fScaleY = m_fZoom;
    doc->SetPrintZoomPercent(-1);
    // There is no clamp to kMinZoom and kMaxZoom here, unlike in SetZoom; the percentage is cut to
    // a whole number, 0.4985 to 49.
    m_nZoom = int(m_fZoom * 100);
    m_nPxPerCm = -1;
    RedrawWindow();
}

void CRulerBar::OnContextMenu(CWnd*, CPoint point)
{
    HideTip();
    if (!Frame())
        return;
    CMenu menu;
    const bool documentWindow = dynamic_cast<CMDIChildWnd*>(GetParentFrame()) != nullptr;
    if (!menu.LoadMenu(documentWindow ? kScaleMenuId : kRulerMenuId))
        return;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
}

void CRulerBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bButtonDown = GetButtonRect().PtInRect(point);
    CControlBar::OnLButtonDown(nFlags, point);
}

void CRulerBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    const BOOL wasDown = m_bButtonDown;
    m_bButtonDown = FALSE;
    // A click counts only when both press and release fall on the button; a press dragged off it
    // has no effect.
    if (wasDown && GetButtonRect().PtInRect(point))
        ToggleOrientation();
    CControlBar::OnLButtonUp(nFlags, point);
}
