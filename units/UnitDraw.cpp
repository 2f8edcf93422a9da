// Drawing a unit: its background bands and its lines, each line composed off
// screen and put on the target in one copy.
#include "units/Unit_p.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/Wnd.h"
#include "units/LineDisplayCopy.h"
#include "units/ObjectInRect.h"
#include "units/FillPicture.h"
#include "units/GradientPainter.h"
#include "units/RunFontCache.h"
#include "units/UnitScaleDocument.h"
#include "units/ZarnMetaFile.h"
#include "res/PatternBitmaps.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/core/Exception.h"

#include <bit>
#include <new>

#include <cstdlib>

namespace {

COLORREF OrWindowColor(COLORREF c)
{
    // COLORREF(-1) stands for a colour that is not set; the system's window colour takes its
    // place.
    return c == COLORREF(-1) ? GetSysColor(COLOR_WINDOW) : c;
}

// Hatch and pattern brushes stay fixed to the text while it scrolls.
int BrushOriginY(int bandTop, int textTop)
{
    // The result is 0 to 7. A band 20 pixels below the text's top gives 20 & 7 = 4, so 3; a band 8
    // pixels further down gives 3 again.
    return 7 - ((bandTop - textTop) & 7);
}

// Points of the straight line from (x0, y0) to (x1, y1), both ends included.
template <class Fn>
void BresenhamLine(int x0, int y0, int x1, int y1, Fn fn)
{
    // dy is kept negative, so err holds the balance of both directions. From (0, 0) to (2, 1) the
    // points are (0, 0), (1, 1) and (2, 1). When both ends are equal, fn runs once.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        fn(x0, y0);
        if (x0 == x1 && y0 == y1)
            break;
        // Both tests use the value from before the step, so one round can move in x and y
        // together.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// The stored word holds the float's bits; a plain conversion would turn them into a different
// number.
float WordAsFloat(int32_t word) { return std::bit_cast<float>(word); }

// The remainder in C++ keeps the sign: -3 % 8 is -3, and adding 8 gives 5. Coordinates above or
// left of the origin thus still land in 0 to 7.
int Mod8(int v) { return ((v % 8) + 8) % 8; }

} // namespace

// ---- backgrounds ----------------------------------------------------------------

void CUnit::GetBackground(UnitBackground* out) const
{
    *out = UnitBackground();
    out->fill = m_fill;
    out->picture = m_pBackPicture;
    out->color = m_crBack;
    // A fill comes before a picture, and the colour is the answer only when neither is set.
    if (m_fill.style != -1)
        out->isFill = 1;
    else if (m_pBackPicture)
        out->isPicture = 1;
    else
        out->isColor = 1;
}

BOOL CUnit::NeedsFullBackgroundRedraw() const
{
    // ScrollTextArea asks this to choose between redrawing and moving pixels. A picture, a
    // metafile and diagonal lines are laid out in the text rectangle and stay put while the text
    // moves; a fill of kind 1 does not count.
    return m_pBackPicture || m_hBackMetafile || m_diagonal.present || (m_fill.style != -1 && m_fill.kind != 1);
}

void PaintPatternFill(CDC* dc, const FillBlock* fill, const RECT* rect, int brushX, int brushY)
{
    if (fill->kind == kFillSolid) {
        dc->FillSolidRect(rect, OrWindowColor(COLORREF(fill->color)));
        return;
    }
    CBitmap pattern;
    if (!LoadPatternBitmap(&pattern, UINT(fill->style) & 0xFFFF))
        return;
    CBrush brush(&pattern);
    // A monochrome pattern brush takes its two colours from the DC's text and background colours,
    // so both are set before the fill. They and the brush origin are put back for the caller.
    const COLORREF oldBk = dc->SetBkColor(OrWindowColor(COLORREF(fill->word3)));
    const COLORREF oldText = dc->SetTextColor(OrWindowColor(COLORREF(fill->color)));
    const CPoint oldOrg = dc->SetBrushOrg(brushX, brushY);
    dc->FillRect(rect, &brush);
    dc->SetBrushOrg(oldOrg);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
}

namespace {

CRect EdgeLine(POINT from, POINT to, bool horizontal)
{
    // The two points may come in either order. The rectangle is then made exactly one unit thick,
    // whatever the distance between the points across the line.
    CRect line(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y));
    horizontal ? line.bottom = line.top + 1 : line.right = line.left + 1;
    return line;
}

} // namespace

void CUnitBackgroundPainter::EraseEdge(CDC* dc, const CRect& line, int margin)
{
    // Without a margin the edge shows the text rectangle's own background. It is forced, because
    // DrawBackgroundBand otherwise paints nothing for a plain colour that is not set.
    if (margin <= 0)
        m_unit.DrawBackgroundInRect(dc, line, 1);
    else
        dc->FillSolidRect(line, OrWindowColor(m_unit.m_crBack));
}

void CUnit::EraseHorizontalEdge(CDC* dc, POINT from, POINT to)
{
    CUnitBackgroundPainter(*this).EraseEdge(dc, EdgeLine(from, to, true), m_rcMargins.top);
}

void CUnit::EraseVerticalEdge(CDC* dc, POINT from, POINT to)
{
    CUnitBackgroundPainter(*this).EraseEdge(dc, EdgeLine(from, to, false), m_rcMargins.left);
}

// Where the pattern starts, in the DC's device pixels: at the text's top
// left corner, so that bands drawn apart and pixels moved with the text
// show one pattern.
CPoint CUnitBackgroundPainter::TextBrushOrigin(CDC* dc) const
{
    // A brush origin counts in device pixels, so the logical point is converted first. The text's
    // top can lie above the rectangle after scrolling, which is why Mod8 has to cope with negative
    // values.
    CPoint org(m_unit.m_rcText.left, m_unit.m_nTextTop);
    dc->LPtoDP(&org);
    return CPoint(Mod8(org.x), Mod8(org.y));
}

void CUnitBackgroundPainter::PaintGradient(CDC* dc, const FillBlock* fill, const RECT* band)
{
    // The words hold two triples of hue, saturation and value, 0 to 2 and 3 to 5; each pair takes
    // the same place from both. The hue pair is handed on only for a hue gradient.
    const GradientPair value{WordAsFloat(fill->words4to9[2]), WordAsFloat(fill->words4to9[5])};
    const GradientPair saturation{WordAsFloat(fill->words4to9[1]), WordAsFloat(fill->words4to9[4])};
    const GradientPair hue{WordAsFloat(fill->words4to9[0]), WordAsFloat(fill->words4to9[3])};
    // The gradient spans the whole text rectangle; a band shows its part of it.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(band);
    CGradientPainter(fill->word10).Draw(dc, m_unit.m_rcText, fill->style, &value, &saturation,
                                        fill->kind == kFillHueGradient ? &hue : nullptr, COLORREF(fill->color),
                                        COLORREF(fill->word3));
    dc->RestoreDC(saved);
}

void CUnitBackgroundPainter::LoadBackgroundPicture(CDC* dc)
{
    if (m_unit.m_pBackPicture || m_unit.m_strBackPicturePath.IsEmpty() || m_unit.m_bBackPictureTried)
        return;
    // Set before the attempt, so a picture that fails to load is tried once and not again for each
    // band that is painted.
    m_unit.m_bBackPictureTried = 1;
    try {
        auto* picture = new CFillPicture(dc, m_unit.m_strBackPicturePath, m_unit.m_nBackPictureMode,
                                         m_unit.m_pEmbeddedPicture, m_unit.m_nEmbeddedPictureSize);
        if (picture->IsValid())
            m_unit.m_pBackPicture = picture;
        else
            delete picture;
    } catch (CException* e) {
        // The caught exception object belongs to this handler. After either failure m_pBackPicture
        // stays null and PaintBand goes on to the next kind of background.
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
}

void CUnitBackgroundPainter::PaintBackPicture(CDC* dc, const RECT* band)
{
    const CRect& text = m_unit.m_rcText;
    m_unit.m_pBackPicture->RenderCache(dc, text);
    if (CDC* cache = m_unit.m_pBackPicture->GetCacheDC()) {
        const CRect r(band);
        // The cache counts from the text rectangle's corner. With the text at left 10, a band at
        // left 30 is read from 20 in the cache.
        dc->BitBlt(r.left, r.top, r.Width(), r.Height(), cache, r.left - text.left, r.top - text.top, SRCCOPY);
        return;
    }
    // Without a cache the picture is drawn over the whole text rectangle and clipped, so the band
    // still shows its own part and not a picture squeezed into it.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(band);
    m_unit.m_pBackPicture->Draw(dc, text);
    dc->RestoreDC(saved);
}

void CUnitBackgroundPainter::PaintBand(CDC* dc, const RECT* band)
{
    // The order here decides what wins: picture, metafile, fill, then plain colour. Loading comes
    // first because the test below depends on its result.
    LoadBackgroundPicture(dc);
    if (m_unit.m_pBackPicture) {
        PaintBackPicture(dc, band);
        return;
    }
    if (m_unit.m_hBackMetafile && !m_unit.m_hBackMetafile->IsEmpty()) {
        const int saved = dc->SaveDC();
        // The colour goes under the metafile, which need not cover every pixel of the band.
        dc->FillSolidRect(band, OrWindowColor(m_unit.m_crBack));
        dc->IntersectClipRect(band);
        m_unit.m_hBackMetafile->Play(dc, m_unit.m_rcText);
        dc->RestoreDC(saved);
        return;
    }
    if (m_unit.m_fill.style < 0) {
        dc->FillSolidRect(band, OrWindowColor(m_unit.m_crBack));
        return;
    }
    switch (m_unit.m_fill.kind) {
    case kFillPattern:
    case kFillSolid:
        PaintPatternFill(dc, &m_unit.m_fill, band, TextBrushOrigin(dc).x, TextBrushOrigin(dc).y);
        break;
    case kFillValueGradient:
    case 3:
    case kFillHueGradient:
        PaintGradient(dc, &m_unit.m_fill, band);
        break;
    default: // a picture fill whose picture is gone
        dc->FillSolidRect(band, OrWindowColor(m_unit.m_crBack));
        break;
    }
}

int CUnit::DrawBackgroundBand(CDC* dc, const RECT* bandIn, int force, int bandAsTextRect)
{
    // With bandAsTextRect the band stands in for the text rectangle, so pictures and gradients
    // span the band itself. The member is put back at the end, and no path may return before that.
    const CRect savedRect = m_rcText;
    if (bandAsTextRect)
        m_rcText = *bandIn;
    CRect band(bandIn);
    // Only the sides are limited to the text rectangle here; DrawBackgroundInRect also limits top
    // and bottom before it calls.
    band.left = std::max(band.left, m_rcText.left);
    band.right = std::min(band.right, m_rcText.right);
    if (!band.IsRectEmpty()) {
        // A plain colour that is not set paints nothing unless force is given; through PaintBand
        // it becomes the window colour.
        const bool composed = m_hBackMetafile || m_pBackPicture || m_fill.style != -1 || m_diagonal.present || force;
        CUnitBackgroundPainter background(*this);
        if (composed)
            background.PaintBand(dc, band);
        else if (m_crBack != COLORREF(-1))
            dc->FillSolidRect(band, m_crBack);
        if (m_diagonal.present) {
            // The lines run across the whole text rectangle and are clipped to the band, so bands
            // painted one by one join into unbroken lines.
            const int saved = dc->SaveDC();
            dc->IntersectClipRect(band);
            background.DrawDiagonalLines(dc, m_rcText, FALSE);
            dc->RestoreDC(saved);
        }
        // Inverting comes last, so the mark covers the background and the diagonal lines alike.
        if (m_bMarked)
            dc->InvertRect(band);
    }
    m_rcText = savedRect;
    return 1;
}

int CUnit::DrawBackgroundInRect(CDC* dc, const RECT* rect, int force)
{
    CRect band;
    if (!band.IntersectRect(rect, m_rcText))
        return 0;
    return DrawBackgroundBand(dc, band, force, 0);
}

int CUnitBackgroundPainter::DrawRunBackground(CDC* dc, const RECT* rect, const RunFormat* run)
{
    if (run->backFill.style >= 0) {
        CBrush hatch(run->backFill.style, COLORREF(run->backFill.color));
        const COLORREF oldBk = dc->SetBkColor(OrWindowColor(run->backColor));
        // In OPAQUE mode the gaps between the hatch lines are filled with the background colour;
        // in TRANSPARENT mode they would keep what was there.
        const int oldMode = dc->SetBkMode(OPAQUE);
        const CPoint oldOrg = dc->SetBrushOrg(0, BrushOriginY(m_unit.m_nLineTop, m_unit.m_nTextTop));
        dc->FillRect(rect, &hatch);
        dc->SetBrushOrg(oldOrg);
        dc->SetBkMode(oldMode);
        dc->SetBkColor(oldBk);
        return 1;
    }
    if (run->backColor != COLORREF(-1)) {
        dc->FillSolidRect(rect, run->backColor);
        return 1;
    }
    // Zero tells that nothing was painted and the unit's own background shows through.
    return 0;
}

void CUnit::DrawMarginBackground(CDC* dc)
{
    // The outline is a list of x and y values in turn, so it counts only with more than four
    // points.
    const bool outline = m_outline.GetSize() > 8;
    if (!outline && m_rcMargins.left <= 0 && m_rcMargins.top <= 0 && m_rcMargins.right <= 0 &&
        m_rcMargins.bottom <= 0)
        return;
    const CRect outer = outline ? CRect(m_rcOutlineBounds) : CRect(GetOuterRect());
    const int saved = dc->SaveDC();
    if (outline) {
        std::vector<POINT> pts;
        for (int i = 0; i + 1 < int(m_outline.GetSize()); i += 2)
            pts.push_back(POINT{int(m_outline[i]), int(m_outline[i + 1])});
        dc->BeginPath();
        dc->Polyline(pts.data(), int(pts.size()));
        dc->CloseFigure();
        dc->EndPath();
        // RGN_AND keeps the clipping the caller has set and narrows it to the outline.
        dc->SelectClipPath(RGN_AND);
    } else {
        dc->IntersectClipRect(outer);
    }
    // Taking out the text rectangle leaves just the margin to paint. It must happen before
    // m_rcText is swapped for the outer rectangle, which makes pictures and gradients span the
    // margins too.
    dc->ExcludeClipRect(m_rcText);
    const CRect savedText = m_rcText;
    m_rcText = outer;
    CUnitBackgroundPainter(*this).PaintBand(dc, outer);
    m_rcText = savedText;
    dc->RestoreDC(saved);
}

// ---- whole unit -------------------------------------------------------------------

int CUnit::Redraw(CDC* dc, const RECT* clipIn, int useTextRect, int)
{
    // A given clip wins. Without one the clip is the owner's client area, or the text rectangle if
    // useTextRect is set or there is no owner. GetClientRect answers in device units, so these are
    // converted.
    CRect clip = m_rcText;
    if (clipIn) {
        clip = *clipIn;
    } else if (!useTextRect && m_pOwner) {
        m_pOwner->GetClientRect(clip);
        dc->DPtoLP(clip);
    }
    // A unit with an OLE item gets only a window-coloured ground and its mark here; none of its
    // lines are drawn.
    if (m_pOleItem) {
        CRect part;
        if (part.IntersectRect(clip, m_rcText))
            dc->FillSolidRect(part, GetSysColor(COLOR_WINDOW));
        if (m_bMarked)
            dc->InvertRect(m_rcText);
        return m_rcText.bottom;
    }
    DrawMarginBackground(dc);
    ShowOwnerCaret(false);
    const bool empty = IsEmpty() != 0;
    // Background bands outside the lines, within the clip.
    auto paintBand = [&](const CRect& band) {
        CRect part;
        if (part.IntersectRect(band, clip))
            DrawBackgroundInRect(dc, part, 0);
    };
    // An empty unit has its whole rectangle painted. Otherwise only centred or bottom-aligned
    // text, values 1 and 2, can leave a gap above its first line.
    if (empty)
        paintBand(m_rcText);
    else if ((m_nVertAlign == 1 || m_nVertAlign == 2) && m_nTextTop > m_rcText.top)
        paintBand(CRect(m_rcText.left, m_rcText.top, m_rcText.right, m_nTextTop));
    const int savedTop = m_nLineTop;
    // The lines are drawn from the caret's line down and then from it up. The second call passes
    // currentFirst as 0, so the caret's line is not drawn twice.
    const int bottom = DrawLinesFromCurrent(dc, 0, clip, 1, nullptr, 1);
    m_nLineTop = savedTop;
    DrawLinesFromCurrent(dc, 0, clip, 0, nullptr, 0);
    // The first call's answer is the y below the last line it reached. Bottom-aligned text is left
    // out, as it leaves no gap there.
    if (!empty && (m_nVertAlign == 0 || m_nVertAlign == 1) && bottom < m_rcText.bottom)
        paintBand(CRect(m_rcText.left, bottom, m_rcText.right, m_rcText.bottom));
    ShowOwnerCaret(true);
    return bottom;
}

int CUnit::DrawLinesFromCurrent(CDC* dc, int count, const RECT* clip, int forward, void*, int currentFirst, int)
{
    // DrawLine moves the caret when an advance is pending; drawing lines in bulk must not do that.
    m_nPendingAdvance = 0;
    const POSITION savedLine = m_posLine, savedText = m_posText;
    const int savedTop = m_nLineTop;
    const CRect* clipRect = clip ? static_cast<const CRect*>(clip) : nullptr;
    auto drawIfVisible = [&]() {
        const LayoutLine* line = LineAt(m_posLine);
        const CRect band(m_rcText.left, m_nLineTop, m_rcText.right, m_nLineTop + line->totalHeight);
        CRect meet;
        // A line outside the clip is not drawn, but the loops still step over its height, so the
        // lines behind it land in the right place. Without a clip each line is drawn.
        if (!clipRect || meet.IntersectRect(band, *clipRect))
            DrawLine(dc, 0, 0, 0);
    };
    int drawn = 0;
    int reached = m_nLineTop;
    if (forward) {
        for (;;) {
            drawIfVisible();
            ++drawn;
            m_nLineTop += LineAt(m_posLine)->totalHeight;
            POSITION nl = m_posLine, nt = m_posText;
            m_pLineList->GetNext(nl);
            m_pTextList->GetNext(nt);
            // The current line is handled before any test, so at least one line counts. A count of
            // 0 sets no limit; the walk then ends at the last line or at the rectangle's bottom.
            if (!nl || m_nLineTop >= m_rcText.bottom || (count > 0 && drawn >= count))
                break;
            m_posLine = nl;
            m_posText = nt;
        }
        reached = m_nLineTop;
    } else {
        if (currentFirst) {
            drawIfVisible();
            ++drawn;
        }
        for (;;) {
            // The test looks at the line just handled: once its top lies above the rectangle, no
            // line before it can show.
            if (m_nLineTop < m_rcText.top || (count > 0 && drawn >= count))
                break;
            POSITION pl = m_posLine, pt = m_posText;
            m_pLineList->GetPrev(pl);
            m_pTextList->GetPrev(pt);
            if (!pl)
                break;
            m_posLine = pl;
            m_posText = pt;
            m_nLineTop -= LineAt(m_posLine)->totalHeight;
            drawIfVisible();
            ++drawn;
        }
        reached = m_nLineTop;
    }
    // The walk used the caret's members as its cursor because DrawLine reads them; the caller gets
    // them back unchanged.
    m_posLine = savedLine;
    m_posText = savedText;
    m_nLineTop = savedTop;
    return reached;
}

void CUnit::DrawLinesAround(CDC* dc, POSITION firstLine, POSITION firstText, POSITION lastLine, POSITION lastText)
{
    const POSITION savedLine = m_posLine, savedText = m_posText;
    const int savedTop = m_nLineTop;
    // DrawLine takes its line and top from the members, so each round sets them. Both end lines
    // are drawn, and the caret's line and top are put back afterwards.
    int top = m_nTextTop + GetHeightAboveLine(firstLine);
    POSITION l = firstLine, t = firstText;
    while (l && t) {
        m_posLine = l;
        m_posText = t;
        m_nLineTop = top;
        DrawLine(dc, 0, 0, 0);
        top += LineAt(l)->totalHeight;
        if (l == lastLine || t == lastText)
            break;
        m_pLineList->GetNext(l);
        m_pTextList->GetNext(t);
    }
    m_posLine = savedLine;
    m_posText = savedText;
    m_nLineTop = savedTop;
}

// ---- one line ----------------------------------------------------------------------

void CUnit::DrawRunText(CDC* dc, const RunFormat* run, const char* text, int count, int x, int y, int advance,
                        int lineHeight)
{
    (void)lineHeight;
    // The clip keeps plain text within its run's advance at the sides. The height has 64 units to
    // spare, so tall glyphs are not cut below.
    const CRect bounds(x, y, x + advance, y + std::abs(run->font.lfHeight) + std::abs(run->effectYPixels) + 64);
    if (run->object) {
        run->object->DrawAtSize(dc, m_rcText, x, y);
        return;
    }
    if (count <= 0)
        return;
    const int ex = run->effectXPixels;
    const int ey = run->effectYPixels;
    if (run->effect == kEffectShadow) {
        // Offsets of either sign keep both copies at or right of x and at or below y. With ex 3
        // and ey -2 the shadow goes to (x + 3, y) and the text to (x, y + 2).
        const int sx = x + std::max(ex, 0), sy = y + std::max(ey, 0);
        const int tx = x + std::max(-ex, 0), ty = y + std::max(-ey, 0);
        dc->SetTextColor(run->effectColor);
        dc->ExtTextOut(sx, sy, 0, nullptr, text, UINT(count));
        dc->SetTextColor(run->textColor);
        dc->ExtTextOut(tx, ty, 0, nullptr, text, UINT(count));
        return;
    }
    if (run->effect == kEffectRelief) {
        const int px = x + std::max(-ex, 0), py = y + std::max(-ey, 0);
        dc->SetTextColor(run->effectColor);
        // The text is written at each point between the far offset and its own place, which gives
        // a solid depth. With ex 2 and ey 0 that is three copies, before the face is written on
        // top.
        BresenhamLine(px + ex, py + ey, px, py,
                      [&](int ax, int ay) { dc->ExtTextOut(ax, ay, 0, nullptr, text, UINT(count)); });
        // A face with a text fill is written black here; DrawLineRuns calls PrintTextFill for the
        // same run right after.
        dc->SetTextColor(run->textFill.style >= 1 ? RGB(0, 0, 0) : run->textColor);
        dc->ExtTextOut(px, py, 0, nullptr, text, UINT(count));
        return;
    }
    dc->SetTextColor(run->textColor);
    dc->ExtTextOut(x, y, ETO_CLIPPED, bounds, text, UINT(count));
}

void CUnit::DrawLineRuns(CDC* dc, POSITION linePos, const LayoutLine* line, const CString& text,
                         const LinePlacement& place, int top, BOOL backgrounds)
{
    const int height = line->totalHeight;
    // Run backgrounds, then the text, from the first visible character on.
    const int cellHeight = GetLineFontHeight(dc, linePos);
    std::vector<int> widths;
    MeasureLineChars(dc, line, text, &widths);
    // All backgrounds are painted before any text, so a run's background cannot cover a glyph that
    // reaches over from the run before. Without backgrounds only the text pass runs.
    for (int pass = backgrounds ? 0 : 1; pass < 2; ++pass) {
        int x = place.lineX;
        int offset = place.firstOffset;
        POSITION p = place.firstRun;
        int inRun = place.firstRunOffset;
        while (p) {
            auto* run = static_cast<RunFormat*>(line->runs->GetNext(p));
            // A run may count more bytes than the shown text has left. A run of 10 entered at byte
            // 3, with a text of 8 bytes at offset 3, gives min(7, 5) = 5.
            const int n = std::min(run->charCount - inRun, text.GetLength() - offset);
            int advance = 0;
            for (int i = offset; i < offset + n; ++i)
                advance += widths[size_t(i)];
            CFont* font = CRunFontCache::Get(run->font);
            CFont* oldFont = dc->SelectObject(font);
            if (pass == 0) {
                const CRect under(x, top, x + advance, top + height);
                if (advance > 0)
                    CUnitBackgroundPainter(*this).DrawRunBackground(dc, under, run);
            } else {
                TEXTMETRICA tm{};
                dc->GetTextMetrics(&tm);
                // Objects and bottom runs stand on the foot of the line's font cell, baseline runs
                // are set from textHeight, and others stay at the top. A bottom run 20 high in a
                // cell of 30 starts at top + 10.
                int y = top;
                if (run->object)
                    y += cellHeight - run->object->GetHeight();
                else if (run->vertPos == kRunBottom)
                    y += cellHeight - tm.tmHeight;
                else if (run->vertPos == kRunBaseline)
                    y += line->textHeight - tm.tmExternalLeading - tm.tmHeight;
                dc->SetBkMode(TRANSPARENT);
                dc->SetTextCharacterExtra(run->extraPixels);
                const char* chars = text.GetString() + offset;
                DrawRunText(dc, run, chars, std::max(n, 0), x, y, advance, height);
                if (run->textFill.style >= 1 && !run->object) {
                    const CRect area(x, y, x + advance, top + height);
                    const POINT origin{x, y};
                    PrintTextFill(dc, dc, &chars, font, run, n, area, &origin);
                }
                dc->SetTextCharacterExtra(0);
            }
            if (oldFont)
                dc->SelectObject(oldFont);
            x += advance;
            offset += std::max(n, 0);
            // Only the first visible run can start in its middle, when the line is scrolled; the
            // next ones start at their first byte.
            inRun = 0;
            // The text's end stops the walk, except that an object run right behind it still gets
            // its turn.
            if (offset >= text.GetLength() && !(p && static_cast<RunFormat*>(line->runs->GetAt(p))->object))
                break;
        }
    }
}

int CUnit::DrawPlainLine(CDC* dc, POSITION linePos, POSITION textPos, int y)
{
    LineDisplayCopy copy(dc, this, linePos, textPos, FALSE);
    LayoutLine* line = LineAt(linePos);
    const CString text = ShownLineText(dc, line, TextAt(textPos), m_rcText.Width(), TRUE);
    LinePlacement place;
    PlaceLine(dc, line->alignment, line, &text, &place, FALSE);
    const int oldMode = dc->GetBkMode();
    DrawLineRuns(dc, linePos, line, text, place, y, FALSE);
    dc->SetBkMode(oldMode);
    return y + line->totalHeight;
}

void CUnit::DrawPlain(CDC* dc)
{
    if (!dc || !m_pLineList || !m_pTextList)
        return;
    // This path draws straight on the target, without the off-screen bitmap, run backgrounds,
    // selection or mark.
    CUnitBackgroundPainter(*this).PaintBand(dc, m_rcText);
    int y = m_rcText.top;
    const int h = GetTextHeight();
    // Text 40 high in a rectangle of 100 starts 30 down when centred and 60 down at the bottom.
    // Text that does not fit starts at the top in either case.
    if ((m_nVertAlign == 1 || m_nVertAlign == 2) && h < m_rcText.Height())
        y = m_nVertAlign == 1 ? m_rcText.top + (m_rcText.Height() - h) / 2 : m_rcText.bottom - h;
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(m_rcText);
    POSITION t = m_pTextList->GetHeadPosition();
    for (POSITION l = m_pLineList->GetHeadPosition(); l && t && y < m_rcText.bottom;) {
        // GetNext moves l and t on, so the positions of the line to draw are kept first.
        const POSITION line = l, text = t;
        m_pLineList->GetNext(l);
        m_pTextList->GetNext(t);
        y = DrawPlainLine(dc, line, text, y);
    }
    if (m_diagonal.present)
        CUnitBackgroundPainter(*this).DrawDiagonalLines(dc, m_rcText, FALSE);
    dc->RestoreDC(saved);
}

int CUnit::DrawLine(CDC* dc, int, int followSelection, int skipEmpty, const RECT*)
{
    if (skipEmpty && IsEmpty() && !m_diagonal.present)
        return 0;
    LineDisplayCopy copy(dc, this, m_posLine, m_posText, FALSE);
    LayoutLine* line = LineAt(m_posLine);
    const CString text = ShownLineText(dc, line, TextAt(m_posText), m_rcText.Width(), TRUE);
    LinePlacement place;
    PlaceLine(dc, line->alignment, line, &text, &place, TRUE);
    // The placement is kept in the line's record, and InvertSelectedSpan reads textX from it
    // further down.
    line->firstVisibleOffset = place.firstOffset;
    line->firstVisibleRunOffset = place.firstRunOffset;
    line->firstVisibleRun = place.firstRunIndex;
    line->lineX = place.lineX;
    line->textX = place.textX;

    const int top = m_nLineTop;
    const int height = line->totalHeight;
    // A line scrolled sideways starts left of the rectangle; with left 10 and lineX -15 its band
    // starts at -15.
    const int originX = std::min(m_rcText.left, place.lineX);
    const int width = m_rcText.right - originX;
    if (width <= 0 || height <= 0)
        return 1;

    // Only the part inside the text rectangle reaches the target, so only
    // that part is drawn: a line far taller than its unit (a huge font read
    // from stored bytes) costs no more memory than the unit.
    const int visTop = std::max(top, int(m_rcText.top));
    const int visBottom = std::min(top + height, int(m_rcText.bottom));
    if (visBottom <= visTop || m_rcText.right <= m_rcText.left) {
        // Typed characters must move the caret even when their line is out of sight and nothing is
        // drawn.
        if (m_nPendingAdvance != 0)
            AdvanceCaretAfterTyping(dc, line, text);
        return 1;
    }
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, m_rcText.right - m_rcText.left, visBottom - visTop);
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    // The bitmap's first pixel stands for (left, visTop), so the drawing code uses the same
    // coordinates here as on the target.
    mem.SetWindowOrg(m_rcText.left, visTop);
    const CRect band(originX, top, m_rcText.right, top + height);
    // A new bitmap's pixels are undefined, so it gets a white ground before the background is
    // painted.
    mem.FillSolidRect(band, RGB(255, 255, 255));
    CUnitBackgroundPainter(*this).PaintBand(&mem, band);

    DrawLineRuns(&mem, m_posLine, line, text, place, top, TRUE);

    if (m_diagonal.present)
        CUnitBackgroundPainter(*this).DrawDiagonalLines(&mem, m_rcText, FALSE);
    // The selection and the mark invert what is there, so they come after the text and the lines;
    // where both apply, the selected part is inverted twice.
    if (line->selected)
        InvertSelectedSpan(&mem, line, text, top, height, followSelection);
    if (m_bMarked)
        mem.InvertRect(band);

    // The source point is logical too, and the window origin maps it to the bitmap's corner.
    dc->BitBlt(m_rcText.left, visTop, m_rcText.Width(), visBottom - visTop, &mem, m_rcText.left, visTop, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, and bitmap is destroyed before
    // mem at the end of the function.
    mem.SelectObject(oldBitmap);

    // The caret moves only after the new text is on the target.
    if (m_nPendingAdvance != 0)
        AdvanceCaretAfterTyping(dc, line, text);
    return 1;
}

void CUnit::InvertSelectedSpan(CDC* mem, const LayoutLine* line, const CString& text, int top, int height,
                               int followSelection)
{
    const bool anchorHere = m_posSelAnchorLine == m_posLine;
    const bool endHere = m_posSelEndLine == m_posLine;
    // A selected line that holds neither end of the selection lies between them and is inverted
    // over its whole text.
    int from = 0;
    int to = text.GetLength();
    if (anchorHere && endHere) {
        from = std::min(m_nAnchorOffset, m_nEndOffset);
        to = std::max(m_nAnchorOffset, m_nEndOffset);
    } else if (anchorHere || endHere) {
        const int here = anchorHere ? m_nAnchorOffset : m_nEndOffset;
        const bool hereIsFirst = GetLineIndex(m_posLine) <
                                 GetLineIndex(anchorHere ? m_posSelEndLine : m_posSelAnchorLine);
        (hereIsFirst ? from : to) = here;
    }
    const int x0 = line->textX + WidthUpTo(mem, line, text, from);
    const int x1 = line->textX + WidthUpTo(mem, line, text, to);
    if (x1 > x0)
        mem->InvertRect(CRect(x0, top, x1, top + height));
    // The selection's moving end keeps its screen position for the caller, but only when its own
    // line is drawn.
    if (followSelection && endHere) {
        m_nEndX = line->textX + WidthUpTo(mem, line, text, m_nEndOffset);
        m_nEndY = top;
    }
}

void CUnit::AdvanceCaretAfterTyping(CDC* dc, const LayoutLine* line, const CString& text)
{
    const int n = m_nPendingAdvance;
    // Cleared at once, so that the same typing cannot move the caret twice. The value counts bytes
    // and can be negative.
    m_nPendingAdvance = 0;
    switch (line->alignment) {
    case kAlignCenter:
    case kAlignLeftScroll:
        // With these alignments typing can shift the whole line, so the caret's place is worked
        // out anew.
        m_nCaretInLine += n;
        SetCaretOffset(m_nCaretInLine);
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
        break;
    case kAlignRight:
        // On a right-aligned line the text behind the caret keeps its distance from the right
        // edge, so typing moves the offset but not the caret on screen.
        m_nCaretInLine += n;
        SetCaretOffset(m_nCaretInLine);
        break;
    default: {
        int width = 0;
        const char* s = text.GetString();
        const int from = m_nCaretInLine;
        // The caret's x grows by the widths of the bytes passed, forwards or backwards by the sign
        // of n. Two characters 8 and 5 wide move it by 13. A character may take several bytes, and
        // a step of 0 bytes ends the loop.
        for (int done = 0; n > 0 ? done < n : done > n;) {
            RunLocation loc;
            LocateRunInLine(line, from + done, &loc);
            int bytes = 0;
            width += MeasureChar(dc, &s, from + done, &bytes, loc.run, n > 0, UnitScaleDocument(*this, dc));
            if (bytes == 0)
                break;
            done += bytes;
        }
        m_nCaretInLine += n;
        SetCaretOffset(m_nCaretInLine);
        m_nCaretX += width;
        m_nCaretY = m_nLineTop;
        UpdateCaret(dc, 0);
        break;
    }
    }
}

int CUnit::ScrollTextArea(CDC* dc, const ScrollRecord* scroll, UINT key)
{
    CRect band(scroll->left, scroll->top, scroll->right, scroll->bottom);
    if (scroll->dx == 0 && scroll->dy == 0)
        return band.bottom;
    // An empty band has no pixels to move, so the whole text rectangle is drawn again.
    if (band.top >= band.bottom) {
        Redraw(dc, nullptr, 1);
        return band.bottom;
    }
    // Pattern fills stay fixed to the text, so their pixels move with it.
    if (NeedsFullBackgroundRedraw()) {
        CRect shifted = band;
        shifted.OffsetRect(0, scroll->dy);
        Redraw(dc, shifted, 1);
    } else {
        CRect client = m_rcText;
        if (m_pOwner) {
            m_pOwner->GetClientRect(client);
            dc->DPtoLP(client);
        }
        CRect meet;
        // The band is out of sight, which -1 tells the caller; the selection's screen positions
        // stay as they are.
        if (!meet.IntersectRect(band, client))
            return -1;
        band.top = std::max(band.top, client.top);
        band.bottom = std::min(band.bottom, client.bottom);
        // The rectangle to scroll holds the band and where it goes, so the
        // moved pixels land inside it whichever way ScrollDC limits them.
        CRect moved = band;
        // A band from 100 to 200 moved by -20 goes to 80 to 180, so the area is 80 to 200, then
        // limited to the text rectangle.
        moved.OffsetRect(scroll->dx, scroll->dy);
        CRect area;
        area.UnionRect(band, moved);
        CRect limit;
        limit.IntersectRect(area, m_rcText);
        CRect update;
        dc->ScrollDC(scroll->dx, scroll->dy, area, limit, nullptr, update);
        // ScrollDC answers with the part the move uncovered; only that has to be drawn again.
        if (!update.IsRectEmpty())
            Redraw(dc, update, 1);
    }
    if (m_bSelecting) {
        m_nEndY += scroll->dy;
        // The selection's screen positions travel with the text. An anchor already below the
        // rectangle on VK_UP, or above it on VK_DOWN, keeps its y.
        const bool keepAnchor = (key == VK_UP && m_nAnchorY > m_rcText.bottom) ||
                                (key == VK_DOWN && m_nAnchorY < m_rcText.top);
        if (!keepAnchor)
            m_nAnchorY += scroll->dy;
    }
    return band.bottom;
}
