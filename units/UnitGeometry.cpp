// The unit's rectangles, margins and outline, and its sizes at the zoom.
#include "units/Unit.h"

#include "platform/gdi/DC.h"
#include "units/LineDisplayCopy.h"
#include "units/ScreenScale.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace {

// Calls fn for each run, line by line. A null list gives no calls, and the position has already
// moved on when fn runs.
template <class Fn>
void ForEachRun(myCPtrList* lines, Fn fn)
{
    for (POSITION p = lines ? lines->GetHeadPosition() : nullptr; p;) {
        LayoutLine* line = static_cast<LayoutLine*>(lines->GetNext(p));
        for (POSITION r = line->runs->GetHeadPosition(); r;)
            fn(static_cast<RunFormat*>(line->runs->GetNext(r)));
    }
}

// A run's sizes in points and what their pixels depend on besides.
struct RunPointSizes {
    // Kept as bits so that the defaulted comparison is exact: the slightest difference in a size
    // or the zoom counts as another format.
    uint32_t pointSize, pointWidth, zoom; // the floats' bits
    int32_t effectX, effectY, extra;
    int logPixelsX, logPixelsY;
    bool operator==(const RunPointSizes&) const = default;
};

struct RunPixelSizes {
    LONG height, width;
    int32_t effectX, effectY, extra;
};

// The height is negated because a negative lfHeight asks GDI for a character height, a positive
// one for a cell height.
RunPixelSizes WorkOutPixels(const RunFormat& run, float zoom)
{
    return RunPixelSizes{-CScreenScale::PointsToPixelsY(run.pointSize, zoom),
                         CScreenScale::PointsToPixelsX(run.pointWidth, zoom),
                         CScreenScale::IntPointsToPixelsX(run.effectXPoints, zoom),
                         CScreenScale::IntPointsToPixelsY(run.effectYPoints, zoom),
                         CScreenScale::IntPointsToPixelsX(run.extraPoints, zoom)};
}

// A run's sizes in points made device pixels at the zoom. The zoom is asked
// of the host view once per unit, not per run: laying out a file asks for
// every run of every unit. Those runs share a few formats, so the last two
// answers are kept, each with everything it was worked out from.
void RunSizesToDevice(RunFormat* run, float zoom)
{
    struct Kept {
        RunPointSizes from{}; // all zero: so are its pixels
        RunPixelSizes pixels{};
    };
    thread_local Kept kept[2];
    // The entry to overwrite next. It changes only on a miss, so a hit does not protect an entry:
    // formats A, B, A, C leave C in the place of A.
    thread_local int older = 0;
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    // The key must hold every input of WorkOutPixels, the screen resolution included; one left out
    // would let pixels of another setting be handed back.
    const RunPointSizes from{bits(run->pointSize), bits(run->pointWidth), bits(zoom), run->effectXPoints,
                             run->effectYPoints, run->extraPoints, CScreenScale::m_nLogPixelsX,
                             CScreenScale::m_nLogPixelsY};
    const Kept* found = kept[0].from == from ? &kept[0] : kept[1].from == from ? &kept[1] : nullptr;
    if (!found) {
        kept[older] = Kept{from, WorkOutPixels(*run, zoom)};
        found = &kept[older];
        older ^= 1;
    }
    const RunPixelSizes& px = found->pixels;
    run->font.lfHeight = px.height;
    run->font.lfWidth = px.width;
    run->effectXPixels = px.effectX;
    run->effectYPixels = px.effectY;
    run->extraPixels = px.extra;
}

} // namespace

// Keeps the selection's end points on the text when SetRect moves it vertically.
void CUnit::MoveSelectionY(int dy)
{
    if (!m_bSelecting)
        return;
    m_nAnchorY += dy;
    m_nEndY += dy;
    m_nPrevEndY += dy;
}

// The rectangle includes the margins unless inner is set. Returns 0 when the text rectangle would
// stay the same and force is not set. The first placement, or a reset, aligns the text afresh;
// later calls realign centred or bottom text that fits, and otherwise move the text along with the
// rectangle, which keeps how far it is scrolled.
int CUnit::SetRect(RECT rect, int inner, int force, int reset)
{
    CRect r(rect);
    if (!inner)
        r.DeflateRect(m_rcMargins.left, m_rcMargins.top, m_rcMargins.right, m_rcMargins.bottom);
    if (r.EqualRect(&m_rcText) && !force)
        return 0;
    // An OLE item takes the new rectangle as its position when it is placed.
    const CRect old = m_rcText;
    const int h = GetTextHeight();
    if (old.IsRectEmpty() || reset) {
        // For a rectangle from 100 to 200 and text 40 high, centring gives 130 and bottom
        // alignment 160. Text 140 high would start at 80 or 60, so the maximum holds it at 100 and
        // its beginning stays visible.
        int top = r.top;
        if (m_nVertAlign == 1)
            top = std::max(r.top, r.top + (r.Height() - h) / 2);
        else if (m_nVertAlign == 2)
            top = std::max(r.top, r.bottom - h);
        m_nTextTop = top;
        m_rcText = r;
        m_nTextLeft = r.left;
        m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
    } else if (m_nVertAlign >= 0 && m_nVertAlign <= 2) {
        if ((m_nVertAlign == 1 || m_nVertAlign == 2) && h < r.Height()) {
            // Taken before the line top is replaced, because the selection has to move by the same
            // distance as the current line.
            const int before = m_nLineTop;
            m_rcText = r;
            m_nTextLeft = r.left;
            m_nTextTop = m_nVertAlign == 1 ? r.top + (r.Height() - h) / 2 : r.bottom - h;
            m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
            MoveSelectionY(m_nLineTop - before);
        } else {
            // Centred or bottom text that no longer fits is first pulled up to the old top, so
            // that the shift below lands it on the new one. With an old top of 100, a text top of
            // 130 goes to 100, and a new top of 90 then brings it to 90.
            if (m_nVertAlign != 0 && m_nTextTop > old.top) {
                m_nLineTop -= m_nTextTop - old.top;
                m_nTextTop = old.top;
            }
            const int dx = r.left - old.left;
            const int dy = r.top - old.top;
            m_nLineTop += dy;
            m_nCaretY += dy;
            m_nTextTop += dy;
            if (m_bSelecting) {
                m_nAnchorX += dx;
                m_nEndX += dx;
                m_nPrevEndX += dx;
                MoveSelectionY(dy);
            }
            m_rcText = r;
            m_nTextLeft = r.left;
        }
    }
    m_nCaretY = m_nLineTop;
    return 1;
}

// The text rectangle, without the margins; GetOuterRect gives it with them.
int CUnit::GetRect(RECT* out) const
{
    *out = m_rcText;
    return 1;
}

// Undoes the deflation in SetRect, so the result can be passed back there with inner 0. out may be
// null.
RECT CUnit::GetOuterRect(RECT* out) const
{
    CRect r = m_rcText;
    r.InflateRect(m_rcMargins.left, m_rcMargins.top, m_rcMargins.right, m_rcMargins.bottom);
    if (out)
        *out = r;
    return r;
}

// Keeps the outer rectangle and resizes the text area within it. The outer rectangle must be
// worked out while the old margins still stand: text from 10 to 90 with margins of 5 has the outer
// edges 5 and 95, and margins of 8 then give 13 to 87. SetRect gets inner 1 because the new
// margins are already off.
int CUnit::SetMargins(RECT margins, int force, int reset)
{
    CRect outer = GetOuterRect();
    m_rcMargins = margins;
    outer.DeflateRect(margins.left, margins.top, margins.right, margins.bottom);
    return SetRect(outer, 1, force, reset);
}

// The points are a flat list of x and y in turn. Only a list of more than 8 numbers, that is more
// than four points, is kept as an outline; with a shorter or null one just the bounds are stored.
// changed may be null.
void CUnit::SetOutline(const CUIntArray* points, RECT bounds, int* changed)
{
    const int had = int(m_outline.GetSize());
    const int count = points ? int(points->GetSize()) : 0;
    const bool gets = count > 8;
    const bool boundsDiffer = !CRect(bounds).EqualRect(&m_rcOutlineBounds);
    bool change = false;
    if (had == 0)
        change = gets || boundsDiffer;
    else if (gets) {
        // With an outline both before and after, the points alone decide; the comparison stops at
        // the first difference.
        change = had != count;
        for (int i = 0; !change && i < count; ++i)
            change = m_outline[i] != (*points)[i];
    } else
        change = boundsDiffer;
    if (changed)
        *changed = change ? 1 : 0;
    // The old outline is emptied before the new one is copied, so points must not be m_outline
    // itself.
    m_outline.RemoveAll();
    m_rcOutlineBounds = bounds;
    if (gets)
        for (int i = 0; i < count; ++i)
            m_outline.Add((*points)[i]);
}

// The coordinates are stored unsigned; they are added as int so that positions left of or above
// the origin come out right. The bounds move too, since InvertArea fills them.
int CUnit::OffsetOutline(POINT offset)
{
    for (int i = 0; i + 1 < int(m_outline.GetSize()); i += 2) {
        m_outline[i] = UINT(int(m_outline[i]) + offset.x);
        m_outline[i + 1] = UINT(int(m_outline[i + 1]) + offset.y);
    }
    m_rcOutlineBounds.OffsetRect(offset);
    return 1;
}

// Without an outline the rectangle including the margins is inverted, otherwise just the inside of
// the outline. Inverting the same area again brings the former pixels back.
void CUnit::InvertArea(CDC* dc)
{
    if (m_outline.GetSize() <= 8) {
        const CRect outer = GetOuterRect();
        dc->InvertRect(outer);
        return;
    }
    std::vector<POINT> pts;
    for (int i = 0; i + 1 < int(m_outline.GetSize()); i += 2)
        pts.push_back(POINT{int(m_outline[i]), int(m_outline[i + 1])});
    // SelectClipPath replaces the clipping of the device context; the saved state brings the
    // caller's back at the end.
    const int saved = dc->SaveDC();
    dc->BeginPath();
    dc->Polyline(pts.data(), int(pts.size()));
    // Polyline leaves the figure open; this joins its last point to the first.
    dc->CloseFigure();
    dc->EndPath();
    dc->SelectClipPath(RGN_COPY);
    dc->InvertRect(m_rcOutlineBounds);
    dc->RestoreDC(saved);
}

// Moves the placement already stored in the lines without measuring them again.
void CUnit::OffsetLinesHorz(int dx)
{
    for (POSITION p = GetFirstLinePos(); p;) {
        LayoutLine* line = static_cast<LayoutLine*>(m_pLineList->GetNext(p));
        line->lineX += dx;
        line->textX += dx;
    }
}

// To device, pixels are derived from the points at the view's zoom; the other way the points are
// derived from the pixels, with the zoom divided out again. lfHeight is negative after the first
// direction, hence the absolute values. The effect offsets are whole points, so their fraction is
// dropped.
void CUnit::ConvertRunFontSize(RunFormat* run, int toDevice) const
{
    const float zoom = GetZoom();
    if (toDevice) {
        RunSizesToDevice(run, zoom);
    } else {
        run->pointSize = CScreenScale::PixelsToPointsY(std::abs(run->font.lfHeight)) / zoom;
        run->pointWidth = CScreenScale::PixelsToPointsX(std::abs(run->font.lfWidth)) / zoom;
        run->effectXPoints = int(CScreenScale::PixelsToPointsX(run->effectXPixels) / zoom);
        run->effectYPoints = int(CScreenScale::PixelsToPointsY(run->effectYPixels) / zoom);
    }
}

// Uses the zoom passed in, not the view's. The runs get their new pixel sizes before
// CalcLineHeight measures their line. The rectangle and the text's position are left alone.
void CUnit::RescaleToZoom(float zoom)
{
    for (POSITION p = GetFirstLinePos(); p;) {
        LayoutLine* line = static_cast<LayoutLine*>(m_pLineList->GetNext(p));
        line->spacingPixels = CScreenScale::PointsToPixelsY(float(line->spacingPoints), zoom);
        for (POSITION r = line->runs->GetHeadPosition(); r;)
            RunSizesToDevice(static_cast<RunFormat*>(line->runs->GetNext(r)), zoom);
        CalcLineHeight(line);
    }
    if (m_posLine)
        m_nCaretHeight = std::abs(GetCaretRun()->font.lfHeight);
}

// The point sizes are scaled and the pixels derived from them anew, so a factor of 1.5 makes 12
// points 18 at any zoom. height and width choose which of the two is scaled; runs without
// characters keep their sizes.
void CUnit::ScaleFontSizes(float factor, int width, int height)
{
    ForEachRun(m_pLineList, [&](RunFormat* run) {
        if (run->charCount <= 0)
            return;
        if (height)
            run->pointSize *= factor;
        if (width)
            run->pointWidth *= factor;
        ConvertRunFontSize(run, 1);
    });
    RecalcLineHeights(GetFirstLinePos(), GetLastLinePos());
}

// Writes one entry per run with characters, in text order. out is not checked and needs room for
// CountNonEmptyRuns entries.
int CUnit::GetRunSizes(RunSize* out) const
{
    int n = 0;
    ForEachRun(m_pLineList, [&](RunFormat* run) {
        if (run->charCount > 0)
            out[n++] = RunSize{run->charCount, run->pointSize, run->pointWidth};
    });
    return n;
}

int CUnit::CountNonEmptyRuns() const
{
    int n = 0;
    ForEachRun(m_pLineList, [&](RunFormat* run) { n += run->charCount > 0 ? 1 : 0; });
    return n;
}

// Gives the runs the sizes of a list in the form GetRunSizes writes, even when the text is now
// divided into other runs. A run takes the size of the triple in which its first byte falls. index
// comes in as the first triple to use and goes out as the first one not used up.
void CUnit::ScaleRunsFromList(const RunSize* sizes, int* index)
{
    // A triple is read only when a run needs it, so a list that ends with
    // the last run is never read past its end.
    int i = *index;
    int left = -1; // bytes of triple i not yet given; -1 until it is read
    ForEachRun(m_pLineList, [&](RunFormat* run) {
        if (run->charCount <= 0)
            return;
        if (left < 0)
            left = sizes[i].count;
        run->pointSize = sizes[i].height;
        run->pointWidth = sizes[i].width;
        // Uses up the run's bytes, across several triples if need be. With counts 5 and 3 and two
        // runs of 4, the first run leaves 1 byte of triple 0; the second takes that triple's size,
        // then its last byte and all 3 of triple 1, and i ends at 2.
        for (int need = run->charCount; need > 0;) {
            if (left < 0)
                left = sizes[i].count;
            const int take = std::min(need, left);
            need -= take;
            left -= take;
            if (left == 0) {
                ++i;
                left = -1;
            }
        }
        ConvertRunFontSize(run, 1);
    });
    *index = i;
    RecalcLineHeights(GetFirstLinePos(), GetLastLinePos());
}

// Finds the lines a spacing change applies to and returns what chose them: 0 the caret's line, 1
// the selection, 2 the whole marked unit.
int CUnit::GetLineSpacingRange(POSITION* firstOut, POSITION* lastOut) const
{
    POSITION first = m_posLine;
    POSITION last = m_posLine;
    int kind = 0;
    if (m_bMarked) {
        first = GetFirstLinePos();
        last = GetLastLinePos();
        kind = 2;
    } else if (m_bSelecting && m_posSelAnchorLine && m_posSelEndLine) {
        // A selection may have been drawn upwards, so its two ends are put in line order.
        const bool anchorFirst = GetLineIndex(m_posSelAnchorLine) <= GetLineIndex(m_posSelEndLine);
        first = anchorFirst ? m_posSelAnchorLine : m_posSelEndLine;
        last = anchorFirst ? m_posSelEndLine : m_posSelAnchorLine;
        kind = 1;
    }
    if (!m_bMarked && (m_bWordWrap || !m_bSelecting)) {
        if (m_bWordWrap) {
            // Back to the line after the previous hard break.
            for (POSITION p = first; p;) {
                POSITION prev = p;
                m_pLineList->GetPrev(prev);
                if (!prev || LineAt(prev)->hardBreak)
                    break;
                p = first = prev;
            }
        }
        // The last line of the text may have no hard break, so the end of the list stops the
        // search too.
        while (last && !LineAt(last)->hardBreak) {
            POSITION next = last;
            m_pLineList->GetNext(next);
            if (!next)
                break;
            last = next;
        }
    }
    *firstOut = first;
    *lastOut = last;
    return kind;
}

// Refuses a unit with an OLE item by returning 0. The undo record is made before any line is
// changed.
int CUnit::SetLineSpacing(CDC* dc, int points)
{
    if (m_pOleItem)
        return 0;
    RecordUndo(256, &points);
    POSITION first = nullptr;
    POSITION last = nullptr;
    GetLineSpacingRange(&first, &last);
    const float zoom = GetZoom();
    for (POSITION p = first; p;) {
        POSITION at = p;
        LayoutLine* line = static_cast<LayoutLine*>(m_pLineList->GetNext(p));
        // The total height includes the spacing, so the old share is exchanged for the new without
        // measuring: 20 pixels with 4 of spacing become 22 with 6.
        line->totalHeight -= line->spacingPixels;
        line->spacingPoints = points;
        line->spacingPixels = CScreenScale::PointsToPixelsY(float(points), zoom);
        line->totalHeight += line->spacingPixels;
        if (at == last)
            break;
    }
    // Lines above the current one may have changed height, so its top is worked out again before
    // anything is drawn.
    m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
    Refresh(dc, nullptr);
    POINT pt;
    GetCharPos(&pt, dc, m_nCaretInLine);
    m_nCaretX = pt.x;
    m_nCaretY = pt.y;
    if (m_bEditing)
        UpdateCaret(dc, 0);
    return 1;
}

// Places the current line and stores the result in it: the first visible offset and run, and the
// two x positions. m_nLineX repeats the line's own x and has to be set with it.
int CUnit::MeasureLine(CDC* dc, int onDisplayCopy)
{
    LineDisplayCopy copy(dc, this, m_posLine, m_posText, FALSE, onDisplayCopy != 0);
    LayoutLine* line = LineAt(m_posLine);
    LinePlacement place;
    PlaceLine(dc, line->alignment, line, &TextAt(m_posText), &place, TRUE);
    line->firstVisibleOffset = place.firstOffset;
    line->firstVisibleRunOffset = place.firstRunOffset;
    line->firstVisibleRun = place.firstRunIndex;
    line->lineX = place.lineX;
    line->textX = place.textX;
    m_nLineX = place.lineX;
    return 1;
}

// Does nothing for a unit without lines. Only the height changes; m_nLineTop is not worked out
// again here.
void CUnit::AddToFirstLineHeight(int pixels)
{
    if (LayoutLine* first = m_pLineList && !m_pLineList->IsEmpty()
                                ? static_cast<LayoutLine*>(m_pLineList->GetHead())
                                : nullptr)
        first->totalHeight += pixels;
}
