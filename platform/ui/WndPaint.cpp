/*
 * Keeps a window's pixels and the record of which of them are out of date. Invalidation adds to an
 * update region and asks Qt for a repaint; RenderInvalid then turns the region into a WM_PAINT,
 * whose handler takes it over through BeginPaintState. Drawing lands in a surface image that is
 * created on first need. Until then a window can be shown from a blank colour with a short list of
 * solid fills, or from a picture, and a new surface starts with a copy of these.
 */
#include "platform/ui/Wnd.h"

#include "platform/gdi/Bitmap.h"
#include "platform/core/PopulatePages.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/BackingStore_p.h"
#include "platform/ui/Caret.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/WndHost_p.h"
#include "platform/ui/WndRegistry.h"
#include "platform/ui/WndState_p.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <memory>

// ---------------------------------------------------------------- painting

namespace {

// A surface under a shown picture holds the picture, so that a DC draws over what the window showed.
void CopyPicture(QImage* surface, const QImage& picture)
{
    if (!surface || picture.isNull())
        return;
    QPainter p(surface);
    // Source mode replaces the pixels, so nothing of the old surface shows through a picture with
    // alpha.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, picture);
}

// A new surface takes what the window showed without one: its blank colour and kept fills.
void CopyFills(QImage* surface, WndUpdate& update)
{
    if (!surface)
        return;
    if (update.blank != WndUpdate::kBlankPixel || !update.fills.empty()) {
        QPainter p(surface);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        update.PaintFills(p, QRect(QPoint(0, 0), surface->deviceIndependentSize().toSize()));
    }
    // From here on the surface holds the fills; KeepSolidFill refuses new ones while it exists.
    update.fills.clear();
}

} // namespace

QImage* CWnd::GetSurface()
{
    if (!m_surface && GetClientWidget()) {
        ResizeSurface();
        // The order matters: the picture lies over the fills, so it is copied last.
        CopyFills(m_surface.get(), *m_update);
        CopyPicture(m_surface.get(), m_update->picture);
    }
    return m_surface.get();
}

// Tries to remember a fill without creating a surface. False means the fill is not kept and the
// caller has to draw it.
bool CWnd::KeepSolidFill(const QRegion& area, COLORREF color)
{
    QWidget* c = GetClientWidget();
    // Kept fills are shown in client pixels: a scaled screen draws on the surface.
    if (m_surface || !m_update->picture.isNull() || !c || c->devicePixelRatioF() != 1)
        return false;
    return m_update->KeepFill(area, qRgb(GetRValue(color), GetGValue(color), GetBValue(color)), c->size());
}

// Keeps the areas in the list free of overlap, so their order does not matter when painting. For
// example, on a red blank a blue fill of a 10x10 corner adds one entry; a red fill of the same
// corner then empties that entry, removes it and adds nothing, as the blank already shows red.
bool WndUpdate::KeepFill(const QRegion& area, QRgb color, const QSize& client)
{
    const QRect all(QPoint(0, 0), client);
    const QRegion shown = area & all;
    if (shown.isEmpty())
        return true;
    // A fill of the whole client hides all earlier ones, so it becomes the blank colour and the
    // list starts anew.
    if ((QRegion(all) - shown).isEmpty()) {
        fills.clear();
        blank = color;
        return true;
    }
    // What the fill covers of earlier ones no longer shows.
    for (SolidFill& f : fills)
        f.area -= shown;
    fills.erase(std::remove_if(fills.begin(), fills.end(), [](const SolidFill& f) { return f.area.isEmpty(); }),
                fills.end());
    if (color == blank)
        return true;
    // With the list full the fill is refused, although earlier fills have already lost the area it
    // covers; the caller's own drawing has to cover it.
    if (fills.size() >= kMostFills)
        return false;
    fills.push_back({shown, color});
    return true;
}

void WndUpdate::PaintFills(QPainter& p, const QRegion& region) const
{
    const auto fill = [&p](const QRegion& area, QRgb color) {
        if (!FillOnBackingStore(p, area, color))
            for (const QRect& r : area)
                p.fillRect(r, QColor(color));
    };
    // The blank goes under everything, then each fill paints its part of the region over it.
    fill(region, blank);
    for (const SolidFill& f : fills)
        fill(f.area & region, f.color);
}

void CWnd::ShowPictureOnce(const CBitmap* picture)
{
    ShowPicture(picture);
    // Set after ShowPicture, which clears the flag. Without a picture it stays false.
    m_update->pictureOnce = !m_update->picture.isNull();
}

// Null takes the picture away. The surface, if there is one, keeps its pixels then, and the
// invalidated client is painted by the next WM_PAINT.
void CWnd::ShowPicture(const CBitmap* picture)
{
    const QImage* image = picture ? picture->Image() : nullptr;
    m_update->picture = image ? *image : QImage();
    m_update->pictureOnce = false;
    m_update->pictureGone = false;
    CopyPicture(m_surface.get(), m_update->picture);
    Invalidate(FALSE);
}

namespace {

constexpr QRgb kNewSurfacePixel = 0xFFFFFFFF; // white

// Fills `r` (device pixels) of an RGB32 image with white.
void FillWhite(QImage& image, const QRect& r)
{
    // QRect's bottom is the last row inside the rectangle, hence the <=. The rectangle must lie
    // within the image, as nothing is clipped here.
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)) + r.left(), r.width(), kNewSurfacePixel);
}

// The surface: a view of `size` on the store's pixels; copies of it keep the store alive.
std::unique_ptr<QImage> SurfaceView(const std::shared_ptr<QImage>& store, const QSize& size)
{
    // The image owns this heap copy of the shared pointer and frees it through the cleanup
    // function when the last image sharing the pixels goes. The row stride is the store's: a view
    // 600 pixels wide on a store 800 wide still steps 3200 bytes a row.
    auto* keeper = new std::shared_ptr<QImage>(store);
    return std::make_unique<QImage>(
        store->bits(), size.width(), size.height(), store->bytesPerLine(), QImage::Format_RGB32,
        [](void* info) { delete static_cast<std::shared_ptr<QImage>*>(info); }, keeper);
}

} // namespace

// The surface lives in a store that only grows: a window that shrinks and
// grows again keeps its pixels in place, and only newly exposed area is filled.
void CWnd::ResizeSurface()
{
    QWidget* c = GetClientWidget();
    if (!c)
        return;
    const qreal dpr = c->devicePixelRatioF();
    // At least one pixel each way, since a QImage of size zero is null and could not be drawn on.
    const QSize logical(std::max(c->width(), 1), std::max(c->height(), 1));
    const QSize device = (QSizeF(logical) * dpr).toSize();
    if (m_surface && m_surface->size() == device)
        return;
    const QSize old = m_surface ? m_surface->size() : QSize(0, 0);
    // A new surface that GetSurface covers whole with the blank colour needs no white first.
    const bool blankCovers = !m_surface && m_update->blank != WndUpdate::kBlankPixel && dpr == 1;
    // The addresses are compared because a surface that was copied and then drawn on detaches to
    // pixels of its own, which the store does not have.
    const bool inStore = m_surface && m_update->surfaceStore && m_surface->constBits() == m_update->surfaceStore->constBits()
                         && m_update->surfaceStore->width() >= device.width() && m_update->surfaceStore->height() >= device.height();
    if (!inStore) {
        // Neither side of the store shrinks: a store of 800x600 asked for 1000x400 becomes
        // 1000x600.
        auto store = std::make_shared<QImage>(m_update->surfaceStore ? device.expandedTo(m_update->surfaceStore->size()) : device,
                                              QImage::Format_RGB32);
        const qsizetype rowBytes = qsizetype(std::min(old.width(), device.width())) * qsizetype(sizeof(QRgb));
        // The part common to the old and new size is carried over row by row, as the two images
        // may differ in stride.
        for (int y = 0; y < std::min(old.height(), device.height()); ++y)
            std::memcpy(store->scanLine(y), m_surface->constScanLine(y), size_t(rowBytes));
        m_update->surfaceStore = std::move(store);
        PopulatePages(m_update->surfaceStore->bits(), std::size_t(m_update->surfaceStore->sizeInBytes()));
    }
    auto surface = SurfaceView(m_update->surfaceStore, device);
    // The new area is filled as two rectangles that do not overlap. Growing from 600x400 to
    // 800x600 fills the 200 columns on the right over the full height, then the 200 rows below the
    // old 600 columns. A first surface has an old size of 0x0, so the first rectangle covers it
    // whole.
    if (device.width() > old.width() && !blankCovers)
        FillWhite(*surface, QRect(old.width(), 0, device.width() - old.width(), device.height()));
    const int keptWidth = std::min(old.width(), device.width());
    if (device.height() > old.height() && keptWidth > 0)
        FillWhite(*surface, QRect(0, old.height(), keptWidth, device.height() - old.height()));
    surface->setDevicePixelRatio(dpr);
    m_surface = std::move(surface);
}

void CWnd::OnHostResized()
{
    QWidget* c = GetClientWidget();
    if (!c || !m_hWnd)
        return;
    // A size already reported sends no second WM_SIZE.
    if (c->size() == m_update->reportedSize)
        return;
    m_update->reportedSize = c->size();
    // A window that has not painted yet gets its surface when it does.
    if (m_surface)
        ResizeSurface();
    if (!m_bAttached) {
        // Invalidated before WM_SIZE goes out, so a handler that calls UpdateWindow paints the
        // whole client at its new size.
        Invalidate(TRUE);
        UINT type = SIZE_RESTORED;
        if (m_pWidget->isMaximized())
            type = SIZE_MAXIMIZED;
        else if (m_pWidget->isMinimized())
            type = SIZE_MINIMIZED;
        SendMessage(WM_SIZE, type, MAKELPARAM(WORD(c->width()), WORD(c->height())));
        Caret::Instance().FocusChanged(this);
    }
}

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

// Records the area for the next WM_PAINT and asks Qt for a repaint. An attached window keeps no
// update region here and gets the Qt repaint of its whole widget.
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    QWidget* c = GetClientWidget();
    if (!c || m_bAttached) {
        if (c)
            c->update();
        return;
    }
    QRect r = QRect(QPoint(0, 0), c->size());
    if (lpRect)
        r &= ToQRect(*lpRect).normalized();
    if (r.isEmpty())
        return;
    m_update->region += r;
    // A request to erase sticks: a later call with FALSE does not take it back.
    m_update->erase = m_update->erase || bErase;
    // With redraw off the region still gathers; SetRedraw(TRUE) hands it to Qt.
    if (!m_redrawOff)
        c->update(r);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    if (!pRgn) {
        Invalidate(bErase);
        return;
    }
    QWidget* c = GetClientWidget();
    if (!c)
        return;
    const QRegion r = pRgn->Region() & QRect(QPoint(0, 0), c->size());
    if (r.isEmpty())
        return;
    m_update->region += r;
    m_update->erase = m_update->erase || bErase;
    if (!m_redrawOff)
        c->update(r);
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    if (!lpRect)
        m_update->region = QRegion();
    else
        m_update->region -= ToQRect(*lpRect).normalized();
    // The erase request goes with the last invalid pixel, or it would carry over to an unrelated
    // later invalidation.
    if (m_update->region.isEmpty())
        m_update->erase = false;
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    if (!pRgn)
        m_update->region = QRegion();
    else
        m_update->region -= pRgn->Region();
    if (m_update->region.isEmpty())
        m_update->erase = false;
}

// Brings the content up to date and returns the area handled, empty when there was nothing to do.
// A set m_pPaint means a paint is under way, so a call from inside a handler does not send a
// nested WM_PAINT.
QRegion CWnd::RenderInvalid()
{
    if (!m_hWnd || m_bAttached || m_update->region.isEmpty() || m_pPaint)
        return QRegion();
    const QRegion painted = m_update->region;
    if (!m_update->picture.isNull()) {
        ValidateRect(nullptr); // the picture is the content: nothing to paint
        return painted;
    }
    SendMessage(WM_PAINT);
    // A handler that did not paint must not leave the window asking forever.
    m_update->region -= painted;
    if (m_update->region.isEmpty())
        m_update->erase = false;
    return painted;
}

// WM_PAINT is handled before this returns, but the result reaches the screen with Qt's next paint
// event, for which update() asks.
void CWnd::PaintInvalid()
{
    const QRegion painted = RenderInvalid();
    if (!painted.isEmpty())
        if (QWidget* c = GetClientWidget())
            c->update(painted);
}

void CWnd::UpdateWindow() { PaintInvalid(); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    if (flags & RDW_INVALIDATE) {
        if (prgnUpdate)
            InvalidateRgn(prgnUpdate, (flags & RDW_ERASE) != 0);
        else
            InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) != 0);
        // Children are invalidated whole, and since the flag is passed on, so are theirs.
        // RDW_UPDATENOW is removed for them.
        if (flags & RDW_ALLCHILDREN)
            for (CWnd* child : WndRegistry::Instance().ChildrenOf(this))
                child->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
    }
    if (flags & RDW_VALIDATE)
        ValidateRect(lpRectUpdate);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL)
{
    const QRect r = m_update->region.boundingRect();
    if (lpRect)
        *lpRect = r.isEmpty() ? CRect() : FromQRect(r);
    return !r.isEmpty();
}

int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL)
{
    if (pRgn) {
        // The caller's region may already hold an object, which is dropped before the new one is
        // created.
        pRgn->DeleteObject();
        pRgn->CreateFromRegion(m_update->region);
    }
    return CRgn::KindOf(m_update->region);
}

// Moves the update region into the paint state and leaves it empty, so that what is invalidated
// during painting counts as new. The window owns the state; the pointer holds until EndPaintState
// or the next BeginPaintState.
CWnd::PaintState* CWnd::BeginPaintState()
{
    m_pPaint = std::make_unique<PaintState>();
    m_pPaint->region = m_update->region;
    m_pPaint->erase = m_update->erase;
    m_update->region = QRegion();
    m_update->erase = false;
    return m_pPaint.get();
}

void CWnd::EndPaintState() { m_pPaint.reset(); }

const QRegion& CWnd::PaintRegion(const PaintState* s) { return s->region; }
bool CWnd::PaintErase(const PaintState* s) { return s->erase; }

// Shows pixels already drawn on the surface; the update region is left as it is.
void CWnd::PresentRect(const RECT& rc)
{
    if (m_redrawOff)
        return;
    if (QWidget* c = GetClientWidget())
        c->update(ToQRect(rc).normalized());
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    if (bRedraw) {
        // A flag and not a count: one TRUE ends any number of FALSE calls.
        m_redrawOff = 0;
        if (QWidget* c = GetClientWidget())
            c->update(m_update->region);
    } else {
        m_redrawOff = 1;
    }
}

CDC* CWnd::GetDC()
{
    if (!m_hWnd)
        return nullptr;
    // The caller owns the DC and must give it back through ReleaseDC, which deletes it.
    return new CClientDC(this);
}

int CWnd::ReleaseDC(CDC* pDC)
{
    delete pDC;
    return 1;
}

// Moves surface pixels, then everything tied to them: invalid parts, caret and, on request, child
// windows. For a 100x100 client scrolled by dy = -10 without rectangles, dest is rows 0 to 89, src
// is rows 10 to 99, and rows 90 to 99 are uncovered.
int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                         LPRECT lpRectUpdate, UINT flags)
{
    QWidget* c = GetClientWidget();
    QImage* surface = GetSurface();
    if (!c || !surface)
        return 0;
    const QRect client(QPoint(0, 0), c->size());
    const QRect scroll = (lpRectScroll ? ToQRect(*lpRectScroll).normalized() : client) & client;
    const QRect clip = lpRectClip ? ToQRect(*lpRectClip).normalized() & client : client;
    const QRect dest = scroll.translated(dx, dy) & clip;

    if (!dest.isEmpty()) {
        const QRect src = dest.translated(-dx, -dy);
        const qreal dpr = surface->devicePixelRatio();
        const QRect srcDev(QPointF(src.topLeft()) .toPoint() * dpr, src.size() * dpr);
        // Source and destination can overlap on the same image, so the pixels are copied out
        // first.
        QImage moved = surface->copy(srcDev);
        moved.setDevicePixelRatio(dpr);
        QPainter p(surface);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(dest.topLeft(), moved);
    }
    // What the scroll left behind inside the clip gets painted again.
    const QRegion uncovered = QRegion(scroll & clip) - QRegion(dest);
    // Invalid parts move with their pixels.
    const QRegion movedInvalid = ((m_update->region & scroll).translated(dx, dy)) & clip;
    // The old invalid parts leave the scrolled area and come back shifted: in the example above,
    // invalid rows 50 to 59 become rows 40 to 49.
    m_update->region = (m_update->region - QRegion(scroll & clip)) + movedInvalid;
    if (flags & SW_INVALIDATE) {
        m_update->region += uncovered;
        if (flags & SW_ERASE)
            m_update->erase = true;
    }
    if (prgnUpdate) {
        prgnUpdate->DeleteObject();
        prgnUpdate->CreateFromRegion(uncovered);
    }
    if (lpRectUpdate)
        *lpRectUpdate = uncovered.isEmpty() ? CRect() : FromQRect(uncovered.boundingRect());

    Caret& caret = Caret::Instance();
    // The caret moves along only if its position lies in the scrolled rectangle.
    if (caret.Owner() == this && scroll.contains(QPoint(caret.Pos().x, caret.Pos().y)))
        caret.Offset(this, dx, dy);
    if (flags & SW_SCROLLCHILDREN)
        for (CWnd* child : WndRegistry::Instance().ChildrenOf(this))
            if (QWidget* w = child->GetWidget())
                w->move(w->pos() + QPoint(dx, dy));
    if (!m_redrawOff)
        c->update(scroll & clip);
    return CRgn::KindOf(uncovered);
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    // Children move only when the whole client scrolls; with a rectangle given they stay in place.
    ScrollWindowEx(xAmount, yAmount, lpRect, lpClipRect, nullptr, nullptr,
                   SW_INVALIDATE | SW_ERASE | (lpRect ? 0 : SW_SCROLLCHILDREN));
}

