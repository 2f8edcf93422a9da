/*
 * Keeps what drawing through a device context depends on: the target, the selected objects, the
 * coordinate mapping and the clip. Logical points pass through Map into device units, where the
 * clip regions live, and DCPainter opens a painter on the target limited to EffectiveClip. SaveDC
 * copies m_state, while the target and the system clip stay outside it. Changed areas go to Dirty,
 * which collects them in m_device until the last open DCPainter closes and then calls the owner's
 * callback.
 */
#include "platform/gdi/DC.h"

#include "platform/gdi/DCState_p.h"
#include "platform/gdi/DeviceCoords.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QScreen>
#include <cmath>

using namespace gdi_detail;

namespace {


// Joins the stock handle's existing shared ownership instead of starting a second owner. The cast
// is unchecked, so index must name an object of type H.
template <class H>
std::shared_ptr<H> StockOf(int index)
{
    return std::static_pointer_cast<H>(GetStockObject(index)->shared_from_this());
}

// Gives null both for a null wrapper and for one without a handle. The result co-owns the handle,
// so a selected object outlives the wrapper it came from.
template <class H>
std::shared_ptr<H> HandleOf(const CGdiObject* o)
{
    if (!o || !o->m_hObject)
        return nullptr;
    return std::static_pointer_cast<H>(o->m_hObject->shared_from_this());
}

template <class W>
W* WrapperOf(const std::shared_ptr<GdiHandle>& h)
{
    return h ? static_cast<W*>(CGdiObject::FromHandle(h.get())) : nullptr;
}

QSize ScreenSize()
{
    // An application can be without a primary screen; the fixed size keeps the size queries above
    // zero then.
    if (auto* s = QGuiApplication::primaryScreen())
        return s->size();
    return QSize(1920, 1080);
}

} // namespace

// ---- DCPainter -----------------------------------------------------------

DCPainter::DCPainter(const CDC& dc, bool clip) : m_dc(const_cast<CDC&>(dc))
{
    // Raised before the target is looked for and lowered unconditionally in the destructor, so the
    // count balances even when there is no target to paint on.
    ++m_dc.m_painting;
    dc.Ready();
    if (dc.m_painter) {
        m_p = dc.m_painter;
        // The painter belongs to someone else; the destructor's restore gives back its clip and
        // render hints.
        m_p->save();
        m_restore = true;
    } else if (dc.m_surface && !dc.m_surface->isNull()) {
        m_own.emplace(dc.m_surface);
        m_p = &*m_own;
    } else {
        return;
    }
    m_p->setRenderHint(QPainter::Antialiasing, false);
    m_p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_p->setRenderHint(QPainter::TextAntialiasing, true);
    // Intersecting respects a clip the borrowed painter already carries; replacing it would let
    // drawing escape that clip.
    if (clip)
        m_p->setClipRegion(dc.EffectiveClip(), Qt::IntersectClip);
}

DCPainter::~DCPainter()
{
    if (m_restore)
        m_p->restore();
    // The painter on the surface must end before the notification below: the callback may draw,
    // and a QImage takes one painter at a time.
    m_own.reset();
    if (--m_dc.m_painting == 0 && !m_dc.m_device->pendingDirty.isEmpty()) {
        const QRect r = m_dc.m_device->pendingDirty;
        // Emptied before Dirty runs, so drawing from inside the callback collects afresh and does
        // not report this rectangle again.
        m_dc.m_device->pendingDirty = QRect();
        m_dc.Dirty(r);
    }
}

// Translates a binary raster operation into a painter mode. R2_BLACK, R2_WHITE and R2_NOP have no
// entry: they return false and leave *mode untouched, so the result must be tested.
bool gdi_detail::CompositionFor(int rop2, QPainter::CompositionMode* mode)
{
    switch (rop2) {
    case R2_COPYPEN: *mode = QPainter::CompositionMode_SourceOver; return true;
    case R2_XORPEN: *mode = QPainter::RasterOp_SourceXorDestination; return true;
    case R2_NOT: *mode = QPainter::RasterOp_NotDestination; return true;
    case R2_NOTXORPEN: *mode = QPainter::RasterOp_NotSourceXorDestination; return true;
    case R2_MASKPEN: *mode = QPainter::RasterOp_SourceAndDestination; return true;
    case R2_MERGEPEN: *mode = QPainter::RasterOp_SourceOrDestination; return true;
    case R2_NOTCOPYPEN: *mode = QPainter::RasterOp_NotSource; return true;
    case R2_NOTMASKPEN: *mode = QPainter::RasterOp_NotSourceOrNotDestination; return true;
    case R2_NOTMERGEPEN: *mode = QPainter::RasterOp_NotSourceAndNotDestination; return true;
    case R2_MASKNOTPEN: *mode = QPainter::RasterOp_NotSourceAndDestination; return true;
    case R2_MASKPENNOT: *mode = QPainter::RasterOp_SourceAndNotDestination; return true;
    case R2_MERGENOTPEN: *mode = QPainter::RasterOp_NotSourceOrDestination; return true;
    case R2_MERGEPENNOT: *mode = QPainter::RasterOp_SourceOrNotDestination; return true;
    default: return false;
    }
}

// ---- construction and targets --------------------------------------------

DeviceInfo DeviceInfo::Of(const QPaintDevice& device, bool printer)
{
    DeviceInfo info;
    info.logPixelsX = device.logicalDpiX();
    info.logPixelsY = device.logicalDpiY();
    info.horzRes = device.width();
    info.vertRes = device.height();
    // Without a page layout the physical page equals the drawable area and the offsets stay 0; a
    // paged device overwrites these below.
    info.physicalWidth = info.horzRes;
    info.physicalHeight = info.vertRes;
    info.printer = printer;
    if (const auto* paged = dynamic_cast<const QPagedPaintDevice*>(&device)) {
        const QPageLayout layout = paged->pageLayout();
        const QRect full = layout.fullRectPixels(info.logPixelsX);
        const QRect paint = layout.paintRectPixels(info.logPixelsX);
        info.physicalWidth = full.width();
        info.physicalHeight = full.height();
        // The printable area's origin within the full page is the margin: one inch at 600 dpi
        // gives 600.
        info.physicalOffsetX = paint.x();
        info.physicalOffsetY = paint.y();
    }
    return info;
}

CDC::CDC() : m_device(std::make_unique<Device>()), m_state(std::make_unique<State>())
{
    // The SelectObject overloads refuse a missing handle, so they replace these defaults but
    // cannot clear them.
    m_state->pen = StockOf<PenHandle>(BLACK_PEN);
    m_state->brush = StockOf<BrushHandle>(WHITE_BRUSH);
    m_state->font = StockOf<FontHandle>(SYSTEM_FONT);
}

// Defined here because the header only declares State, Path and Device, and unique_ptr needs
// complete types to destroy them.
CDC::~CDC() = default;

// The surface is borrowed and must stay alive until it is detached or replaced. m_painter is
// cleared because DCPainter prefers a painter to a surface, and the resolution returns to the
// DeviceInfo defaults.
void CDC::AttachSurface(QImage* surface, std::function<void(const CRect&)> onDirty)
{
    m_surface = surface;
    m_onDirty = std::move(onDirty);
    m_painter = nullptr;
    m_memory = false;
    m_info = DeviceInfo{};
}

// The caller keeps ownership of the painter and must hold it open while attached. With no callback
// set, Dirty does nothing for such a target.
void CDC::AttachPainter(QPainter* painter, const DeviceInfo& info)
{
    m_painter = painter;
    m_surface = nullptr;
    m_onDirty = nullptr;
    m_memory = false;
    m_info = info;
}

int CDC::StartPage()
{
    if (!m_info.printer)
        return -1;
    if (m_nPagesStarted++ > 0 && m_newPage)
        m_newPage();
    return 1;
}

// Drops only the target pointers; the resolution, the mapping, the selected objects and the system
// clip stay.
void CDC::DetachTarget()
{
    m_surface = nullptr;
    m_painter = nullptr;
    m_onDirty = nullptr;
}

// Kept in m_device and not in m_state, so RestoreDC cannot undo a clip the window system imposed.
void CDC::SetSystemClip(const QRegion& region)
{
    m_device->hasSystemClip = true;
    m_device->systemClip = region;
}

void CDC::ClearSystemClip()
{
    m_device->hasSystemClip = false;
    m_device->systemClip = QRegion();
}

QImage* CDC::Surface() const
{
    // Lets a derived DC attach or replace its surface before the pointer is read.
    Ready();
    return m_surface;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    DetachTarget();
    m_memory = true;
    // Takes over the resolution, so the metric and English mapping modes scale as they do on the
    // source DC.
    if (dc)
        m_info = dc->m_info;
    // Memory made from a printer DC is not a page: StartPage and EndPage must return -1 on it.
    m_info.printer = false;
    // A new memory DC holds a 1x1 monochrome bitmap until one is selected.
    auto bm = std::make_shared<BitmapHandle>();
    bm->image = QImage(1, 1, QImage::Format_RGB32);
    bm->image.fill(0xFF000000);
    bm->bitsPixel = 1;
    m_state->bitmap = bm;
    // In a memory DC m_surface points into the image held by m_state->bitmap, and that shared
    // handle keeps it alive. Whatever changes the selected bitmap must move m_surface too.
    m_surface = &bm->image;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    // Done before the state is replaced, since the state may be the last owner of the image
    // m_surface points into.
    DetachTarget();
    m_saved.clear();
    m_state = std::make_unique<State>();
    m_state->pen = StockOf<PenHandle>(BLACK_PEN);
    m_state->brush = StockOf<BrushHandle>(WHITE_BRUSH);
    m_state->font = StockOf<FontHandle>(SYSTEM_FONT);
    m_path.reset();
    m_memory = false;
    return TRUE;
}

void CDC::Dirty(const QRect& deviceRect)
{
    if (!m_onDirty || deviceRect.isEmpty())
        return;
    if (m_painting > 0) {
        // The union is one bounding rectangle: 10x10 areas at (0,0) and (90,90) are reported as a
        // single 100x100 area.
        m_device->pendingDirty |= deviceRect;
        return;
    }
    const QRect r = deviceRect & EffectiveClip().boundingRect();
    // QRect's right and bottom are the last pixels inside, CRect's lie one past them: x 10 with
    // width 5 has right() 14 and becomes 15.
    if (!r.isEmpty())
        m_onDirty(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
}

// ---- objects ---------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pen)
{
    auto h = HandleOf<PenHandle>(pen);
    if (!h)
        return nullptr;
    // Keeps the replaced handle alive through the wrapper lookup, as the state may have been its
    // last owner.
    auto old = m_state->pen;
    m_state->pen = h;
    return WrapperOf<CPen>(old);
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    auto h = HandleOf<BrushHandle>(brush);
    if (!h)
        return nullptr;
    auto old = m_state->brush;
    m_state->brush = h;
    return WrapperOf<CBrush>(old);
}

CFont* CDC::SelectObject(CFont* font)
{
    auto h = HandleOf<FontHandle>(font);
    if (!h)
        return nullptr;
    auto old = m_state->font;
    m_state->font = h;
    return WrapperOf<CFont>(old);
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    auto h = HandleOf<BitmapHandle>(bitmap);
    // Only a memory DC draws into its bitmap; on a window or painter target the selection would
    // redirect the surface.
    if (!h || !m_memory)
        return nullptr;
    auto old = m_state->bitmap;
    m_state->bitmap = h;
    m_surface = &h->image;
    return WrapperOf<CBitmap>(old);
}

// The clip takes a copy of the region, so rgn may be changed or destroyed afterwards, unlike a
// selected pen or brush, whose handle is shared.
int CDC::SelectObject(CRgn* rgn)
{
    return SelectClipRgn(rgn);
}

// Dispatches on the handle's type tag, which also makes the wrapper casts valid. A region returns
// null even though it was applied, so null alone does not prove failure.
CGdiObject* CDC::SelectObject(HGDIOBJ h)
{
    if (!h)
        return nullptr;
    CGdiObject* w = CGdiObject::FromHandle(h);
    switch (h->type) {
    case OBJ_PEN: return SelectObject(static_cast<CPen*>(w));
    case OBJ_BRUSH: return SelectObject(static_cast<CBrush*>(w));
    case OBJ_FONT: return SelectObject(static_cast<CFont*>(w));
    case OBJ_BITMAP: return SelectObject(static_cast<CBitmap*>(w));
    case OBJ_REGION: SelectClipRgn(static_cast<CRgn*>(w)); return nullptr;
    default: return nullptr;
    }
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return SelectObject(GetStockObject(index));
}

CPen* CDC::GetCurrentPen() const { return WrapperOf<CPen>(m_state->pen); }
CBrush* CDC::GetCurrentBrush() const { return WrapperOf<CBrush>(m_state->brush); }
CFont* CDC::GetCurrentFont() const { return WrapperOf<CFont>(m_state->font); }
CBitmap* CDC::GetCurrentBitmap() const { return WrapperOf<CBitmap>(m_state->bitmap); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ h)
{
    if (!dc || !h)
        return nullptr;
    CGdiObject* old = dc->SelectObject(h);
    return old ? old->m_hObject : nullptr;
}

// ---- attributes ------------------------------------------------------------

namespace {
// Stores value and returns what it replaced, which gives the setters below their return value.
template <class T>
T Exchange(T& field, T value)
{
    T old = field;
    field = value;
    return old;
}
} // namespace

COLORREF CDC::SetTextColor(COLORREF c) { return Exchange(m_state->textColor, c & 0xFFFFFF); }
COLORREF CDC::GetTextColor() const { return m_state->textColor; }
COLORREF CDC::SetBkColor(COLORREF c) { return Exchange(m_state->bkColor, c & 0xFFFFFF); }
COLORREF CDC::GetBkColor() const { return m_state->bkColor; }
int CDC::SetBkMode(int mode)
{
    // The valid modes are 1 and 2, so 0 marks a refusal and cannot be mistaken for a previous
    // mode. SetROP2 relies on the same, its codes starting at 1.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return Exchange(m_state->bkMode, mode);
}
int CDC::GetBkMode() const { return m_state->bkMode; }
int CDC::SetROP2(int rop)
{
    if (rop < R2_BLACK || rop > R2_WHITE)
        return 0;
    return Exchange(m_state->rop2, rop);
}
int CDC::GetROP2() const { return m_state->rop2; }
UINT CDC::SetTextAlign(UINT flags) { return Exchange(m_state->textAlign, flags); }
UINT CDC::GetTextAlign() const { return m_state->textAlign; }
int CDC::SetTextCharacterExtra(int extra) { return Exchange(m_state->charExtra, extra); }
int CDC::GetTextCharacterExtra() const { return m_state->charExtra; }
// Any mode other than WINDING is stored as ALTERNATE; nothing is refused here.
int CDC::SetPolyFillMode(int mode) { return Exchange(m_state->polyFillMode, mode == WINDING ? WINDING : ALTERNATE); }
int CDC::GetPolyFillMode() const { return m_state->polyFillMode; }
int CDC::SetStretchBltMode(int mode) { return Exchange(m_state->stretchMode, mode); }
int CDC::GetStretchBltMode() const { return m_state->stretchMode; }
CPoint CDC::SetBrushOrg(int x, int y) { return CPoint(Exchange(m_state->brushOrg, POINT{x, y})); }
CPoint CDC::GetBrushOrg() const { return CPoint(m_state->brushOrg); }

int CDC::GetDeviceCaps(int index) const
{
    const bool printer = m_info.printer;
    QSize res = ScreenSize();
    // A painter target reports its own page, falling back to the paint device when no size was
    // given. Surface and memory DCs report the screen, not the size of their image.
    if (m_painter) {
        res = QSize(m_info.horzRes, m_info.vertRes);
        if (res.isEmpty() && m_painter->device())
            res = QSize(m_painter->device()->width(), m_painter->device()->height());
    }
    switch (index) {
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case LOGPIXELSX: return m_info.logPixelsX;
    case LOGPIXELSY: return m_info.logPixelsY;
    case HORZRES: return res.width();
    case VERTRES: return res.height();
    // Pixels to millimetres through the resolution: 1920 pixels at 96 dpi give 1920 * 25.4 / 96 =
    // 508.
    case HORZSIZE: return RoundToDevice(res.width() * 25.4 / m_info.logPixelsX);
    case VERTSIZE: return RoundToDevice(res.height() * 25.4 / m_info.logPixelsY);
    case BITSPIXEL: return printer ? 24 : 32;
    case PLANES: return 1;
    // The platform's answer for devices with more than 8 bits per pixel.
    case NUMCOLORS: return -1;
    case SIZEPALETTE: return 0;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the 36 by 36 aspect above: 36 * 1.414 is about 51.
    case ASPECTXY: return 51;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB | RC_DIBTODEV;
    case PHYSICALWIDTH: return printer ? m_info.physicalWidth : 0;
    case PHYSICALHEIGHT: return printer ? m_info.physicalHeight : 0;
    case PHYSICALOFFSETX: return printer ? m_info.physicalOffsetX : 0;
    case PHYSICALOFFSETY: return printer ? m_info.physicalOffsetY : 0;
    default: return 0;
    }
}

int GetDeviceCaps(HDC dc, int index)
{
    return dc ? dc->GetDeviceCaps(index) : 0;
}

// The copy shares the selected handles. The returned level is the new depth, so the first save
// gives 1.
int CDC::SaveDC()
{
    m_saved.push_back(std::make_unique<State>(*m_state));
    return int(m_saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    const int depth = int(m_saved.size());
    // Negative values count back from the newest save: at depth 3, -1 gives level 3 and -3 gives
    // level 1. Zero gives level 0 and is refused.
    const int level = saved < 0 ? depth + saved + 1 : saved;
    if (level < 1 || level > depth)
        return FALSE;
    m_state = std::move(m_saved[size_t(level - 1)]);
    // Discards the restored level and every later one, so restoring level 1 of 3 leaves nothing
    // saved.
    m_saved.resize(size_t(level - 1));
    // The restored state may hold another bitmap; without this the DC would go on drawing into the
    // one selected after the save.
    if (m_memory && m_state->bitmap)
        m_surface = &m_state->bitmap->image;
    return TRUE;
}

// ---- mapping ---------------------------------------------------------------

int CDC::SetMapMode(int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    const int old = m_state->mapMode;
    m_state->mapMode = mode;
    const int dx = m_info.logPixelsX, dy = m_info.logPixelsY;
    // One inch of logical units spans one inch of pixels, and the negative height makes y grow
    // upwards. In MM_LOMETRIC at 96 dpi, y = 254 maps to 254 * -96 / 254 = -96.
    auto fixed = [&](int unitsPerInch) {
        m_state->windowExt = SIZE{unitsPerInch, unitsPerInch};
        m_state->viewportExt = SIZE{dx, -dy};
    };
    switch (mode) {
    case MM_TEXT:
        m_state->windowExt = SIZE{1, 1};
        m_state->viewportExt = SIZE{1, 1};
        break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC: // keeps the extents of the mode before, made equal in scale
        FixIsotropic();
        break;
    // MM_ANISOTROPIC keeps the extents of the previous mode until the caller sets its own.
    default: break;
    }
    return old;
}

int CDC::GetMapMode() const { return m_state->mapMode; }

// Shrinks the viewport extent of the axis with the larger scale until both scales match, keeping
// its sign. Window 100x100 with viewport 200x-300 has scales 2 and 3, so the height becomes -200.
void CDC::FixIsotropic()
{
    if (m_state->mapMode != MM_ISOTROPIC)
        return;
    SIZE& we = m_state->windowExt;
    SIZE& ve = m_state->viewportExt;
    if (!we.cx || !we.cy || !ve.cx || !ve.cy)
        return;
    const double sx = std::abs(double(ve.cx) / we.cx), sy = std::abs(double(ve.cy) / we.cy);
    if (sx < sy)
        ve.cy = (ve.cy < 0 ? -1 : 1) * RoundToDevice(sx * std::abs(we.cy));
    else if (sy < sx)
        ve.cx = (ve.cx < 0 ? -1 : 1) * RoundToDevice(sy * std::abs(we.cx));
}

CPoint CDC::SetWindowOrg(int x, int y) { return CPoint(Exchange(m_state->windowOrg, POINT{x, y})); }
CPoint CDC::GetWindowOrg() const { return CPoint(m_state->windowOrg); }
CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    const POINT o = m_state->windowOrg;
    return SetWindowOrg(o.x + dx, o.y + dy);
}
CPoint CDC::SetViewportOrg(int x, int y) { return CPoint(Exchange(m_state->viewportOrg, POINT{x, y})); }
CPoint CDC::GetViewportOrg() const { return CPoint(m_state->viewportOrg); }
CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const POINT o = m_state->viewportOrg;
    return SetViewportOrg(o.x + dx, o.y + dy);
}

// Ignored in the modes with fixed extents and for a zero extent, which would make ScaleX or ScaleY
// divide by zero. The old extent is returned either way. In MM_ISOTROPIC the fit alters the
// viewport, so set the window extent first and the viewport extent after it.
CSize CDC::SetWindowExt(int cx, int cy)
{
    const CSize old(m_state->windowExt);
    if (m_state->mapMode < MM_ISOTROPIC || !cx || !cy)
        return old;
    m_state->windowExt = SIZE{cx, cy};
    FixIsotropic();
    return old;
}

CSize CDC::GetWindowExt() const { return CSize(m_state->windowExt); }

CSize CDC::SetViewportExt(int cx, int cy)
{
    const CSize old(m_state->viewportExt);
    // A zero viewport extent would give a zero scale, by which Unmap divides.
    if (m_state->mapMode < MM_ISOTROPIC || !cx || !cy)
        return old;
    m_state->viewportExt = SIZE{cx, cy};
    FixIsotropic();
    return old;
}

CSize CDC::GetViewportExt() const { return CSize(m_state->viewportExt); }

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    const SIZE v = m_state->viewportExt;
    if (!xDenom || !yDenom)
        return CSize(v);
    // Multiplied as doubles before dividing, so no fraction is lost early: 100 * 3 / 2 gives 150.
    // A zero numerator gives a zero extent, which SetViewportExt ignores.
    return SetViewportExt(RoundToDevice(double(v.cx) * xNum / xDenom), RoundToDevice(double(v.cy) * yNum / yDenom));
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    const SIZE w = m_state->windowExt;
    if (!xDenom || !yDenom)
        return CSize(w);
    return SetWindowExt(RoundToDevice(double(w.cx) * xNum / xDenom), RoundToDevice(double(w.cy) * yNum / yDenom));
}

// Device pixels per logical unit, negative where the axis is flipped. The extent setters keep the
// divisor from being zero.
double CDC::ScaleX() const { return double(m_state->viewportExt.cx) / m_state->windowExt.cx; }
double CDC::ScaleY() const { return double(m_state->viewportExt.cy) / m_state->windowExt.cy; }

// Moves the window origin to zero, scales, then adds the viewport origin. In MM_LOENGLISH at 96
// dpi with both origins 0, y = 50 gives -48.
QPointF CDC::MapF(double x, double y) const
{
    const State& s = *m_state;
    return QPointF((double(x) - s.windowOrg.x) * ScaleX() + s.viewportOrg.x,
                   (double(y) - s.windowOrg.y) * ScaleY() + s.viewportOrg.y);
}

CPoint CDC::Map(int x, int y) const
{
    const State& s = *m_state;
    // Both scales are 1 in MM_TEXT, so integers suffice; 64-bit sums keep extreme coordinates from
    // overflowing before they are clamped.
    if (s.mapMode == MM_TEXT)
        return CPoint(ClampToDevice(int64_t(x) - s.windowOrg.x + s.viewportOrg.x),
                      ClampToDevice(int64_t(y) - s.windowOrg.y + s.viewportOrg.y));
    const QPointF p = MapF(x, y);
    return CPoint(RoundToDevice(p.x()), RoundToDevice(p.y()));
}

// Reverses Map, but not exactly where several units share a pixel: in MM_HIMETRIC at 96 dpi a
// pixel spans about 26 units, so 10 maps to 0 and comes back as 0.
CPoint CDC::Unmap(int x, int y) const
{
    const State& s = *m_state;
    if (s.mapMode == MM_TEXT)
        return CPoint(ClampToDevice(int64_t(x) - s.viewportOrg.x + s.windowOrg.x),
                      ClampToDevice(int64_t(y) - s.viewportOrg.y + s.windowOrg.y));
    return CPoint(RoundToDevice((double(x) - s.viewportOrg.x) / ScaleX() + s.windowOrg.x),
                  RoundToDevice((double(y) - s.viewportOrg.y) / ScaleY() + s.windowOrg.y));
}

QRect CDC::DeviceRect(int l, int t, int r, int b) const
{
    const CPoint a = Map(l, t), c = Map(r, b);
    // Sorted because a flipped axis swaps the corners: (0,0,100,100) in MM_LOENGLISH at 96 dpi
    // maps to y 0 and -96, giving top -96 and height 96.
    const int x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x);
    const int y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

void CDC::LPtoDP(POINT* points, int count) const
{
    for (int i = 0; points && i < count; ++i)
        points[i] = Map(points[i].x, points[i].y);
}

// Maps the corners without sorting them, so with an upward y axis the result can have bottom above
// top.
void CDC::LPtoDP(RECT* rc) const
{
    if (!rc)
        return;
    const CPoint a = Map(rc->left, rc->top), b = Map(rc->right, rc->bottom);
    *rc = RECT{a.x, a.y, b.x, b.y};
}

// A size has no position or direction, so only the magnitude of the scale applies and the origins
// are left out.
void CDC::LPtoDP(SIZE* size) const
{
    if (size)
        *size = SIZE{RoundToDevice(size->cx * std::abs(ScaleX())), RoundToDevice(size->cy * std::abs(ScaleY()))};
}

void CDC::DPtoLP(POINT* points, int count) const
{
    for (int i = 0; points && i < count; ++i)
        points[i] = Unmap(points[i].x, points[i].y);
}

void CDC::DPtoLP(RECT* rc) const
{
    if (!rc)
        return;
    const CPoint a = Unmap(rc->left, rc->top), b = Unmap(rc->right, rc->bottom);
    *rc = RECT{a.x, a.y, b.x, b.y};
}

void CDC::DPtoLP(SIZE* size) const
{
    if (size)
        *size = SIZE{RoundToDevice(size->cx / std::abs(ScaleX())), RoundToDevice(size->cy / std::abs(ScaleY()))};
}

SIZE CDC::GetUnitsPerPixel() const
{
    // The painter's own transform maps device units onto its picture.
    const QTransform picture = m_painter ? m_painter->deviceTransform() : QTransform();
    auto units = [](double pixelsPerUnit) {
        constexpr double kRoundingSlack = 1e-9;
        // The slack absorbs floating-point error, so a quotient just above 10 stays 10 and does
        // not round up to 11. A real fraction still does: 0.3 pixels per unit gives 4.
        return pixelsPerUnit >= 1 || pixelsPerUnit <= 0 ? 1 : int(std::ceil(1 / pixelsPerUnit - kRoundingSlack));
    };
    // The hypotenuse is the length of a transformed unit step, so a rotated picture is measured
    // correctly too.
    return SIZE{units(std::abs(ScaleX()) * std::hypot(picture.m11(), picture.m12())),
                units(std::abs(ScaleY()) * std::hypot(picture.m21(), picture.m22()))};
}

// Goes through whole device pixels, then 2540 units to the inch: 96 pixels at 96 dpi become 2540.
// HIMETRICtoLP takes the same steps in reverse.
void CDC::LPtoHIMETRIC(SIZE* size) const
{
    if (!size)
        return;
    LPtoDP(size);
    *size = SIZE{RoundToDevice(size->cx * 2540.0 / m_info.logPixelsX), RoundToDevice(size->cy * 2540.0 / m_info.logPixelsY)};
}

void CDC::HIMETRICtoLP(SIZE* size) const
{
    if (!size)
        return;
    *size = SIZE{RoundToDevice(size->cx * m_info.logPixelsX / 2540.0), RoundToDevice(size->cy * m_info.logPixelsY / 2540.0)};
    DPtoLP(size);
}

// ---- clipping --------------------------------------------------------------

QRegion CDC::DeviceBounds() const
{
    Ready();
    if (m_painter) {
        QSize s(m_info.horzRes, m_info.vertRes);
        if (s.isEmpty() && m_painter->device())
            s = QSize(m_painter->device()->width(), m_painter->device()->height());
        return QRegion(QRect(QPoint(0, 0), s));
    }
    // Device units here are independent of the pixel ratio: a 200x100 image with ratio 2 is
    // bounded by 100x50.
    if (m_surface && !m_surface->isNull())
        return QRegion(QRect(QPoint(0, 0), m_surface->deviceIndependentSize().toSize()));
    // With no target the bounds are empty, so the effective clip is empty and nothing counts as
    // visible.
    return QRegion();
}

QRegion CDC::EffectiveClip() const { return ClipOnly(DeviceBounds()); }

QRegion CDC::ClipOnly(const QRegion& r) const
{
    QRegion clipped = r;
    if (m_device->hasSystemClip)
        clipped &= m_device->systemClip;
    if (m_state->hasClip)
        clipped &= m_state->clip;
    return clipped;
}

int CDC::ApplyClip(const QRegion& r, int mode)
{
    State& s = *m_state;
    // Without an application clip the whole device stands in for it, so RGN_DIFF cuts a hole in
    // the full area instead of in nothing.
    const QRegion current = s.hasClip ? s.clip : DeviceBounds();
    switch (mode) {
    case RGN_COPY: s.clip = r; break;
    case RGN_AND: s.clip = current & r; break;
    case RGN_OR: s.clip = current | r; break;
    case RGN_XOR: s.clip = current ^ r; break;
    case RGN_DIFF: s.clip = current - r; break;
    default: return RGN_ERROR;
    }
    // Reached only for a known mode, so an unknown one leaves the clip as it was. The kind
    // returned describes the clip after the system clip and the bounds are applied, not s.clip
    // alone.
    s.hasClip = true;
    return CRgn::KindOf(EffectiveClip());
}

int CDC::SelectClipRgn(CRgn* rgn)
{
    if (!rgn || !rgn->m_hObject) {
        m_state->hasClip = false;
        m_state->clip = QRegion();
        return CRgn::KindOf(EffectiveClip());
    }
    return ApplyClip(rgn->Region(), RGN_COPY);
}

int CDC::SelectClipRgn(CRgn* rgn, int mode)
{
    // A missing region makes sense only for RGN_COPY, where it removes the clip; the combining
    // modes report an error and change nothing.
    if (!rgn || !rgn->m_hObject)
        return mode == RGN_COPY ? SelectClipRgn(nullptr) : RGN_ERROR;
    return ApplyClip(rgn->Region(), mode);
}

int CDC::IntersectClipRect(int l, int t, int r, int b)
{
    return ApplyClip(QRegion(DeviceRect(l, t, r, b)), RGN_AND);
}

int CDC::ExcludeClipRect(int l, int t, int r, int b)
{
    return ApplyClip(QRegion(DeviceRect(l, t, r, b)), RGN_DIFF);
}

int CDC::OffsetClipRgn(int dx, int dy)
{
    if (!m_state->hasClip)
        return CRgn::KindOf(EffectiveClip());
    // Mapping two points and subtracting cancels the origins but keeps the axis direction: dy =
    // 100 in MM_LOENGLISH at 96 dpi moves the clip by -96.
    const CPoint a = Map(0, 0), b = Map(dx, dy);
    m_state->clip.translate(b.x - a.x, b.y - a.y);
    return CRgn::KindOf(EffectiveClip());
}

int CDC::GetClipBox(RECT* rc) const
{
    const QRegion r = EffectiveClip();
    const QRect b = r.boundingRect();
    if (rc) {
        if (r.isEmpty()) {
            *rc = RECT{};
        } else {
            CRect lr(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
            DPtoLP(&lr);
            // Converting back through a flipped y axis leaves top and bottom swapped; callers get
            // an ordered rectangle.
            lr.NormalizeRect();
            *rc = lr;
        }
    }
    return CRgn::KindOf(r);
}

// Returns -1 for a null rgn, and 0 without touching rgn when no clip is set. The system clip is
// not included.
int CDC::GetClipRgn(CRgn* rgn) const
{
    if (!rgn)
        return -1;
    if (!m_state->hasClip)
        return 0;
    rgn->CreateFromRegion(m_state->clip);
    return 1;
}

BOOL CDC::PtVisible(int x, int y) const
{
    const CPoint p = Map(x, y);
    return EffectiveClip().contains(QPoint(p.x, p.y));
}

BOOL CDC::RectVisible(const RECT* rc) const
{
    if (!rc)
        return FALSE;
    const QRect r = DeviceRect(rc->left, rc->top, rc->right, rc->bottom);
    // Tests the region itself, not its bounding box, so a rectangle wholly inside a hole of the
    // clip is not visible.
    return !r.isEmpty() && EffectiveClip().intersects(r);
}
