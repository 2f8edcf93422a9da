/*
 * Plays enhanced metafiles into a CDC and provides the handle functions that load, copy, query and
 * free them. The raw bytes stay the single source: Walk steps through them record by record, and
 * validation, the check for known record types and playback are each a callback on it. Playback
 * validates first, then draws a placeholder if a record type is unknown, and otherwise feeds each
 * record to a Player. The Player keeps its own copy of the picture's mapping and turns record
 * coordinates into the caller's rectangle, while pens, brushes, clipping and drawing go to the
 * CDC. Reads inside a record pass through Record, which checks bounds.
 */
#include "platform/gdi/EnhMetaFile.h"

#include "platform/core/String.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DeviceCoords.h"
#include "platform/gdi/Dib.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QTransform>
#include <cmath>
#include <cstring>
#include <unordered_map>

// Holds the complete file image, header record included. SetEnhMetaFileBits makes one only after
// Validate has passed, and CopyEnhMetaFile duplicates an existing one, so the bytes behind a
// handle from either have a sound record layout. The holder of the handle owns it and ends it with
// DeleteEnhMetaFile.
struct EnhMetaFileHandle {
    QByteArray bytes;
};

namespace {

// Header refuses bytes whose dSignature differs from this value.
constexpr DWORD kSignature = 0x464D4520;

// Record layouts: offsets in bytes from the start of a record.
constexpr qsizetype kRecordType = 0; // DWORD
constexpr qsizetype kRecordSize = 4; // DWORD, whole record, a multiple of 4
constexpr qsizetype kRecordHeadBytes = 8;
// One value, point or rectangle right after the head (mode, colour, extent,
// origin, handle; x, y; left, top, right, bottom), and a colour after a point.
constexpr qsizetype kArg = 8;
constexpr qsizetype kArgX = 8;
constexpr qsizetype kArgY = 12;
constexpr qsizetype kArgRight = 16;
constexpr qsizetype kArgBottom = 20;
constexpr qsizetype kPixelColour = 16;
// Object records: the handle slot first.
constexpr qsizetype kObjectHandle = 8;
// Scaling of an extent: x numerator, denominator, y numerator, denominator.
constexpr qsizetype kScaleXNum = 8, kScaleXDenom = 12, kScaleYNum = 16, kScaleYDenom = 20;
// World transform: six floats (m11 m12 m21 m22 dx dy), then the way to apply them.
constexpr qsizetype kTransform = 8;
constexpr qsizetype kTransformMode = 32;
// Polylines and the like: bounds (16), count, points (8 bytes, or 4 in the 16-bit forms).
constexpr qsizetype kPolyCount = 24;
constexpr qsizetype kPolyPoints = 28;
// Several polylines: bounds, figure count, point count, one count per figure, points.
constexpr qsizetype kPolyPolyFigures = 24;
constexpr qsizetype kPolyPolyTotal = 28;
// The points come straight after the counts, so their offset depends on the number of figures:
// with 3 figures they start at 32 + 3 * 4 = 44.
constexpr qsizetype kPolyPolyCounts = 32;
constexpr qsizetype kPointBytes = 8;
constexpr qsizetype kShortPointBytes = 4;
constexpr qsizetype kCountBytes = 4;
// Rounded corners after the rectangle; arc ends after the rectangle.
constexpr qsizetype kCornerWidth = 24, kCornerHeight = 28;
constexpr qsizetype kArcStartX = 24, kArcStartY = 28, kArcEndX = 32, kArcEndY = 36;
// Pens: style, width, colour from the style on (EMR_CREATEPEN: style at 12;
// EMR_EXTCREATEPEN: bitmap fields first, style at 28).
constexpr qsizetype kPenStyle = 12;
constexpr qsizetype kExtPenStyle = 28;
// Added to the style offset, so one function reads both pen records: a plain pen has its width at
// 12 + 4 = 16 and its colour at 12 + 12 = 24, an extended pen at 32 and 40.
constexpr qsizetype kPenWidthAfterStyle = 4;
constexpr qsizetype kPenColourAfterStyle = 12;
// EMR_CREATEBRUSHINDIRECT: style, colour, hatch.
constexpr qsizetype kBrushStyle = 12, kBrushColour = 16, kBrushHatch = 20;
// Pattern brushes: where the DIB's header and bits lie in the record.
constexpr qsizetype kPatternInfoOffset = 16, kPatternInfoBytes = 20, kPatternBitsOffset = 24, kPatternBitsBytes = 28;
// EMR_EXTCREATEFONTINDIRECTW: a wide LOGFONT from 12.
constexpr qsizetype kFontHeight = 12, kFontWidth = 16, kFontEscapement = 20, kFontOrientation = 24, kFontWeight = 28;
constexpr qsizetype kFontItalic = 32, kFontUnderline = 33, kFontStrikeOut = 34, kFontCharSet = 35;
constexpr qsizetype kFontPitchAndFamily = 39, kFontFace = 40;
constexpr qsizetype kWideCharBytes = 2;
// EMR_BITBLT and EMR_STRETCHBLT.
constexpr qsizetype kBltXDest = 24, kBltYDest = 28, kBltCxDest = 32, kBltCyDest = 36, kBltRop = 40;
constexpr qsizetype kBltXSrc = 44, kBltYSrc = 48;
constexpr qsizetype kBltInfoOffset = 84, kBltInfoBytes = 88, kBltBitsOffset = 92, kBltBitsBytes = 96;
constexpr qsizetype kBltCxSrc = 100, kBltCySrc = 104; // EMR_STRETCHBLT only
// EMR_STRETCHDIBITS.
constexpr qsizetype kDibXDest = 24, kDibYDest = 28, kDibXSrc = 32, kDibYSrc = 36, kDibCxSrc = 40, kDibCySrc = 44;
constexpr qsizetype kDibInfoOffset = 48, kDibInfoBytes = 52, kDibBitsOffset = 56, kDibBitsBytes = 60;
constexpr qsizetype kDibRop = 68, kDibCxDest = 72, kDibCyDest = 76;
// EMR_EXTTEXTOUTA/W: reference point, count, string offset, options, rectangle, advances offset.
constexpr qsizetype kTextX = 36, kTextY = 40, kTextCount = 44, kTextString = 48, kTextOptions = 52;
constexpr qsizetype kTextRect = 56, kTextAdvances = 72;
constexpr qsizetype kAdvanceBytes = 4;
// EMR_EXTSELECTCLIPRGN: region bytes, mode, then a region: a 32-byte
// header (rectangle count at 8) and rectangles of 16 bytes.
constexpr qsizetype kClipBytes = 8, kClipMode = 12, kClipRegion = 16;
constexpr qsizetype kRegionCount = 8, kRegionHeadBytes = 32, kRegionRectBytes = 16;
constexpr qsizetype kRectLeft = 0, kRectTop = 4, kRectRight = 8, kRectBottom = 12;

// Record coordinates become device ones rounded as the C library rounds;
// a picture may hold any value, and far-off ones stop at the device limit.
int ToDevice(double v)
{
    return gdi_detail::RoundAwayToDevice(v);
}

// Record types.
enum : DWORD {
    EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_SETBRUSHORGEX = 13,
    EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPPERFLAGS = 16, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22,
    EMR_SETCOLORADJUSTMENT = 23, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_MOVETOEX = 27,
    EMR_SETMETARGN = 28, EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32, EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45,
    EMR_CHORD = 46, EMR_PIE = 47, EMR_SELECTPALETTE = 48, EMR_CREATEPALETTE = 49, EMR_SETPALETTEENTRIES = 50,
    EMR_RESIZEPALETTE = 51, EMR_REALIZEPALETTE = 52, EMR_LINETO = 54, EMR_SETARCDIRECTION = 57,
    EMR_SETMITERLIMIT = 58, EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63, EMR_STROKEPATH = 64, EMR_FLATTENPATH = 65, EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68, EMR_GDICOMMENT = 70, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77,
    EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91, EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_EXTCREATEPEN = 95, EMR_SETICMMODE = 98, EMR_SETLAYOUT = 115,
    EMR_SETLINKEDUFIS = 119, EMR_SETTEXTJUSTIFICATION = 120,
};

// Records that change nothing this player draws.
bool Ignored(DWORD t)
{
    // Playable accepts these types and Player::Play lets them fall into its default case. A type
    // given a case there belongs in Drawn instead; one in neither list turns the whole picture
    // into a placeholder.
    switch (t) {
    case EMR_HEADER: case EMR_EOF: case EMR_SETMAPPERFLAGS: case EMR_SETCOLORADJUSTMENT: case EMR_SETMETARGN:
    case EMR_SELECTPALETTE: case EMR_CREATEPALETTE: case EMR_SETPALETTEENTRIES: case EMR_RESIZEPALETTE:
    case EMR_REALIZEPALETTE: case EMR_SETARCDIRECTION: case EMR_SETMITERLIMIT: case EMR_FLATTENPATH:
    case EMR_GDICOMMENT: case EMR_SETICMMODE: case EMR_SETLAYOUT: case EMR_SETLINKEDUFIS:
    case EMR_SETTEXTJUSTIFICATION: case EMR_SETSTRETCHBLTMODE:
        return true;
    default:
        return false;
    }
}

// Types that Player::Play acts on, written as ranges. Two types inside the ranges, EMR_EOF and
// EMR_SETSTRETCHBLTMODE, have no case there and are also listed in Ignored. When a case is added
// to Play, its type must be covered here too, or pictures that use it are never played.
bool Drawn(DWORD t)
{
    return (t >= EMR_POLYBEZIER && t <= EMR_SETPIXELV) || (t >= EMR_SETMAPMODE && t <= EMR_SETTEXTALIGN) ||
           t == EMR_SETTEXTCOLOR || t == EMR_SETBKCOLOR || (t >= EMR_MOVETOEX && t <= EMR_DELETEOBJECT && t != EMR_SETMETARGN) ||
           (t >= EMR_ELLIPSE && t <= EMR_PIE) || t == EMR_LINETO || (t >= EMR_BEGINPATH && t <= EMR_STROKEPATH) ||
           t == EMR_SELECTCLIPPATH || t == EMR_ABORTPATH || t == EMR_EXTSELECTCLIPRGN || t == EMR_BITBLT ||
           t == EMR_STRETCHBLT || (t >= EMR_STRETCHDIBITS && t <= EMR_POLYPOLYGON16) || t == EMR_CREATEMONOBRUSH ||
           t == EMR_CREATEDIBPATTERNBRUSHPT || t == EMR_EXTCREATEPEN;
}

// Bounds-checked reads inside one record.
class Record {
public:
    // Borrows the bytes without copying them, so a Record must not outlive the buffer that Walk
    // reads from.
    Record(const BYTE* p, qsizetype n) : m_p(p), m_n(n) {}
    // Copies the value out with memcpy because a field may lie at an unaligned address. A read
    // that does not fit gives a zero value and clears m_ok, so a caller may read several fields
    // first and test Ok once afterwards.
    template <class T>
    T Get(qsizetype off) const
    {
        T v{};
        if (off < 0 || off + qsizetype(sizeof(T)) > m_n) {
            m_ok = false;
            return v;
        }
        std::memcpy(&v, m_p + off, sizeof(T));
        return v;
    }
    LONG L(qsizetype off) const { return Get<LONG>(off); }
    DWORD D(qsizetype off) const { return Get<DWORD>(off); }
    // A span of `bytes` at `off`, or null when it does not fit.
    const BYTE* Span(qsizetype off, qsizetype bytes) const
    {
        // An empty span that lies within the record still gives a non-null pointer, so null means
        // only that the span did not fit.
        if (off < 0 || bytes < 0 || off + bytes > m_n) {
            m_ok = false;
            return nullptr;
        }
        return m_p + off;
    }
    // Stays false after the first failed read, whichever later reads succeed.
    bool Ok() const { return m_ok; }
    qsizetype Size() const { return m_n; }

private:
    const BYTE* m_p;
    qsizetype m_n;
    // Mutable because the reads are const and still have to note a failure.
    mutable bool m_ok = true;
};

// The six floats of a world transform record.
QTransform Transform(const Record& r)
{
    const auto m = [&r](int k) { return r.Get<float>(kTransform + k * qsizetype(sizeof(float))); };
    // QTransform takes the six values in the order in which the record stores them, and both treat
    // a point as a row vector, so nothing is transposed.
    return QTransform(m(0), m(1), m(2), m(3), m(4), m(5));
}

// The picture's own coordinate state: world transform, then window to viewport. It is kept here
// and not set on the CDC, whose own mapping still belongs to the caller. The defaults map one unit
// to one reference pixel.
struct Mapping {
    int mode = MM_TEXT;
    QPointF windowOrg{0, 0};
    QSizeF windowExt{1, 1};
    QPointF viewportOrg{0, 0};
    QSizeF viewportExt{1, 1};
    QTransform world;
};

// State for playing one picture. Records must arrive in file order, since each one may depend on
// the mapping, objects, current point and clip left by those before it.
class Player {
public:
    Player(CDC& dc, const ENHMETAHEADER& h, const RECT& rc);
    void Play(DWORD type, const Record& r);

private:
    QPointF ToTargetF(double x, double y) const;
    CPoint ToTarget(double x, double y) const;
    CPoint ToTarget(const POINT& p) const { return ToTarget(p.x, p.y); }
    CRect ToTarget(const RECT& r) const;
    // Length in target units of one record unit along x or y, used for sizes that have no
    // position, such as pen widths, font heights and text advances.
    double Scale(bool x) const;
    QPointF DeviceToTarget(double x, double y) const;
    std::vector<POINT> Points(const Record& r, bool shortPoints, qsizetype pointsAt, qsizetype count) const;
    void Poly(DWORD type, const Record& r, bool shortPoints);
    void PolyPoly(DWORD type, const Record& r, bool shortPoints);
    void SetMapMode(int mode);
    void Blit(DWORD type, const Record& r);
    void Text(DWORD type, const Record& r);
    void Font(const Record& r);
    void Pen(const Record& r, qsizetype styleAt);
    void PatternBrush(const Record& r, bool mono);
    void ClipRegion(const Record& r);
    std::vector<POINT> Flatten(const std::vector<POINT>& bezier, bool startAtCurrent) const;

    CDC& m_dc;
    Mapping m_map;
    // Grows and shrinks together with the CDC's own save stack: each EMR_SAVEDC pushes on both and
    // each restore pops both.
    std::vector<Mapping> m_saved;
    QRectF m_frame; // reference device pixels
    // The caller's rectangle in the logical units of m_dc; m_frame is stretched onto it.
    QRectF m_target;
    // Reference pixels per inch on each axis, needed by the map modes that have a physical unit.
    QSizeF m_dpi;
    QPointF m_current; // record units
    // Objects the picture created, owned here and keyed by the slot number in their record.
    // Creating into a used slot replaces the object that was there.
    std::unordered_map<DWORD, std::unique_ptr<CGdiObject>> m_objects;
    // The clip in force before the first record, kept so that a record resetting the clip returns
    // to the caller's region and does not remove it. Valid only when m_hadClip is true.
    CRgn m_startClip;
    bool m_hadClip = false;
};

// Works out the source frame in reference pixels and the resolution of the reference device from
// the header, then notes the caller's clip before any record can change it.
Player::Player(CDC& dc, const ENHMETAHEADER& h, const RECT& rc) : m_dc(dc)
{
    // Sizes of zero or less become 1, because the lines below divide by the millimetres.
    const double mmX = h.szlMillimeters.cx > 0 ? h.szlMillimeters.cx : 1;
    const double mmY = h.szlMillimeters.cy > 0 ? h.szlMillimeters.cy : 1;
    const double pxX = h.szlDevice.cx > 0 ? h.szlDevice.cx : 1;
    const double pxY = h.szlDevice.cy > 0 ? h.szlDevice.cy : 1;
    // A device 1920 pixels and 508 mm wide gives 1920 * 25.4 / 508 = 96 dots per inch. On that
    // device a frame from 0 to 5079 (in 0.01 mm) is 5080 * 1920 / 50800 = 192 pixels wide.
    m_dpi = QSizeF(pxX * 25.4 / mmX, pxY * 25.4 / mmY);
    // The frame is in 0.01 mm and inclusive; bounds are the fallback.
    QRectF frame(QPointF(h.rclFrame.left * pxX / (mmX * 100), h.rclFrame.top * pxY / (mmY * 100)),
                 QPointF((h.rclFrame.right + 1.0) * pxX / (mmX * 100), (h.rclFrame.bottom + 1.0) * pxY / (mmY * 100)));
    // An empty or reversed frame cannot be scaled from, and a device without a width in
    // millimetres gives no usable one. The bounds are already in device pixels and inclusive,
    // hence the added 1.
    if (frame.width() <= 0 || frame.height() <= 0 || h.szlMillimeters.cx <= 0)
        frame = QRectF(QPointF(h.rclBounds.left, h.rclBounds.top),
                       QPointF(h.rclBounds.right + 1.0, h.rclBounds.bottom + 1.0));
    m_frame = frame;
    m_target = QRectF(QPointF(rc.left, rc.top), QPointF(rc.right, rc.bottom));
    // GetClipRgn returns 1 only when a clip region is set.
    m_hadClip = dc.GetClipRgn(&m_startClip) == 1;
}

// The last step of the mapping: takes the position as a fraction of the frame and applies it to
// the target. With a frame from 0 to 192 and a target from 100 to 148, x = 96 is halfway and lands
// on 124. An axis without extent maps to the target's left or top edge and avoids a division by
// zero.
QPointF Player::DeviceToTarget(double x, double y) const
{
    const double fx = m_frame.width() != 0 ? (x - m_frame.left()) / m_frame.width() : 0;
    const double fy = m_frame.height() != 0 ? (y - m_frame.top()) / m_frame.height() : 0;
    return QPointF(m_target.left() + fx * m_target.width(), m_target.top() + fy * m_target.height());
}

// The full path of a record coordinate: world transform, window to viewport, then frame to target.
// The division by the window extent is why the records that set or scale extents are dropped when
// they hold a zero.
QPointF Player::ToTargetF(double x, double y) const
{
    const QPointF w = m_map.world.map(QPointF(x, y));
    const double dx = (w.x() - m_map.windowOrg.x()) * m_map.viewportExt.width() / m_map.windowExt.width() + m_map.viewportOrg.x();
    const double dy = (w.y() - m_map.windowOrg.y()) * m_map.viewportExt.height() / m_map.windowExt.height() + m_map.viewportOrg.y();
    return DeviceToTarget(dx, dy);
}

CPoint Player::ToTarget(double x, double y) const
{
    const QPointF p = ToTargetF(x, y);
    return CPoint(ToDevice(p.x()), ToDevice(p.y()));
}

// Maps two opposite corners. A negative extent, as in the metric modes, swaps top and bottom, so
// the result is put back in order for the drawing calls.
CRect Player::ToTarget(const RECT& r) const
{
    const CPoint a = ToTarget(r.left, r.top), b = ToTarget(r.right, r.bottom);
    CRect out(a.x, a.y, b.x, b.y);
    out.NormalizeRect();
    return out;
}

// Maps the origin and a unit step and measures the distance between them, so the offsets cancel
// and a rotated or mirrored mapping still gives a length that is not negative.
double Player::Scale(bool x) const
{
    const QPointF o = ToTargetF(0, 0), p = x ? ToTargetF(1, 0) : ToTargetF(0, 1);
    return std::hypot(p.x() - o.x(), p.y() - o.y());
}

void Player::SetMapMode(int mode)
{
    // Sets one inch of units against one inch of reference pixels. In MM_LOENGLISH at 96 dots per
    // inch, 100 units become 96 pixels. The viewport height is negative because y grows upwards in
    // these modes.
    auto fixed = [&](double unitsPerInch) {
        m_map.windowExt = QSizeF(unitsPerInch, unitsPerInch);
        m_map.viewportExt = QSizeF(m_dpi.width(), -m_dpi.height());
    };
    m_map.mode = mode;
    switch (mode) {
    case MM_TEXT: m_map.windowExt = m_map.viewportExt = QSizeF(1, 1); break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    // The modes with free extents start from the extents already in force until a record sets new
    // ones.
    default: break;
    }
}

// Returns count points in record units, or none when the count does not fit the record. The span
// is checked before the reserve, so a false count cannot ask for a huge allocation.
std::vector<POINT> Player::Points(const Record& r, bool shortPoints, qsizetype at, qsizetype count) const
{
    std::vector<POINT> pts;
    const qsizetype each = shortPoints ? kShortPointBytes : kPointBytes;
    if (count < 0 || !r.Span(at, count * each))
        return pts;
    pts.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype off = at + i * each;
        if (shortPoints)
            pts.push_back(POINT{r.Get<SHORT>(off), r.Get<SHORT>(off + kShortPointBytes / 2)});
        else
            pts.push_back(POINT{r.L(off), r.L(off + kPointBytes / 2)});
    }
    return pts;
}

// Turns Bézier segments into line points, still in record units, so that the caller maps them like
// any other points. With startAtCurrent the first curve leaves from m_current and all points are
// used in threes; otherwise the first point is the start.
std::vector<POINT> Player::Flatten(const std::vector<POINT>& bezier, bool startAtCurrent) const
{
    QPainterPath path;
    size_t i = 0;
    if (startAtCurrent) {
        path.moveTo(m_current);
    } else if (!bezier.empty()) {
        path.moveTo(bezier[0].x, bezier[0].y);
        i = 1;
    }
    // Takes whole groups of three only. Seven points without a current point give a start and two
    // curves; an eighth point would be left out.
    for (; i + 2 < bezier.size(); i += 3)
        path.cubicTo(bezier[i].x, bezier[i].y, bezier[i + 1].x, bezier[i + 1].y, bezier[i + 2].x, bezier[i + 2].y);
    std::vector<POINT> out;
    for (const QPolygonF& poly : path.toSubpathPolygons())
        for (const QPointF& p : poly)
            out.push_back(POINT{ToDevice(p.x()), ToDevice(p.y())});
    return out;
}

// Plays the records that hold a single run of points. Points are read, completed or flattened in
// record units, mapped to the target, then drawn as a polygon, a polyline or a continuation of the
// current position.
void Player::Poly(DWORD type, const Record& r, bool shortPoints)
{
    const qsizetype count = r.D(kPolyCount);
    std::vector<POINT> pts = Points(r, shortPoints, kPolyPoints, count);
    if (pts.empty() || !r.Ok())
        return;
    const bool bezier = type == EMR_POLYBEZIER || type == EMR_POLYBEZIERTO || type == EMR_POLYBEZIER16 ||
                        type == EMR_POLYBEZIERTO16;
    const bool to = type == EMR_POLYBEZIERTO || type == EMR_POLYLINETO || type == EMR_POLYBEZIERTO16 ||
                    type == EMR_POLYLINETO16;
    // After this step both kinds of continuing record have the current point at the front of pts,
    // because Flatten starts there and the other branch inserts it. The drawing code below relies
    // on that.
    if (bezier)
        pts = Flatten(pts, to);
    else if (to)
        pts.insert(pts.begin(), POINT{ToDevice(m_current.x()), ToDevice(m_current.y())});
    // Points too few for one curve make none.
    if (pts.empty())
        return;
    std::vector<POINT> target;
    target.reserve(pts.size());
    for (const POINT& p : pts)
        target.push_back(ToTarget(p));
    const bool polygon = type == EMR_POLYGON || type == EMR_POLYGON16;
    if (polygon)
        m_dc.Polygon(target.data(), int(target.size()));
    else if (to) {
        // The first point is the current position, so it is moved to and not passed again. Moving
        // there also places the CDC under the present mapping, which may have changed since the
        // last point was drawn.
        m_dc.MoveTo(target.front());
        m_dc.PolylineTo(target.data() + 1, int(target.size()) - 1);
    } else
        m_dc.Polyline(target.data(), int(target.size()));
    // Stored in record units and not from target, so that a later mapping change applies to it.
    if (to && !pts.empty())
        m_current = QPointF(pts.back().x, pts.back().y);
}

void Player::PolyPoly(DWORD type, const Record& r, bool shortPoints)
{
    const qsizetype polys = r.D(kPolyPolyFigures);
    const qsizetype total = r.D(kPolyPolyTotal);
    // Bounds the figure count by the record size before the loop and the multiplication use it.
    if (polys <= 0 || polys > r.Size() / kCountBytes || !r.Span(kPolyPolyCounts, polys * kCountBytes))
        return;
    std::vector<int> counts;
    qsizetype sum = 0;
    for (qsizetype i = 0; i < polys; ++i) {
        const DWORD count = r.D(kPolyPolyCounts + i * kCountBytes);
        // Each figure lies within the points: no count may step outside.
        if (count > DWORD(total))
            return;
        counts.push_back(int(count));
        sum += counts.back();
    }
    // The counts have to add up to the stored total exactly. The drawing calls walk the points by
    // these counts, so a larger sum would read past the end of target.
    if (sum != total)
        return;
    const std::vector<POINT> pts = Points(r, shortPoints, kPolyPolyCounts + polys * kCountBytes, total);
    if (qsizetype(pts.size()) != total)
        return;
    std::vector<POINT> target;
    for (const POINT& p : pts)
        target.push_back(ToTarget(p));
    const bool polygon = type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16;
    if (polygon) {
        m_dc.PolyPolygon(target.data(), counts.data(), int(polys));
        return;
    }
    // Each figure begins where the one before ended: counts of 3 and 4 draw from index 0 and then
    // from index 3.
    int at = 0;
    for (int c : counts) {
        m_dc.Polyline(target.data() + at, c);
        at += c;
    }
}

void Player::Font(const Record& r)
{
    LOGFONTA lf;
    // Scale is never negative, so the sign of the height survives; GDI uses it to tell character
    // height from cell height. Angles and weight are not lengths and stay as stored.
    lf.lfHeight = ToDevice(r.L(kFontHeight) * Scale(false));
    lf.lfWidth = ToDevice(r.L(kFontWidth) * Scale(true));
    lf.lfEscapement = r.L(kFontEscapement);
    lf.lfOrientation = r.L(kFontOrientation);
    lf.lfWeight = r.L(kFontWeight);
    lf.lfItalic = r.Get<BYTE>(kFontItalic);
    lf.lfUnderline = r.Get<BYTE>(kFontUnderline);
    lf.lfStrikeOut = r.Get<BYTE>(kFontStrikeOut);
    lf.lfCharSet = r.Get<BYTE>(kFontCharSet);
    lf.lfPitchAndFamily = r.Get<BYTE>(kFontPitchAndFamily);
    std::u16string face;
    // Stops at the first zero or after LF_FACESIZE characters. A record that ends within the name
    // also stops the loop, since a read past its end gives zero.
    for (int i = 0; i < LF_FACESIZE; ++i) {
        const char16_t c = r.Get<char16_t>(kFontFace + kWideCharBytes * i);
        if (!c)
            break;
        face += c;
    }
    SetLogFontFaceName(lf, CString::FromUtf16(face));
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    m_objects[r.D(kObjectHandle)] = std::move(font);
}

// Both pen records hold style, width and colour in that order from styleAt
// (the colour four bytes past the width: a width's y or a brush style between).
void Player::Pen(const Record& r, qsizetype styleAt)
{
    auto pen = std::make_unique<CPen>();
    // Widths of 0 and 1 pass unscaled, so thin lines stay thin at any size. Wider pens are scaled
    // but kept at 1 or more: a width of 10 at a scale of 0.04 gives 0.4, which rounds to 0 and is
    // raised to 1.
    const LONG w = r.L(styleAt + kPenWidthAfterStyle);
    pen->CreatePen(int(r.D(styleAt) & PS_STYLE_MASK), w <= 1 ? w : std::max(1, ToDevice(w * Scale(true))),
                   r.D(styleAt + kPenColourAfterStyle));
    m_objects[r.D(kObjectHandle)] = std::move(pen);
}

// Builds a brush from the DIB inside the record. If the DIB does not fit the record or does not
// decode, the slot is left as it was, and selecting an empty slot later changes nothing.
void Player::PatternBrush(const Record& r, bool mono)
{
    const DWORD offBmi = r.D(kPatternInfoOffset), cbBmi = r.D(kPatternInfoBytes), offBits = r.D(kPatternBitsOffset),
                cbBits = r.D(kPatternBitsBytes);
    const BYTE* bmi = r.Span(offBmi, cbBmi);
    const BYTE* bits = r.Span(offBits, cbBits);
    if (!bmi || !bits)
        return;
    const QImage img = CDib::Decode(bmi, cbBmi, bits, cbBits);
    if (img.isNull())
        return;
    CBitmap bmp;
    // Creates a bitmap of 1 bit per pixel first and then gives it the decoded image, whereas the
    // other branch takes everything from the image.
    if (mono) {
        bmp.CreateBitmap(img.width(), img.height(), 1, 1, nullptr);
        *bmp.Image() = img;
    } else {
        bmp.CreateFromImage(img);
    }
    auto brush = std::make_unique<CBrush>();
    brush->CreatePatternBrush(&bmp);
    m_objects[r.D(kObjectHandle)] = std::move(brush);
}

// Plays the three bitmap records. Their fields lie at different offsets, so they are first read
// into common variables; from there on only the fill without a source and the row order differ.
void Player::Blit(DWORD type, const Record& r)
{
    const bool dib = type == EMR_STRETCHDIBITS;
    // Both layouts keep the destination origin at the same place, so it can be read before the
    // branch.
    static_assert(kBltXDest == kDibXDest && kBltYDest == kDibYDest);
    LONG xDest = r.L(kBltXDest), yDest = r.L(kBltYDest), cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc;
    DWORD rop, offBmi, cbBmi, offBits, cbBits;
    if (dib) {
        xSrc = r.L(kDibXSrc); ySrc = r.L(kDibYSrc); cxSrc = r.L(kDibCxSrc); cySrc = r.L(kDibCySrc);
        offBmi = r.D(kDibInfoOffset); cbBmi = r.D(kDibInfoBytes); offBits = r.D(kDibBitsOffset); cbBits = r.D(kDibBitsBytes);
        rop = r.D(kDibRop); cxDest = r.L(kDibCxDest); cyDest = r.L(kDibCyDest);
    } else {
        cxDest = r.L(kBltCxDest); cyDest = r.L(kBltCyDest); rop = r.D(kBltRop); xSrc = r.L(kBltXSrc); ySrc = r.L(kBltYSrc);
        offBmi = r.D(kBltInfoOffset); cbBmi = r.D(kBltInfoBytes); offBits = r.D(kBltBitsOffset); cbBits = r.D(kBltBitsBytes);
        // EMR_BITBLT stores no source size, as it copies one to one in its own units. Offsets 100
        // and 104 must not be read for it, because its record may end there and the failed read
        // would reject it.
        cxSrc = type == EMR_STRETCHBLT ? r.L(kBltCxSrc) : cxDest;
        cySrc = type == EMR_STRETCHBLT ? r.L(kBltCySrc) : cyDest;
    }
    if (!r.Ok())
        return;
    // Maps both corners and subtracts, so two blits that share an edge in the picture share it in
    // the target too, whatever the rounding. The sums are made in double because the LONG values
    // could overflow.
    const CPoint a = ToTarget(xDest, yDest), b = ToTarget(double(xDest) + cxDest, double(yDest) + cyDest);
    // Without a bitmap the record is a plain raster operation with the brush, for example a filled
    // background.
    if (!dib && cbBmi == 0) {
        m_dc.PatBlt(a.x, a.y, b.x - a.x, b.y - a.y, rop);
        return;
    }
    const BYTE* bmi = r.Span(offBmi, cbBmi);
    const BYTE* bits = r.Span(offBits, cbBits);
    if (!bmi || !bits)
        return;
    const QImage img = CDib::Decode(bmi, cbBmi, bits, cbBits);
    if (img.isNull())
        return;
    // The sign of biHeight is needed for the row order. For a bottom-up DIB of 100 rows with ySrc
    // = 10 and cySrc = 20, the wanted rows start at 100 - 10 - 20 = 70 from the top.
    BITMAPINFOHEADER h;
    std::memcpy(&h, bmi, sizeof h);
    // StretchDIBits counts source rows from the bottom of a bottom-up DIB.
    const int top = dib && h.biHeight > 0 ? gdi_detail::SaturatedInt(int64_t(img.height()) - ySrc - cySrc) : ySrc;
    CDC mem;
    mem.CreateCompatibleDC(&m_dc);
    CBitmap bmp;
    bmp.CreateFromImage(img);
    mem.SelectObject(&bmp);
    m_dc.StretchBlt(a.x, a.y, b.x - a.x, b.y - a.y, &mem, xSrc, top, cxSrc, cySrc, rop);
}

// Converts the string piece by piece and builds a list of advances beside it, then draws both at
// the mapped reference point.
void Player::Text(DWORD type, const Record& r)
{
    const LONG x = r.L(kTextX), y = r.L(kTextY);
    const qsizetype n = r.D(kTextCount);
    const DWORD offString = r.D(kTextString), options = r.D(kTextOptions), offDx = r.D(kTextAdvances);
    const RECT rcl{r.L(kTextRect + kRectLeft), r.L(kTextRect + kRectTop), r.L(kTextRect + kRectRight),
                   r.L(kTextRect + kRectBottom)};
    const bool wide = type == EMR_EXTTEXTOUTW;
    // Each character takes at least one byte, so a count above the record size cannot be true.
    if (!r.Ok() || n < 0 || n > r.Size())
        return;
    const BYTE* chars = r.Span(offString, n * (wide ? kWideCharBytes : 1));
    if (n > 0 && !chars)
        return;
    // An offset of zero means that no advances are stored. Advances that do not fit the record are
    // dropped as well, and the text is then drawn with the font's own spacing.
    const BYTE* dxs = offDx ? r.Span(offDx, n * kAdvanceBytes) : nullptr;
    std::string text;
    std::vector<int> dx;
    const double sx = Scale(true);
    for (qsizetype i = 0; i < n; ++i) {
        std::string piece;
        if (wide) {
            char16_t c;
            std::memcpy(&c, chars + kWideCharBytes * i, kWideCharBytes);
            piece = CString::FromUtf16(std::u16string_view(&c, 1)).str();
        } else {
            piece.assign(1, char(chars[i]));
        }
        LONG adv = 0;
        if (dxs)
            std::memcpy(&adv, dxs + kAdvanceBytes * i, kAdvanceBytes);
        text += piece;
        // ExtTextOut gets one advance per byte of text. The first byte of a character carries the
        // scaled advance and the others 0, so a character that becomes two bytes adds the pair
        // adv, 0 and the total width is kept.
        for (size_t k = 0; k < piece.size(); ++k)
            dx.push_back(k == 0 ? ToDevice(adv * sx) : 0);
    }
    const CPoint p = ToTarget(x, y);
    const CRect rc = ToTarget(rcl);
    // The rectangle is handed over only when an option that uses it is set.
    m_dc.ExtTextOut(p.x, p.y, options & (ETO_CLIPPED | ETO_OPAQUE), (options & (ETO_CLIPPED | ETO_OPAQUE)) ? &rc : nullptr,
                    text.data(), UINT(text.size()), dxs ? dx.data() : nullptr);
}

// Builds a region from the record's rectangles and combines it with the CDC's clip in the given
// mode. The rectangles skip the world and window mapping and start at DeviceToTarget.
void Player::ClipRegion(const Record& r)
{
    const DWORD bytes = r.D(kClipBytes);
    const int mode = int(r.D(kClipMode));
    // No region data together with RGN_COPY means a reset. It goes back to the clip the caller
    // had, so the picture cannot draw outside it; other modes without data do nothing.
    if (bytes == 0) {
        if (mode == RGN_COPY)
            m_dc.SelectClipRgn(m_hadClip ? &m_startClip : nullptr);
        return;
    }
    // The rectangles are in reference device pixels.
    const DWORD count = r.D(kClipRegion + kRegionCount);
    constexpr qsizetype rects = kClipRegion + kRegionHeadBytes;
    // Checks the rectangles as one block before the loop, so a false count ends here.
    if (!r.Span(rects, qsizetype(count) * kRegionRectBytes))
        return;
    QRegion region;
    for (DWORD i = 0; i < count; ++i) {
        const qsizetype off = rects + qsizetype(i) * kRegionRectBytes;
        const QPointF a = DeviceToTarget(r.L(off + kRectLeft), r.L(off + kRectTop)),
                      b = DeviceToTarget(r.L(off + kRectRight), r.L(off + kRectBottom));
        CRect rc(ToDevice(a.x()), ToDevice(a.y()), ToDevice(b.x()), ToDevice(b.y()));
        // Clip regions are in device units, while DeviceToTarget gives logical units of the CDC,
        // so the caller's own mapping is applied here. It may flip an axis, hence the normalising
        // after it.
        m_dc.LPtoDP(&rc);
        rc.NormalizeRect();
        region |= QRect(rc.left, rc.top, rc.Width(), rc.Height());
    }
    CRgn rgn;
    rgn.CreateFromRegion(region);
    m_dc.SelectClipRgn(&rgn, mode);
}

// Dispatches one record. Mapping records change only m_map; drawing records map their coordinates
// and call the CDC. Fields that lie past the end of a short record read as zero.
void Player::Play(DWORD type, const Record& r)
{
    switch (type) {
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
        Poly(type, r, false);
        break;
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16:
        Poly(type, r, true);
        break;
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: PolyPoly(type, r, false); break;
    case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: PolyPoly(type, r, true); break;
    case EMR_SETWINDOWEXTEX:
        // Only the two modes with free extents accept new ones; the others fix their extents in
        // SetMapMode. A zero is refused because extents are divisors or scale factors in
        // ToTargetF.
        if (m_map.mode >= MM_ISOTROPIC && r.L(kArgX) && r.L(kArgY))
            m_map.windowExt = QSizeF(r.L(kArgX), r.L(kArgY));
        break;
    case EMR_SETWINDOWORGEX: m_map.windowOrg = QPointF(r.L(kArgX), r.L(kArgY)); break;
    case EMR_SETVIEWPORTEXTEX:
        if (m_map.mode >= MM_ISOTROPIC && r.L(kArgX) && r.L(kArgY))
            m_map.viewportExt = QSizeF(r.L(kArgX), r.L(kArgY));
        break;
    case EMR_SETVIEWPORTORGEX: m_map.viewportOrg = QPointF(r.L(kArgX), r.L(kArgY)); break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
        const LONG xn = r.L(kScaleXNum), xd = r.L(kScaleXDenom), yn = r.L(kScaleYNum), yd = r.L(kScaleYDenom);
        if (m_map.mode < MM_ISOTROPIC || !xd || !yd || !xn || !yn)
            break;
        // Multiplies before dividing, in double: a width of 200 scaled by 1 / 4 becomes 50.
        QSizeF& ext = type == EMR_SCALEVIEWPORTEXTEX ? m_map.viewportExt : m_map.windowExt;
        ext = QSizeF(ext.width() * xn / xd, ext.height() * yn / yd);
        break;
    }
    case EMR_SETBRUSHORGEX: m_dc.SetBrushOrg(ToTarget(r.L(kArgX), r.L(kArgY))); break;
    case EMR_SETPIXELV: m_dc.SetPixel(ToTarget(r.L(kArgX), r.L(kArgY)), r.D(kPixelColour)); break;
    case EMR_SETMAPMODE: SetMapMode(int(r.D(kArg))); break;
    case EMR_SETBKMODE: m_dc.SetBkMode(int(r.D(kArg))); break;
    case EMR_SETPOLYFILLMODE: m_dc.SetPolyFillMode(int(r.D(kArg))); break;
    case EMR_SETROP2: m_dc.SetROP2(int(r.D(kArg))); break;
    case EMR_SETTEXTALIGN: m_dc.SetTextAlign(r.D(kArg)); break;
    case EMR_SETTEXTCOLOR: m_dc.SetTextColor(r.D(kArg)); break;
    case EMR_SETBKCOLOR: m_dc.SetBkColor(r.D(kArg)); break;
    case EMR_MOVETOEX:
        // Both positions are updated: m_current for the records that continue from it in Poly, and
        // the CDC's for the next EMR_LINETO.
        m_current = QPointF(r.L(kArgX), r.L(kArgY));
        m_dc.MoveTo(ToTarget(r.L(kArgX), r.L(kArgY)));
        break;
    case EMR_LINETO:
        m_current = QPointF(r.L(kArgX), r.L(kArgY));
        m_dc.LineTo(ToTarget(r.L(kArgX), r.L(kArgY)));
        break;
    case EMR_EXCLUDECLIPRECT: m_dc.ExcludeClipRect(ToTarget(RECT{r.L(kArgX), r.L(kArgY), r.L(kArgRight), r.L(kArgBottom)})); break;
    case EMR_INTERSECTCLIPRECT: m_dc.IntersectClipRect(ToTarget(RECT{r.L(kArgX), r.L(kArgY), r.L(kArgRight), r.L(kArgBottom)})); break;
    case EMR_SAVEDC:
        m_saved.push_back(m_map);
        m_dc.SaveDC();
        break;
    case EMR_RESTOREDC: {
        // A negative value counts back from the newest save, a positive one names a save level.
        // With three saves, -1 pops one, and 2 pops 3 - 2 + 1 = 2, back to the state stored by the
        // second save. The 64-bit type keeps the negation of the smallest LONG from overflowing,
        // and the loop ends when nothing is saved.
        const int64_t n = r.L(kArg);
        const int64_t pops = n < 0 ? -n : int64_t(m_saved.size()) - n + 1;
        for (int64_t i = 0; i < pops && !m_saved.empty(); ++i) {
            m_map = m_saved.back();
            m_saved.pop_back();
            m_dc.RestoreDC(-1);
        }
        break;
    }
    case EMR_SETWORLDTRANSFORM:
        m_map.world = Transform(r);
        break;
    case EMR_MODIFYWORLDTRANSFORM: {
        const QTransform x = Transform(r);
        // With QTransform the left factor applies first. Mode 2 therefore puts the new transform
        // before the existing one and mode 3 puts it after; swapping them changes the result as
        // soon as a scale meets an offset. Mode 1 resets and mode 4 replaces.
        switch (r.D(kTransformMode)) {
        case 1: m_map.world = QTransform(); break;
        case 2: m_map.world = x * m_map.world; break;
        case 3: m_map.world = m_map.world * x; break;
        case 4: m_map.world = x; break;
        default: break;
        }
        break;
    }
    case EMR_SELECTOBJECT: {
        const DWORD ih = r.D(kObjectHandle);
        // The high bit marks a stock object whose index is in the remaining bits: 0x80000005
        // selects stock object 5. Other values are slots in m_objects, and an unknown slot leaves
        // the selection unchanged.
        if (ih & 0x80000000u) {
            if (HGDIOBJ stock = GetStockObject(int(ih & 0x7FFFFFFF)))
                m_dc.SelectObject(stock);
        } else if (auto it = m_objects.find(ih); it != m_objects.end()) {
            m_dc.SelectObject(it->second->m_hObject);
        }
        break;
    }
    case EMR_CREATEPEN:
        Pen(r, kPenStyle);
        break;
    case EMR_EXTCREATEPEN:
        Pen(r, kExtPenStyle);
        break;
    case EMR_CREATEBRUSHINDIRECT: {
        LOGBRUSH lb;
        lb.lbStyle = r.D(kBrushStyle);
        lb.lbColor = r.D(kBrushColour);
        lb.lbHatch = r.D(kBrushHatch);
        auto brush = std::make_unique<CBrush>();
        // A brush style that cannot be created becomes a solid brush of the same colour, so the
        // slot is filled.
        if (!brush->CreateBrushIndirect(&lb))
            brush->CreateSolidBrush(lb.lbColor);
        m_objects[r.D(kObjectHandle)] = std::move(brush);
        break;
    }
    case EMR_CREATEMONOBRUSH: PatternBrush(r, true); break;
    case EMR_CREATEDIBPATTERNBRUSHPT: PatternBrush(r, false); break;
    case EMR_EXTCREATEFONTINDIRECTW: Font(r); break;
    case EMR_DELETEOBJECT: m_objects.erase(r.D(kObjectHandle)); break;
    case EMR_RECTANGLE: case EMR_ELLIPSE: {
        const CRect rc = ToTarget(RECT{r.L(kArgX), r.L(kArgY), r.L(kArgRight), r.L(kArgBottom)});
        if (type == EMR_RECTANGLE)
            m_dc.Rectangle(&rc);
        else
            m_dc.Ellipse(&rc);
        break;
    }
    case EMR_ROUNDRECT: {
        const CRect rc = ToTarget(RECT{r.L(kArgX), r.L(kArgY), r.L(kArgRight), r.L(kArgBottom)});
        // The corner sizes are lengths, so they use Scale and not ToTarget, which would add the
        // offsets.
        m_dc.RoundRect(rc.left, rc.top, rc.right, rc.bottom, ToDevice(r.L(kCornerWidth) * Scale(true)),
                       ToDevice(r.L(kCornerHeight) * Scale(false)));
        break;
    }
    case EMR_ARC: case EMR_CHORD: case EMR_PIE: {
        const CRect rc = ToTarget(RECT{r.L(kArgX), r.L(kArgY), r.L(kArgRight), r.L(kArgBottom)});
        const CPoint s = ToTarget(r.L(kArcStartX), r.L(kArcStartY)), e = ToTarget(r.L(kArcEndX), r.L(kArcEndY));
        if (type == EMR_ARC)
            m_dc.Arc(rc.left, rc.top, rc.right, rc.bottom, s.x, s.y, e.x, e.y);
        else if (type == EMR_CHORD)
            m_dc.Chord(rc.left, rc.top, rc.right, rc.bottom, s.x, s.y, e.x, e.y);
        else
            m_dc.Pie(rc.left, rc.top, rc.right, rc.bottom, s.x, s.y, e.x, e.y);
        break;
    }
    case EMR_BEGINPATH: m_dc.BeginPath(); break;
    case EMR_ENDPATH: m_dc.EndPath(); break;
    case EMR_CLOSEFIGURE: m_dc.CloseFigure(); break;
    case EMR_FILLPATH: m_dc.FillPath(); break;
    case EMR_STROKEANDFILLPATH: m_dc.StrokeAndFillPath(); break;
    case EMR_STROKEPATH: m_dc.StrokePath(); break;
    case EMR_ABORTPATH: m_dc.AbortPath(); break;
    case EMR_SELECTCLIPPATH: m_dc.SelectClipPath(int(r.D(kArg))); break;
    case EMR_EXTSELECTCLIPRGN: ClipRegion(r); break;
    case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_STRETCHDIBITS: Blit(type, r); break;
    case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: Text(type, r); break;
    default: break;
    }
}

// Walks the records: f(type, record) for each; false when the layout is bad.
template <class F>
bool Walk(const QByteArray& bytes, F f)
{
    // The bytes come from files and callers, so type and size are checked before a record is
    // passed on. A true result means that EMR_EOF was reached or f asked to stop; running out of
    // bytes without EMR_EOF is a bad layout.
    const auto* p = reinterpret_cast<const BYTE*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype at = 0;
    while (at < n) {
        if (at + kRecordHeadBytes > n)
            return false;
        DWORD type, size;
        std::memcpy(&type, p + at + kRecordType, sizeof type);
        std::memcpy(&size, p + at + kRecordSize, sizeof size);
        // The lower limit of 8 also guarantees progress, since a size of 0 would loop forever.
        // Comparing with n - at keeps the record inside the buffer.
        if (size < kRecordHeadBytes || size % 4 != 0 || qsizetype(size) > n - at)
            return false;
        // Stopping early is not an error, so a caller that needs to know why the walk ended must
        // record it in f, as Playable does.
        if (!f(type, Record(p + at, size)))
            return true;
        at += size;
        // Bytes after EMR_EOF are not looked at.
        if (type == EMR_EOF)
            return true;
    }
    return false;
}

} // namespace

// Checks and copies the fixed part of the first record. The stored size may exceed the structure,
// as later forms of the header are longer, but it must fit the bytes. A null header asks for the
// check alone.
bool CEnhMetaFile::Header(const QByteArray& bytes, ENHMETAHEADER* header)
{
    if (bytes.size() < qsizetype(sizeof(ENHMETAHEADER)))
        return false;
    ENHMETAHEADER h;
    std::memcpy(&h, bytes.constData(), sizeof h);
    if (h.iType != EMR_HEADER || h.dSignature != kSignature || h.nSize < sizeof h || qsizetype(h.nSize) > bytes.size())
        return false;
    if (header)
        *header = h;
    return true;
}

// Checks the header and the chain of records up to EMR_EOF, not the contents of single records;
// those are checked as they are played.
bool CEnhMetaFile::Validate(const QByteArray& bytes, QString* error)
{
    if (!Header(bytes, nullptr)) {
        if (error)
            *error = QStringLiteral("not an enhanced metafile");
        return false;
    }
    const bool ok = Walk(bytes, [](DWORD, const Record&) { return true; });
    if (!ok && error)
        *error = QStringLiteral("enhanced metafile records run past the end");
    return ok;
}

// True when every record up to the end is either drawn or known to be harmless to leave out; the
// walk stops at the first that is neither. The layout result is not passed on, so call Validate
// first, as Play does.
bool CEnhMetaFile::Playable(const QByteArray& bytes)
{
    bool known = true;
    Walk(bytes, [&](DWORD type, const Record&) {
        known = Ignored(type) || Drawn(type);
        return known;
    });
    return known;
}

// Draws a grey box with both diagonals. RestoreDC at the end puts the caller's objects back before
// the local pen is destroyed.
void CEnhMetaFile::DrawPlaceholder(CDC& dc, const RECT& rc)
{
    const int level = dc.SaveDC();
    CPen pen(PS_SOLID, 1, RGB(128, 128, 128));
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SetROP2(R2_COPYPEN);
    dc.Rectangle(&rc);
    dc.MoveTo(rc.left, rc.top);
    // The right and bottom edges of a rectangle are exclusive in GDI, so the last pixel is one
    // less.
    dc.LineTo(rc.right - 1, rc.bottom - 1);
    dc.MoveTo(rc.right - 1, rc.top);
    dc.LineTo(rc.left, rc.bottom - 1);
    dc.RestoreDC(level);
}

// Returns false only for bytes that are not a valid metafile; a valid one with unknown records
// shows the placeholder and counts as played.
bool CEnhMetaFile::Play(CDC& dc, const QByteArray& bytes, const RECT& rc)
{
    ENHMETAHEADER h;
    if (!Validate(bytes) || !Header(bytes, &h))
        return false;
    // Decided before anything is drawn, so a picture is played in full or replaced as a whole,
    // never broken off halfway.
    if (!Playable(bytes)) {
        DrawPlaceholder(dc, rc);
        return true;
    }
    const int level = dc.SaveDC();
    // A metafile expects to start from default objects and modes and records only its changes, so
    // these must not come from the caller's state.
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.SelectStockObject(SYSTEM_FONT);
    dc.SetROP2(R2_COPYPEN);
    dc.SetBkMode(OPAQUE);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    {
        Player player(dc, h, rc);
        // The result of Walk is not needed, since Validate has already accepted the same bytes and
        // this callback never stops early.
        Walk(bytes, [&](DWORD type, const Record& r) {
            player.Play(type, r);
            return true;
        });
    }
    // Restoring to the stored level also undoes saves that the picture made and did not restore.
    dc.RestoreDC(level);
    return true;
}

QByteArray CEnhMetaFile::BytesOf(HENHMETAFILE h)
{
    return h ? h->bytes : QByteArray();
}

// Copies the data, so the caller's buffer can go afterwards. Returns a new handle owned by the
// caller, or null for null data or bytes that fail validation.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data)
{
    if (!data)
        return nullptr;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!CEnhMetaFile::Validate(bytes))
        return nullptr;
    return new EnhMetaFileHandle{bytes};
}

// With a null buffer returns the size needed, so callers ask once for the size and once for the
// bytes. A buffer that is too small gets nothing and the result is 0.
UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT size, BYTE* out)
{
    if (!h)
        return 0;
    const UINT n = UINT(h->bytes.size());
    if (!out)
        return n;
    if (size < n)
        return 0;
    std::memcpy(out, h->bytes.constData(), n);
    return n;
}

// Unlike GetEnhMetaFileBits, a small buffer receives as much of the header as fits, and the return
// value is the number of bytes copied.
UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT size, ENHMETAHEADER* out)
{
    ENHMETAHEADER header;
    if (!h || !CEnhMetaFile::Header(h->bytes, &header))
        return 0;
    if (!out)
        return UINT(sizeof header);
    const UINT n = std::min<UINT>(size, UINT(sizeof header));
    std::memcpy(out, &header, n);
    return n;
}

// Reads the whole file into memory; the handle does not depend on the file afterwards. A file that
// cannot be opened or is not a valid metafile gives null.
HENHMETAFILE GetEnhMetaFile(const char* path)
{
    if (!path)
        return nullptr;
    QFile file(CString(path).ToQString());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    return SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
}

// A null path makes a copy in memory only. With a path the bytes are written first, and a failed
// or short write gives null and no handle. The copy is a separate handle and needs its own
// DeleteEnhMetaFile.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE h, const char* path)
{
    if (!h)
        return nullptr;
    if (path) {
        QFile file(CString(path).ToQString());
        if (!file.open(QIODevice::WriteOnly) || file.write(h->bytes) != h->bytes.size())
            return nullptr;
    }
    return new EnhMetaFileHandle{h->bytes};
}

// Deleting null does nothing and returns FALSE. The handle must not be used after this call.
BOOL DeleteEnhMetaFile(HENHMETAFILE h)
{
    delete h;
    return h != nullptr;
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE h, const RECT* rc)
{
    if (!dc || !h || !rc)
        return FALSE;
    return CEnhMetaFile::Play(*dc, h->bytes, *rc);
}
