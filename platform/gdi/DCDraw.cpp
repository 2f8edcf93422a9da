// Lines, shapes, fills and paths.
#include "platform/gdi/DC.h"

#include "platform/gdi/DCPixels_p.h"
#include "platform/gdi/DeviceCoords.h"

#include <QPainterPathStroker>
#include <cmath>

using namespace gdi_detail;

namespace {


// Dash lengths of the platform's cosmetic pens, in pixels, on first.
const std::vector<int>& DashPattern(int style)
{
    // Static, because callers keep references to these vectors. The lengths add up to 24, 6, 24
    // and 24, each a divisor of kStyleCycle; a new pattern has to keep to that, or its dashes
    // would jump when the step count wraps.
    static const std::vector<int> none;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    // An empty pattern means an unbroken line, and callers test for it before calling DashOn.
    default: return none;
    }
}

// A multiple of every pattern's length: the position in a pattern is kept
// modulo it, so that no count of steps can overflow.
constexpr int64_t kStyleCycle = 24;

// Whether step `n` of a dash pattern is on.
bool DashOn(const std::vector<int>& pattern, int n)
{
    // The pattern must not be empty, since the total is used as a divisor.
    int total = 0;
    for (int len : pattern)
        total += len;
    // Even entries are dashes, odd ones gaps. For 9, 6, 3, 6 and n = 16, taking off 9 and 6 leaves
    // 1, which falls in entry 2 and is on; n = 12 leaves 3 in entry 1 and is off.
    int pos = n % total;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i])
            return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

} // namespace

// ---- brushes ----------------------------------------------------------------

QImage gdi_detail::BrushPattern(const BrushHandle& b, COLORREF text, COLORREF bk, int bkMode)
{
    // The hatch is built as an 8 by 8 tile with alpha, because its gaps may have to let the
    // destination show through.
    if (b.style == BS_HATCHED) {
        QImage img(8, 8, QImage::Format_ARGB32);
        // In transparent mode a gap has alpha 0, which BrushFill recognises and leaves unpainted.
        const QRgb gap = bkMode == OPAQUE ? ToRgb(bk) : 0u;
        const QRgb ink = ToRgb(b.color);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = false;
                switch (b.hatch) {
                case HS_HORIZONTAL: on = y == 0; break;
                case HS_VERTICAL: on = x == 0; break;
                case HS_FDIAGONAL: on = x == y; break;
                case HS_BDIAGONAL: on = x + y == 7; break;
                case HS_CROSS: on = x == 0 || y == 0; break;
                case HS_DIAGCROSS: on = x == y || x + y == 7; break;
                default: break;
                }
                img.setPixel(x, y, on ? ink : gap);
            }
        return img;
    }
    if (b.style == BS_PATTERN && !b.pattern.isNull()) {
        if (!b.monoPattern)
            return b.pattern.convertToFormat(QImage::Format_ARGB32);
        // A mono pattern is coloured at the time of use: white takes the background colour,
        // everything else the text colour. The tile therefore has to be built again when the DC's
        // colours change.
        QImage img(b.pattern.size(), QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, (b.pattern.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? ToRgb(bk) : ToRgb(text));
        return img;
    }
    // A null image tells BrushPixel and BrushFill to use the plain colour instead of a tile.
    return QImage();
}

// The painter's counterpart to BrushPattern: patterned styles become a texture of the same tile,
// and styles without anything to paint become an empty brush.
QBrush gdi_detail::QtBrush(const BrushHandle& b, COLORREF text, COLORREF bk, int bkMode)
{
    switch (b.style) {
    case BS_SOLID: return QBrush(QColor(ToRgb(b.color)));
    case BS_HATCHED:
    case BS_PATTERN: {
        const QImage img = BrushPattern(b, text, bk, bkMode);
        return img.isNull() ? QBrush() : QBrush(img);
    }
    default: return QBrush();
    }
}

// ---- pixels -----------------------------------------------------------------

QImage* DCPixels::Target(CDC& dc)
{
    dc.Ready();
    // Null means that drawing has to go through a DCPainter: either one is already active on this
    // DC or there is no surface to write to.
    if (dc.m_painter || !dc.m_surface || dc.m_surface->isNull())
        return nullptr;
    QImage* img = dc.m_surface;
    // The pixel loops cast rows to QRgb and so need one of the two 32-bit formats. Conversion
    // replaces the surface's pixels, so row pointers taken before this call are no longer valid.
    if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32) {
        const double dpr = img->devicePixelRatio();
        *img = img->convertToFormat(QImage::Format_RGB32);
        // Sets the ratio again after the replacement, since the mapping from device units to
        // physical pixels depends on it.
        img->setDevicePixelRatio(dpr);
    }
    return img;
}

QRgb DCPixels::BrushPixel(const QImage& pattern, QRgb solid, POINT org, int x, int y)
{
    if (pattern.isNull())
        return solid;
    const int w = pattern.width(), h = pattern.height();
    // The remainder in C++ keeps the sign of the dividend, so the width is added and the remainder
    // taken again: x = -3 with width 8 gives -3, then 5. Tiles thus repeat evenly to the left of
    // and above the origin too.
    const int px = ((x - org.x) % w + w) % w;
    const int py = ((y - org.y) % h + h) % h;
    return pattern.pixel(px, py);
}

// The line is the platform's: a Bresenham walk from a, one pixel a step
// along the major axis, the minor axis stepping when the error term says.
// Only the steps inside the clip box along the major axis are walked; the
// state at the first of them comes in closed form, so a line reaching far
// off the surface costs no more than its visible part.
void DCPixels::CosmeticLine(CDC& dc, QPoint a, QPoint b)
{
    const CDC::State& s = *dc.m_state;
    const int style = s.pen->Style();
    if (style == PS_NULL || s.rop2 == R2_NOP)
        return;
    const QRgb ink = ToRgb(s.pen->lp.lopnColor);
    const QRgb gap = ToRgb(s.bkColor);
    const bool opaqueGaps = s.bkMode == OPAQUE;
    const std::vector<int>& pattern = DashPattern(style);
    const QRegion clip = dc.EffectiveClip();
    const QRect clipBox = clip.boundingRect();
    // With a single rectangle the test against the bounding box is exact, and the slower region
    // lookup for each pixel can be left out.
    const bool simpleClip = clip.rectCount() <= 1;
    QImage* img = Target(dc);

    // Taken in 64 bits, because the difference of two int coordinates may not fit an int.
    const int64_t dx = std::abs(int64_t(b.x()) - a.x()), dy = std::abs(int64_t(b.y()) - a.y());
    const int64_t steps = std::max(dx, dy);
    const int64_t styleStart = dc.m_styleStep;
    // Advanced by the full length before any early return, so the next segment goes on in the
    // right dash even when this one is clipped away. From 20, a line of 10 steps leaves 30 % 24 =
    // 6.
    dc.m_styleStep = int((styleStart + steps) % kStyleCycle);
    if (steps == 0 || clipBox.isEmpty())
        return;
    // An exact diagonal counts as y-major, and both axes then move at each step.
    const bool xMajor = dx > dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int majorStep = (xMajor ? a.x() < b.x() : a.y() < b.y()) ? 1 : -1;
    const int minorStep = (xMajor ? a.y() < b.y() : a.x() < b.x()) ? 1 : -1;
    const int64_t majorFrom = xMajor ? a.x() : a.y(), minorFrom = xMajor ? a.y() : a.x();
    const int64_t clipLow = xMajor ? clipBox.left() : clipBox.top();
    const int64_t clipHigh = xMajor ? clipBox.right() : clipBox.bottom();
    // Turns the clip box into a half-open range of steps. A line going right from x = -100 in a
    // box from 0 to 49 gets first = 100 and last = 49 + 100 + 1 = 150.
    int64_t first = majorStep > 0 ? clipLow - majorFrom : majorFrom - clipHigh;
    int64_t last = majorStep > 0 ? clipHigh - majorFrom + 1 : majorFrom - clipLow + 1;
    first = std::max<int64_t>(first, 0);
    // Step number steps would be point b, so the end point is left out. Joined segments rely on
    // this to draw their common point once.
    last = std::min(last, steps);
    if (first >= last)
        return;
    // Error term e in [0, major): the minor axis steps when e < minor. After
    // i steps it has stepped ceil((i * minor - e0) / major) times.
    const int64_t e0 = major / 2;
    // Both factors can need more than 31 bits, so their product may exceed 64 bits.
    const __int128 reach = __int128(first) * minor - e0;
    // Jumps to the state that walking would have reached. For major 10, minor 4 and first 3, e0 is
    // 5 and reach is 12 - 5 = 7, giving 1 minor step and e = 10 - 7 = 3, the same as three turns
    // of the loop: 5, 1, 7, 3.
    const int64_t minorSteps = reach > 0 ? int64_t((reach + major - 1) / major) : 0;
    int64_t e = int64_t(__int128(minorSteps) * major - reach);
    int64_t along = majorFrom + majorStep * first;
    int64_t across = minorFrom + minorStep * minorSteps;

    const double dpr = img ? img->devicePixelRatio() : 1.0;
    uchar* base = img ? img->bits() : nullptr;
    const qsizetype bpl = img ? img->bytesPerLine() : 0;
    const int imgW = img ? img->width() : 0, imgH = img ? img->height() : 0;
    int total = 0;
    for (int len : pattern)
        total += len;
    QRect touched;
    for (int64_t i = first; i < last; ++i) {
        // The test for an empty pattern has to come first, since total is 0 for a solid line.
        const bool on = pattern.empty() || DashOn(pattern, int((styleStart + i) % total));
        const int64_t x64 = xMajor ? along : across, y64 = xMajor ? across : along;
        // Compared in 64 bits before narrowing; x and y are used only for points that passed this
        // test.
        const bool inside = x64 >= clipBox.left() && x64 <= clipBox.right() && y64 >= clipBox.top() && y64 <= clipBox.bottom();
        const int x = int(x64), y = int(y64);
        if ((on || opaqueGaps) && inside && (simpleClip || clip.contains(QPoint(x, y)))) {
            const QRgb color = on ? ink : gap;
            if (base && dpr == 1.0) {
                auto* px = reinterpret_cast<QRgb*>(base + y * bpl) + x;
                *px = Rop2(s.rop2, color, *px);
            } else if (base) {
                // On a scaled surface one device unit covers a block of physical pixels. Each
                // block ends where the next one starts, so neighbours neither overlap nor leave a
                // gap, which matters for operations that depend on the old pixel.
                const int x0 = PhysStart(x, dpr), y0 = PhysStart(y, dpr);
                const int x1 = std::min(imgW, PhysStart(x + 1, dpr));
                const int y1 = std::min(imgH, PhysStart(y + 1, dpr));
                for (int py = y0; py < y1; ++py) {
                    auto* line = reinterpret_cast<QRgb*>(base + py * bpl);
                    for (int px = x0; px < x1; ++px)
                        line[px] = Rop2(s.rop2, color, line[px]);
                }
            }
            // Grows only with pixels that were drawn, so clipped parts and transparent gaps at the
            // ends do not widen the dirty area.
            if (touched.isEmpty())
                touched = QRect(x, y, 1, 1);
            else
                touched.setCoords(std::min(touched.left(), x), std::min(touched.top(), y),
                                  std::max(touched.right(), x), std::max(touched.bottom(), y));
        }
        // Both branches keep e within 0 to major - 1, the range that the closed form above
        // assumes.
        if (e < minor) {
            across += minorStep;
            e += major - minor;
        } else {
            e -= minor;
        }
        along += majorStep;
    }
    dc.Dirty(touched);
}

// ---- helpers on the painter ----------------------------------------------------

namespace {

// The pen in device units, or a null pen.
QPen QtPen(const PenHandle& pen, double scale, COLORREF overrideColor, bool useOverride)
{
    const int style = pen.Style();
    if (style == PS_NULL)
        return QPen(Qt::NoPen);
    const QColor color(ToRgb(useOverride ? overrideColor : pen.lp.lopnColor));
    // The width is judged after scaling, so a pen of logical width 3 at scale 0.25 rounds to 1 and
    // counts as a thin pen.
    const int width = RoundToDevice(pen.lp.lopnWidth.x * scale);
    QPen p(color);
    if (width <= 1) {
        // A cosmetic pen of width 0 stays one pixel wide under a painter transform, and its dash
        // lengths count in pixels.
        p.setWidth(0);
        p.setCosmetic(true);
        const std::vector<int>& pattern = DashPattern(style);
        if (!pattern.empty()) {
            QList<qreal> dashes;
            for (int v : pattern)
                dashes << v;
            p.setDashPattern(dashes);
        }
    } else {
        // Wide pens are solid and round, as the platform draws them.
        p.setWidth(width);
        p.setCapStyle(Qt::RoundCap);
        p.setJoinStyle(Qt::RoundJoin);
    }
    return p;
}

} // namespace

// Sets pen, brush and composition of the painter for a shape; false when
// nothing is to be drawn (R2_NOP).
static bool SetupShape(CDC& dc, QPainter& p, double penScale, bool fill)
{
    CDC::State& s = DCPixels::StateOf(dc);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool overrideColor = false;
    COLORREF color = 0;
    if (s.rop2 == R2_NOP)
        return false;
    // Black and white ignore the colours of pen and brush, so they are drawn as an ordinary paint
    // with a fixed colour rather than through a composition mode.
    if (s.rop2 == R2_BLACK || s.rop2 == R2_WHITE) {
        overrideColor = true;
        color = s.rop2 == R2_BLACK ? RGB(0, 0, 0) : RGB(255, 255, 255);
    } else {
        CompositionFor(s.rop2, &mode);
    }
    p.setCompositionMode(mode);
    p.setPen(QtPen(*s.pen, penScale, color, overrideColor));
    if (!fill || s.brush->style == BS_NULL) {
        p.setBrush(Qt::NoBrush);
    } else if (overrideColor) {
        // The fixed colour replaces hatches and patterns as well, since the result does not depend
        // on the brush.
        p.setBrush(QColor(ToRgb(color)));
    } else {
        p.setBrush(QtBrush(*s.brush, s.textColor, s.bkColor, s.bkMode));
        p.setBrushOrigin(s.brushOrg.x, s.brushOrg.y);
    }
    if (s.bkMode == OPAQUE)
        p.setBackground(QColor(ToRgb(s.bkColor)));
    // In opaque mode Qt paints the gaps of dashed lines with the background colour set above.
    p.setBackgroundMode(s.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    return true;
}

bool CDC::InPath() const
{
    // A path that has been ended still exists but no longer records; drawing calls then go to the
    // device again.
    return m_path && m_path->recording;
}

// Takes device coordinates and may be called only while InPath holds, because m_path is used
// without a test.
void CDC::AddToPath(const QPolygon& poly, bool closed)
{
    if (poly.isEmpty())
        return;
    QPainterPath& path = m_path->path;
    path.moveTo(poly[0]);
    for (int i = 1; i < poly.size(); ++i)
        path.lineTo(poly[i]);
    if (closed)
        path.closeSubpath();
    // Tells LineTo whether it can go on from the last point or has to start a new figure at the
    // current position.
    m_path->figureOpen = !closed;
}

// Takes device points. Thin pens on a DC with pixels are walked by CosmeticLine; everything else
// goes through the painter. The dash position is not reset here, so callers decide where a pattern
// starts anew.
void CDC::StrokeDevicePolyline(const QPolygon& poly, bool closed)
{
    if (poly.size() < 2 && !closed)
        return;
    const double scale = std::abs(ScaleX());
    const bool cosmetic = RoundToDevice(m_state->pen->lp.lopnWidth.x * scale) <= 1;
    if (cosmetic && DCPixels::Target(*this)) {
        // Each segment leaves out its end point and the next one starts there, so a corner is
        // drawn once and an inverting pen does not cancel itself. The last point of an open line
        // stays undrawn.
        for (int i = 0; i + 1 < poly.size(); ++i)
            DCPixels::CosmeticLine(*this, poly[i], poly[i + 1]);
        if (closed && poly.size() > 1)
            DCPixels::CosmeticLine(*this, poly.back(), poly.front());
        return;
    }
    DCPainter p(*this);
    if (!p || !SetupShape(*this, *p, scale, false))
        return;
    if (closed)
        p->drawPolygon(poly);
    else
        p->drawPolyline(poly);
    // Half the pen width plus one pixel for rounding: a pen of width 5 widens the dirty rectangle
    // by 3 on each side.
    const int grow = RoundToDevice(m_state->pen->lp.lopnWidth.x * scale) / 2 + 1;
    Dirty(poly.boundingRect().adjusted(-grow, -grow, grow, grow));
}

// The common end of the fills: area is in device units and still unclipped. A null or empty brush
// draws nothing, whatever the operation, so callers that need an effect without a brush have to
// pass one.
void CDC::BrushFill(const QRegion& area, const std::shared_ptr<BrushHandle>& brush, DWORD rop)
{
    if (!brush || brush->style == BS_NULL || area.isEmpty())
        return;
    // A window's DC that has not drawn on pixels yet may keep the fill as a shape.
    if (rop == PATCOPY && brush->style == BS_SOLID && !m_surface && !m_painter
        && TargetKeepsSolidFill(ClipOnly(area), brush->color))
        return;
    const State& s = *m_state;
    if (QImage* img = DCPixels::Target(*this)) {
        const QImage pattern = BrushPattern(*brush, s.textColor, s.bkColor, s.bkMode);
        const QRgb solid = ToRgb(brush->color);
        const QRegion clipped = area & EffectiveClip();
        const POINT org = s.brushOrg;
        // A solid copy needs neither the old pixels nor a tile, so it skips the per-pixel
        // operation.
        if (rop == PATCOPY && pattern.isNull()) {
            DCPixels::Fill(*img, clipped, solid | 0xFF000000);
        } else {
            DCPixels::ForEach(*img, clipped, [&](QRgb& px, int x, int y) {
                const QRgb p = DCPixels::BrushPixel(pattern, solid, org, x, y);
                if (qAlpha(p) == 0)
                    return; // a transparent hatch gap
                // The source operand is passed as 0, so the operation code should be one whose
                // result does not depend on a source.
                px = Rop3(rop, p, 0, px);
            });
        }
        Dirty(clipped.boundingRect());
        return;
    }
    DCPainter p(*this);
    if (!p)
        return;
    // Intersecting keeps the clip already set on the painter. The bounding rectangle is filled
    // below, and this clip cuts it to the shape of the area.
    p->setClipRegion(area, Qt::IntersectClip);
    if (rop == PATINVERT)
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else if (rop == DSTINVERT)
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
    p->setBrushOrigin(s.brushOrg.x, s.brushOrg.y);
    p->fillRect(area.boundingRect(), QtBrush(*brush, s.textColor, s.bkColor, s.bkMode));
}

// ---- lines -------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y)
{
    // Positions are kept and returned in logical units; only path points are mapped at once.
    const CPoint old(m_state->current);
    m_state->current = POINT{x, y};
    // A new line starts its dash pattern from the beginning, whereas successive LineTo calls carry
    // it on.
    m_styleStep = 0;
    if (InPath()) {
        const CPoint d = Map(x, y);
        m_path->path.moveTo(d.x, d.y);
        m_path->figureOpen = true;
    }
    return old;
}

CPoint CDC::GetCurrentPosition() const
{
    return CPoint(m_state->current);
}

BOOL CDC::LineTo(int x, int y)
{
    // The start is mapped now rather than when it was set, so a change of mapping between two
    // calls also moves the start of the next line.
    const CPoint a = Map(m_state->current.x, m_state->current.y);
    const CPoint b = Map(x, y);
    m_state->current = POINT{x, y};
    if (InPath()) {
        // After a closed figure the path has no open point, so the line starts from the DC's
        // current position.
        if (!m_path->figureOpen) {
            m_path->path.moveTo(a.x, a.y);
            m_path->figureOpen = true;
        }
        m_path->path.lineTo(b.x, b.y);
        return TRUE;
    }
    QPolygon seg;
    seg << QPoint(a.x, a.y) << QPoint(b.x, b.y);
    StrokeDevicePolyline(seg, false);
    return TRUE;
}

static QPolygon DevicePolygon(const CDC& dc, const POINT* pts, int count)
{
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) {
        POINT p = pts[i];
        dc.LPtoDP(&p);
        poly << QPoint(p.x, p.y);
    }
    return poly;
}

// The current position is neither used nor moved, unlike in PolylineTo.
BOOL CDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    const QPolygon poly = DevicePolygon(*this, points, count);
    if (InPath()) {
        AddToPath(poly, false);
        return TRUE;
    }
    m_styleStep = 0;
    StrokeDevicePolyline(poly, false);
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* points, int count)
{
    if (!points || count < 1)
        return FALSE;
    // Going through LineTo moves the current position, carries on the dash pattern and records
    // into an open path without further code here.
    for (int i = 0; i < count; ++i)
        LineTo(points[i].x, points[i].y);
    return TRUE;
}

// ---- shapes ------------------------------------------------------------------

void CDC::ShapeOutlineAndFill(const QPainterPath& fillPath, const QPainterPath& strokePath, const QPolygon* cosmeticOutline)
{
    const double scale = std::abs(ScaleX());
    const bool cosmetic = RoundToDevice(m_state->pen->lp.lopnWidth.x * scale) <= 1;
    if (cosmeticOutline && cosmetic && DCPixels::Target(*this)) {
        // Fill exactly, then the outline pixel by pixel.
        if (m_state->rop2 != R2_NOP && m_state->brush->style != BS_NULL && !fillPath.isEmpty())
            FillDevicePath(fillPath, true);
        if (m_state->pen->Style() != PS_NULL) {
            // Each outline starts its dashes at its own first point, whatever was drawn before.
            m_styleStep = 0;
            StrokeDevicePolyline(*cosmeticOutline, true);
        }
        return;
    }
    DCPainter p(*this);
    if (!p || !SetupShape(*this, *p, scale, true))
        return;
    if (p->brush().style() != Qt::NoBrush && !fillPath.isEmpty()) {
        // The pen is put aside so that filling does not draw an outline of its own around the fill
        // path; the stroke path gets it afterwards, on top of the fill.
        const QPen pen = p->pen();
        p->setPen(Qt::NoPen);
        p->drawPath(fillPath);
        p->setPen(pen);
    }
    p->setBrush(Qt::NoBrush);
    p->drawPath(strokePath);
    const int grow = RoundToDevice(m_state->pen->lp.lopnWidth.x * scale) / 2 + 1;
    Dirty(strokePath.boundingRect().toAlignedRect().united(fillPath.boundingRect().toAlignedRect())
              .adjusted(-grow, -grow, grow, grow));
}

// A device polygon cut to a rectangle, edge by edge (Sutherland-Hodgman):
// what lies outside folds onto the edge, which keeps the winding number of
// every point inside, so either fill rule fills the same there. Regions are
// made of polygons cut to the device: Qt's scan conversion gives an empty
// region for coordinates near the int range, and keeps memory it took.
static QPolygon CutToRect(const QPolygonF& poly, const QRectF& r)
{
    QPolygonF cur = poly;
    // Each pass cuts the result of the one before against a single edge, and a polygon wholly
    // outside becomes empty and ends the loop.
    for (int edge = 0; edge < 4 && !cur.isEmpty(); ++edge) {
        auto inside = [&](const QPointF& p) {
            switch (edge) {
            case 0: return p.x() >= r.left();
            case 1: return p.x() <= r.right();
            case 2: return p.y() >= r.top();
            default: return p.y() <= r.bottom();
            }
        };
        auto cross = [&](const QPointF& a, const QPointF& b) {
            const bool vertical = edge < 2;
            const double at = edge == 0 ? r.left() : edge == 1 ? r.right() : edge == 2 ? r.top() : r.bottom();
            // The share of the way from a to b at which the edge is met: from x = -10 to 30 with
            // the edge at 0 it is 10 / 40 = 0.25. The divisor is not 0, because the two points lie
            // on different sides.
            const double t = vertical ? (at - a.x()) / (b.x() - a.x()) : (at - a.y()) / (b.y() - a.y());
            return vertical ? QPointF(at, a.y() + t * (b.y() - a.y())) : QPointF(a.x() + t * (b.x() - a.x()), at);
        };
        QPolygonF out;
        for (qsizetype i = 0; i < cur.size(); ++i) {
            const QPointF& a = cur[i];
            // The last point is joined to the first, so the input counts as closed whether or not
            // it repeats its start.
            const QPointF& b = cur[(i + 1) % cur.size()];
            // An inside point is kept, and a crossing is added wherever the outline leaves or
            // enters.
            if (inside(a)) {
                out << a;
                if (!inside(b))
                    out << cross(a, b);
            } else if (inside(b)) {
                out << cross(a, b);
            }
        }
        cur = out;
    }
    return cur.toPolygon();
}

QRegion CDC::DevicePolygonRegion(const QPolygonF& poly, bool winding) const
{
    // Two units beyond the device on each side, so that edges folded onto the limit and the
    // rounding to whole numbers stay out of the visible area.
    const QRectF limit = QRectF(DeviceBounds().boundingRect()).adjusted(-2, -2, 2, 2);
    if (limit.isEmpty())
        return QRegion();
    return QRegion(CutToRect(poly, limit), winding ? Qt::WindingFill : Qt::OddEvenFill);
}

void CDC::FillDevicePath(const QPainterPath& path, bool withRop)
{
    const State& s = *m_state;
    QRegion area;
    for (const QPolygonF& poly : path.toFillPolygons())
        area |= DevicePolygonRegion(poly, path.fillRule() == Qt::WindingFill);
    // The plain case passes PATCOPY itself, the value that BrushFill tests for its quick solid
    // fill.
    if (!withRop || s.rop2 == R2_COPYPEN) {
        BrushFill(area, s.brush, PATCOPY);
        return;
    }
    // The fill follows the binary operation with the brush as the pen.
    const uint32_t t2 = uint32_t(s.rop2 - 1);
    DWORD t3 = 0;
    for (int i = 0; i < 8; ++i) {
        // Widens that table to the eight entries of a ternary code, whose index holds pattern,
        // source and destination as bits 2, 1 and 0. The source bit is dropped. R2_XORPEN, 7,
        // gives table 6, which sets entries 1, 3, 4 and 6: 0x5A, the code for pattern XOR
        // destination.
        const int pd = ((i >> 1) & 2) | (i & 1);
        if (t2 & (1u << pd))
            t3 |= 1u << i;
    }
    // The ternary code sits in bits 16 to 23 of a raster operation.
    BrushFill(area, s.brush, t3 << 16);
}

BOOL CDC::Rectangle(int l, int t, int r, int b)
{
    QRect d = DeviceRect(l, t, r, b);
    if (InPath()) {
        AddToPath(QPolygon(QRect(d.x(), d.y(), d.width() + 1, d.height() + 1), false), true);
        return TRUE;
    }
    const PenHandle& pen = *m_state->pen;
    const int style = pen.Style();
    const int width = RoundToDevice(pen.lp.lopnWidth.x * std::abs(ScaleX()));
    if (style == PS_NULL) {
        // Without an outline the platform fills one pixel less right and below.
        QPainterPath fill;
        fill.addRect(QRectF(d.x(), d.y(), d.width() - 1, d.height() - 1));
        // A rectangle one unit wide or high has nothing left after this reduction; one of 10 by 10
        // fills 9 by 9.
        if (d.width() > 1 && d.height() > 1)
            FillDevicePath(fill, true);
        return TRUE;
    }
    QPolygon outline;
    // The corners are the outermost pixels themselves, hence width - 1 and height - 1. The closing
    // edge is added by StrokeDevicePolyline.
    outline << QPoint(d.left(), d.top()) << QPoint(d.left() + d.width() - 1, d.top())
            << QPoint(d.left() + d.width() - 1, d.top() + d.height() - 1) << QPoint(d.left(), d.top() + d.height() - 1);
    QPainterPath fill;
    if (width <= 1) {
        // The interior leaves out the outline's pixels, so a mixing pen meets the old destination
        // there and not the fill. A 10 by 6 rectangle is filled 8 by 4; at 2 units or less no
        // interior remains.
        if (d.width() > 2 && d.height() > 2)
            fill.addRect(QRectF(d.x() + 1, d.y() + 1, d.width() - 2, d.height() - 2));
        QPainterPath stroke;
        stroke.addPolygon(QPolygonF(outline));
        stroke.closeSubpath();
        ShapeOutlineAndFill(fill, stroke, &outline);
        return TRUE;
    }
    // A wide pen is centred on the outline; an inside-frame pen stays inside.
    const double half = width / 2.0;
    QRectF centre(d.x() + 0.5, d.y() + 0.5, d.width() - 1.0, d.height() - 1.0);
    // Moves the centre line in by half the pen: for width 4 and a rectangle 20 wide it runs from 2
    // to 18, and the stroke covers 0 to 20.
    if (style == PS_INSIDEFRAME)
        centre = QRectF(d.x() + half, d.y() + half, d.width() - width, d.height() - width);
    // The fill stops at the inner edge of the stroke, so the two do not mix under a raster
    // operation.
    fill.addRect(centre.adjusted(half, half, -half, -half));
    QPainterPath stroke;
    stroke.addRect(centre);
    ShapeOutlineAndFill(fill, stroke, nullptr);
    return TRUE;
}

// One unit less than the rectangle each way, so that the curve runs through the last pixel rather
// than past it; a width of 10 gives 9. It does not go below 0.
QRect CDC::ArcRect(int l, int t, int r, int b) const
{
    const QRect d = DeviceRect(l, t, r, b);
    return QRect(d.x(), d.y(), std::max(0, d.width() - 1), std::max(0, d.height() - 1));
}

BOOL CDC::Ellipse(int l, int t, int r, int b)
{
    const QRect d = ArcRect(l, t, r, b);
    QPainterPath path;
    // The same path serves for fill and stroke. A recording path takes it in device units, as it
    // does lines.
    path.addEllipse(QRectF(d));
    if (InPath()) {
        m_path->path.addPath(path);
        return TRUE;
    }
    ShapeOutlineAndFill(path, path, nullptr);
    return TRUE;
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h)
{
    const QRect d = ArcRect(l, t, r, b);
    QPainterPath path;
    // w and h are the full axes of the corner ellipse, and Qt wants radii, hence the halves. A
    // mirrored mapping has a negative scale, so the absolute value is taken.
    path.addRoundedRect(QRectF(d), std::abs(w * ScaleX()) / 2.0, std::abs(h * ScaleY()) / 2.0);
    if (InPath()) {
        m_path->path.addPath(path);
        return TRUE;
    }
    ShapeOutlineAndFill(path, path, nullptr);
    return TRUE;
}

namespace {

// Start angle and sweep (degrees, counter-clockwise on screen) of an arc
// whose end points lie on radials through p3 and p4.
void ArcAngles(const QRectF& r, QPointF p3, QPointF p4, bool flipped, double* start, double* sweep)
{
    const QPointF c = r.center();
    // Device y grows downwards, so it is negated to give the counter-clockwise angles that Qt's
    // arcs use.
    auto angle = [&](QPointF p) { return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / M_PI; };
    double a = angle(p3), e = angle(p4);
    // Mirroring one axis reverses the direction of the arc on screen; exchanging the ends brings
    // back the intended part of the ellipse.
    if (flipped)
        std::swap(a, e);
    double s = e - a;
    // The sweep ends up above 0: from 90 to 0 degrees gives -90, then 270. Two equal angles give
    // 360, the whole ellipse.
    while (s <= 0)
        s += 360.0;
    *start = a;
    *sweep = s;
}

} // namespace

// The kinds are 0 for an open arc, 1 for a chord and 2 for a pie. The two radial points are
// logical and are mapped here, while d is already in device units.
static QPainterPath ArcPath(const CDC& dc, const QRect& d, int x3, int y3, int x4, int y4, int kind, double sx, double sy)
{
    POINT p3{x3, y3}, p4{x4, y4};
    dc.LPtoDP(&p3);
    dc.LPtoDP(&p4);
    double start = 0, sweep = 360;
    // The product is negative only when exactly one axis is mirrored; with both mirrored the
    // direction stays the same.
    ArcAngles(QRectF(d), QPointF(p3.x, p3.y), QPointF(p4.x, p4.y), sx * sy < 0, &start, &sweep);
    QPainterPath path;
    const QRectF rf(d);
    if (kind == 2) { // pie
        path.moveTo(rf.center());
        // arcTo joins the current point to the start of the arc, which draws the first radius;
        // closing the figure draws the second.
        path.arcTo(rf, start, sweep);
        path.closeSubpath();
    } else {
        // Without this move, arcTo would add a line from the path's initial position to the arc.
        path.arcMoveTo(rf, start);
        path.arcTo(rf, start, sweep);
        if (kind == 1) // chord
            path.closeSubpath();
    }
    return path;
}

BOOL CDC::Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    const QPainterPath path = ArcPath(*this, ArcRect(l, t, r, b), x3, y3, x4, y4, 0, ScaleX(), ScaleY());
    if (InPath()) {
        m_path->path.addPath(path);
        return TRUE;
    }
    // The empty fill path keeps an open arc unfilled whatever brush is selected.
    ShapeOutlineAndFill(QPainterPath(), path, nullptr);
    return TRUE;
}

BOOL CDC::Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    // Unlike Arc, the closed sector serves as fill path too, so the current brush paints it.
    const QPainterPath path = ArcPath(*this, ArcRect(l, t, r, b), x3, y3, x4, y4, 2, ScaleX(), ScaleY());
    if (InPath()) {
        m_path->path.addPath(path);
        return TRUE;
    }
    ShapeOutlineAndFill(path, path, nullptr);
    return TRUE;
}

BOOL CDC::Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    const QPainterPath path = ArcPath(*this, ArcRect(l, t, r, b), x3, y3, x4, y4, 1, ScaleX(), ScaleY());
    if (InPath()) {
        m_path->path.addPath(path);
        return TRUE;
    }
    ShapeOutlineAndFill(path, path, nullptr);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    const int counts[1] = {count};
    return PolyPolygon(points, counts, 1);
}

// The points of all polygons lie one after another, and counts divides them: with counts 4 and 3
// the second polygon starts at point 4. All polygons go into one path, so the fill rule decides
// where they overlap.
BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polyCount)
{
    if (!points || !counts || polyCount <= 0)
        return FALSE;
    QPainterPath path;
    path.setFillRule(m_state->polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    QPolygon single;
    int at = 0;
    for (int i = 0; i < polyCount; ++i) {
        // Stops at the first count that is too small. Outside a recording path nothing has been
        // drawn by then.
        if (counts[i] < 2)
            return FALSE;
        const QPolygon poly = DevicePolygon(*this, points + at, counts[i]);
        at += counts[i];
        if (InPath()) {
            AddToPath(poly, true);
            continue;
        }
        path.addPolygon(QPolygonF(poly));
        path.closeSubpath();
        single = poly;
    }
    if (InPath())
        return TRUE;
    // Only a lone polygon can take the exact pixel outline, since single holds just the last one.
    ShapeOutlineAndFill(path, path, polyCount == 1 ? &single : nullptr);
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c)
{
    const CPoint d = Map(x, y);
    // A pixel outside the clip is reported as -1, which is not a colour, and is left alone.
    if (!EffectiveClip().contains(QPoint(d.x, d.y)))
        return COLORREF(-1);
    if (QImage* img = DCPixels::Target(*this)) {
        // ForEach takes a device rectangle, so a scaled surface needs no special treatment here.
        DCPixels::ForEach(*img, QRegion(d.x, d.y, 1, 1), [&](QRgb& px, int, int) { px = ToRgb(c); });
        Dirty(QRect(d.x, d.y, 1, 1));
        return c & 0xFFFFFF;
    }
    DCPainter p(*this);
    if (p)
        p->fillRect(QRect(d.x, d.y, 1, 1), QColor(ToRgb(c)));
    return c & 0xFFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const CPoint d = Map(x, y);
    Ready();
    // Reading needs a surface and no active painter; otherwise the answer is -1, as it is for a
    // point outside the clip.
    if (m_painter || !m_surface || !EffectiveClip().contains(QPoint(d.x, d.y)))
        return COLORREF(-1);
    const double dpr = m_surface->devicePixelRatio();
    return ToColorRef(m_surface->pixel(DCPixels::PhysStart(d.x, dpr), DCPixels::PhysStart(d.y, dpr)));
}

// ---- fills ---------------------------------------------------------------------

void CDC::FillRect(const RECT* rc, CBrush* brush)
{
    if (!rc || !brush || !brush->m_hObject)
        return;
    FillRect(rc, static_cast<HBRUSH>(brush->m_hObject));
}

void CDC::FillRect(const RECT* rc, HBRUSH brush)
{
    if (!rc || !brush || brush->type != OBJ_BRUSH)
        return;
    // Shares ownership with the handle for the length of the fill, so the handle has to be owned
    // by a shared_ptr already.
    const auto handle = std::static_pointer_cast<BrushHandle>(brush->shared_from_this());
    BrushFill(QRegion(DeviceRect(rc->left, rc->top, rc->right, rc->bottom)), handle, PATCOPY);
}

void CDC::FillSolidRect(const RECT* rc, COLORREF c)
{
    if (!rc)
        return;
    // The background colour stays changed after the call, which later text, hatches and mono blits
    // will see.
    SetBkColor(c);
    auto brush = std::make_shared<BrushHandle>();
    brush->color = c & 0xFFFFFF;
    BrushFill(QRegion(DeviceRect(rc->left, rc->top, rc->right, rc->bottom)), brush, PATCOPY);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c)
{
    const RECT rc{x, y, x + cx, y + cy};
    FillSolidRect(&rc, c);
}

void CDC::FrameRect(const RECT* rc, CBrush* brush)
{
    if (!rc || !brush || !brush->m_hObject)
        return;
    const CRect r(rc);
    if (r.IsRectEmpty())
        return;
    // Four strips one logical unit thick. The corners belong to two strips, which does no harm
    // because FillRect copies and does not combine.
    const RECT edges[4] = {{r.left, r.top, r.right, r.top + 1},
                           {r.left, r.bottom - 1, r.right, r.bottom},
                           {r.left, r.top, r.left + 1, r.bottom},
                           {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& e : edges)
        FillRect(&e, brush);
}

void CDC::Draw3dRect(const RECT* rc, COLORREF topLeft, COLORREF bottomRight)
{
    if (rc)
        Draw3dRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    auto solid = [&](int l, int t, int w, int h, COLORREF c) {
        CRect r(l, t, l + w, t + h);
        // Lets the calls below give a negative extent, which draws on the inner side of an edge:
        // for x = 10 and cx = 20 the right edge covers 29 to 30.
        r.NormalizeRect();
        FillSolidRect(&r, c);
    };
    // The top and left edges stop one unit short and leave the far corners to the bottomRight
    // colour.
    solid(x, y, cx - 1, 1, topLeft);
    solid(x, y, 1, cy - 1, topLeft);
    solid(x + cx, y, -1, cy, bottomRight);
    solid(x, y + cy, cx, -1, bottomRight);
}

void CDC::InvertRect(const RECT* rc)
{
    if (rc)
        PatBlt(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

void CDC::DrawFocusRect(const RECT* rc)
{
    if (!rc)
        return;
    const QRect d = DeviceRect(rc->left, rc->top, rc->right, rc->bottom);
    if (d.width() < 1 || d.height() < 1)
        return;
    // A frame of every other pixel, inverted: drawing it twice erases it.
    QRegion frame(d);
    // Leaves a ring one device unit thick, whatever the mapping.
    frame -= QRegion(d.adjusted(1, 1, -1, -1));
    auto dots = std::make_shared<BrushHandle>();
    dots->style = BS_PATTERN;
    dots->pattern = QImage(8, 8, QImage::Format_RGB32);
    // White inverts a pixel under PATINVERT and black leaves it, which gives the checkerboard of
    // dots.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            dots->pattern.setPixel(x, y, (x + y) % 2 == 0 ? 0xFFFFFFFF : 0xFF000000);
    const POINT keep = m_state->brushOrg;
    // With the tile fixed to the device origin, a second call hits the same pixels even if the
    // brush origin was changed in between. The DC's own origin is put back afterwards.
    m_state->brushOrg = POINT{0, 0};
    BrushFill(frame, dots, PATINVERT);
    m_state->brushOrg = keep;
}

namespace {
QRegion ToDeviceRegion(const CDC& dc, const QRegion& logical)
{
    QRegion out;
    for (const QRect& r : logical) {
        // The region is mapped one rectangle at a time, with exclusive far edges as RECT wants
        // them. A mirrored mapping exchanges the edges, hence the normalising.
        RECT rc{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        dc.LPtoDP(&rc);
        CRect n(rc);
        n.NormalizeRect();
        out |= QRect(n.left, n.top, n.Width(), n.Height());
    }
    return out;
}
} // namespace

BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush)
{
    if (!rgn || !brush || !brush->m_hObject)
        return FALSE;
    BrushFill(ToDeviceRegion(*this, rgn->Region()), std::static_pointer_cast<BrushHandle>(brush->SharedHandle()), PATCOPY);
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int w, int h)
{
    if (!rgn || !brush || !brush->m_hObject)
        return FALSE;
    const QRegion r = ToDeviceRegion(*this, rgn->Region());
    // A point is inside if the points w to its left and right and h above and below it belong to
    // the region too. For a square from 0 to 9 and w = h = 1 this leaves 1 to 8, so the frame is
    // one unit thick. The shifts are in device units.
    QRegion inner = r;
    inner &= r.translated(w, 0);
    inner &= r.translated(-w, 0);
    inner &= r.translated(0, h);
    inner &= r.translated(0, -h);
    BrushFill(r - inner, std::static_pointer_cast<BrushHandle>(brush->SharedHandle()), PATCOPY);
    return TRUE;
}

BOOL CDC::InvertRgn(CRgn* rgn)
{
    if (!rgn)
        return FALSE;
    BrushFill(ToDeviceRegion(*this, rgn->Region()), m_state->brush, DSTINVERT);
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* rgn)
{
    if (!rgn)
        return FALSE;
    BrushFill(ToDeviceRegion(*this, rgn->Region()), m_state->brush, PATCOPY);
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop)
{
    const QRect d = DeviceRect(x, y, x + w, y + h);
    if (d.isEmpty())
        return TRUE;
    // Both results are constant colours, so they are filled as solid copies, independent of the
    // DC's brush.
    if (rop == BLACKNESS || rop == WHITENESS) {
        auto brush = std::make_shared<BrushHandle>();
        brush->color = rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255);
        BrushFill(QRegion(d), brush, PATCOPY);
        return TRUE;
    }
    // Operations such as DSTINVERT do not look at the brush, but BrushFill draws nothing with an
    // empty one. A brush made here lets them work whatever is selected.
    if (!RopUsesPattern(rop)) {
        auto black = std::make_shared<BrushHandle>();
        BrushFill(QRegion(d), black, rop);
        return TRUE;
    }
    BrushFill(QRegion(d), m_state->brush, rop);
    return TRUE;
}

// ---- paths ---------------------------------------------------------------------

BOOL CDC::BeginPath()
{
    // Starting a path throws away an earlier one, whether it was ended or not.
    m_path = std::make_unique<Path>();
    m_path->recording = true;
    return TRUE;
}

BOOL CDC::EndPath()
{
    if (!InPath())
        return FALSE;
    // The path is kept for the calls that fill, stroke or clip with it, and these accept it only
    // after this point.
    m_path->recording = false;
    return TRUE;
}

BOOL CDC::AbortPath()
{
    m_path.reset();
    return TRUE;
}

BOOL CDC::CloseFigure()
{
    if (!InPath())
        return FALSE;
    m_path->path.closeSubpath();
    // The next LineTo then starts a new figure from the current position.
    m_path->figureOpen = false;
    return TRUE;
}

QRegion CDC::PathRegion(const QPainterPath& path, int fillMode) const
{
    QRegion r;
    const Qt::FillRule rule = fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        const QRegion part = DevicePolygonRegion(poly, rule == Qt::WindingFill);
        // In odd-even mode a point covered by two figures drops out, so a square within a square
        // leaves a ring; in winding mode the figures are joined.
        r = rule == Qt::WindingFill ? r.united(part) : r.xored(part);
    }
    return r;
}

BOOL CDC::SelectClipPath(int mode)
{
    if (!m_path || m_path->recording)
        return FALSE;
    // The region is taken before the path is released. The path is used up even if the clip cannot
    // be applied.
    const QRegion r = PathRegion(m_path->path, m_state->polyFillMode);
    m_path.reset();
    return ApplyClip(r, mode) != RGN_ERROR;
}

BOOL CDC::FillPath()
{
    if (!m_path || m_path->recording)
        return FALSE;
    // Fills with the brush alone, without the DC's binary operation, and then uses up the path.
    BrushFill(PathRegion(m_path->path, m_state->polyFillMode), m_state->brush, PATCOPY);
    m_path.reset();
    return TRUE;
}

BOOL CDC::StrokePath()
{
    if (!m_path || m_path->recording)
        return FALSE;
    // Works on a copy, so the DC has already given up its path when the strokes are drawn.
    const QPainterPath path = m_path->path;
    m_path.reset();
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        m_styleStep = 0;
        // Passed as open, because a closed figure's polygon already ends at its starting point.
        StrokeDevicePolyline(poly.toPolygon(), false);
    }
    return TRUE;
}

BOOL CDC::StrokeAndFillPath()
{
    if (!m_path || m_path->recording)
        return FALSE;
    const QPainterPath path = m_path->path;
    // The fill comes first, so the strokes below lie on top of it.
    BrushFill(PathRegion(path, m_state->polyFillMode), m_state->brush, PATCOPY);
    m_path.reset();
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        m_styleStep = 0;
        StrokeDevicePolyline(poly.toPolygon(), false);
    }
    return TRUE;
}
