/*
 * Wraps QRegion in the handle model of the GDI classes. The Create functions turn their shape into
 * a QRegion and end in CreateFromRegion, which installs a new handle; CombineRgn and OffsetRgn
 * instead change the region inside an existing handle. Queries work on the copy that Region
 * returns, so an object without a handle mostly behaves as an empty region.
 */
#include "platform/gdi/Rgn.h"

#include "platform/gdi/GdiHandles_p.h"

#include <QPainterPath>
#include <QPolygon>

namespace {

QRect RectOf(int l, int t, int r, int b)
{
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // QRect's corner points are inclusive while right and bottom here are exclusive: 0 to 10
    // becomes 0 to 9, and l == r gives an empty rectangle.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

QPolygon PolygonOf(const POINT* pts, int count)
{
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << QPoint(pts[i].x, pts[i].y);
    return poly;
}

} // namespace

int CRgn::KindOf(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRegion CRgn::Region() const
{
    auto* h = static_cast<RgnHandle*>(m_hObject);
    return h ? h->region : QRegion();
}

BOOL CRgn::CreateFromRegion(const QRegion& region)
{
    auto h = std::make_shared<RgnHandle>();
    h->region = region;
    SetHandle(h);
    return TRUE;
}

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b)
{
    return CreateFromRegion(QRegion(RectOf(l, t, r, b)));
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rc)
{
    return rc && CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b)
{
    return CreateFromRegion(QRegion(RectOf(l, t, r, b), QRegion::Ellipse));
}

BOOL CRgn::CreateEllipticRgnIndirect(const RECT* rc)
{
    return rc && CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 2)
        return FALSE;
    return CreateFromRegion(QRegion(PolygonOf(points, count), fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const int* counts, int polyCount, int fillMode)
{
    if (!points || !counts || polyCount <= 0)
        return FALSE;
    QRegion r;
    int at = 0;
    for (int i = 0; i < polyCount; ++i) {
        if (counts[i] < 0)
            return FALSE;
        // Each polygon's points follow directly after those of the one before, so `at` advances by
        // each count: counts 4 and 3 read points 0 to 3, then 4 to 6.
        const QRegion part(PolygonOf(points + at, counts[i]), fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        // Under the alternate rule overlaps cancel, so a square inside a larger one cuts a hole;
        // winding merges them.
        r = fillMode == WINDING ? r.united(part) : r.xored(part);
        at += counts[i];
    }
    return CreateFromRegion(r);
}

BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int w, int h)
{
    QPainterPath path;
    const QRect rc = RectOf(l, t, r, b);
    // w and h are the full width and height of the corner ellipse, while Qt takes radii, hence the
    // halves.
    path.addRoundedRect(QRectF(rc.x(), rc.y(), rc.width(), rc.height()), w / 2.0, h / 2.0);
    return CreateFromRegion(QRegion(path.toFillPolygon().toPolygon()));
}

void CRgn::SetRectRgn(int l, int t, int r, int b)
{
    CreateRectRgn(l, t, r, b);
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    if (!a)
        return RGN_ERROR;
    const QRegion ra = a->Region();
    QRegion out;
    switch (mode) {
    case RGN_COPY: out = ra; break;
    case RGN_AND: if (!b) return RGN_ERROR; out = ra.intersected(b->Region()); break;
    case RGN_OR: if (!b) return RGN_ERROR; out = ra.united(b->Region()); break;
    case RGN_XOR: if (!b) return RGN_ERROR; out = ra.xored(b->Region()); break;
    case RGN_DIFF: if (!b) return RGN_ERROR; out = ra.subtracted(b->Region()); break;
    default: return RGN_ERROR;
    }
    // The result is complete before anything is stored, so this region may also be `a` or `b`. An
    // existing handle is kept, and whoever holds it sees the new shape.
    if (auto* h = static_cast<RgnHandle*>(m_hObject))
        h->region = out;
    else
        CreateFromRegion(out);
    return KindOf(out);
}

BOOL CRgn::EqualRgn(const CRgn* other) const
{
    return other && Region() == other->Region();
}

int CRgn::OffsetRgn(int dx, int dy)
{
    auto* h = static_cast<RgnHandle*>(m_hObject);
    if (!h)
        return RGN_ERROR;
    h->region.translate(dx, dy);
    return KindOf(h->region);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return Region().contains(QPoint(x, y));
}

BOOL CRgn::RectInRegion(const RECT* rc) const
{
    return rc && Region().intersects(RectOf(rc->left, rc->top, rc->right, rc->bottom));
}

int CRgn::GetRgnBox(RECT* rc) const
{
    // No handle is an error, unlike an existing but empty region, which gives a zero rectangle and
    // NULLREGION.
    if (!m_hObject)
        return RGN_ERROR;
    const QRegion r = Region();
    const QRect b = r.boundingRect();
    // Back to exclusive edges: pixels 0 to 9 report a right of 10.
    if (rc)
        *rc = r.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return KindOf(r);
}
