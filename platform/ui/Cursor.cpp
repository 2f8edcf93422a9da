/*
 * Hands out cursor handles and tracks which one is shown. One table owns the handles and never
 * removes any, so a handle stays valid and can be compared by address. SetCursor records a handle
 * and passes its shape to the host widget; waiting runs beside that as a counted override for the
 * whole application. The clip rectangle is kept apart and bounds the position GetCursorPos
 * reports, not the pointer itself.
 */
#include "platform/ui/Cursor.h"

#include "platform/gdi/ProgramImages.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <map>
#include <memory>

struct HCURSOR__ {
    QCursor shape;
};

namespace {

// The maps hold pointers, so their growth leaves handles where they are. The host turns null when
// its widget is destroyed, and Apply then does nothing.
struct CursorTable {
    std::map<UINT, std::unique_ptr<HCURSOR__>> standard;
    std::map<UINT, std::unique_ptr<HCURSOR__>> app;
    HCURSOR shown = nullptr;
    QPointer<QWidget> host;
    int waitDepth = 0;
};

CursorTable& Table()
{
    // Never destroyed: cursor pixmaps must not outlive the application object's teardown.
    static CursorTable* t = new CursorTable;
    return *t;
}

Qt::CursorShape StandardShape(UINT idc)
{
    switch (idc) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_UPARROW: return Qt::UpArrowCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    case IDC_APPSTARTING: return Qt::BusyCursor;
    case IDC_HELP: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

void Apply()
{
    CursorTable& t = Table();
    if (t.host)
        t.host->setCursor(CursorShape(t.shown));
}

} // namespace

HCURSOR LoadStandardCursor(UINT idc)
{
    auto& slot = Table().standard[idc];
    // Made on the first request only, so equal ids give equal handles. An id without a case gets
    // the arrow's shape but a handle unequal to that of IDC_ARROW.
    if (!slot)
        slot = std::make_unique<HCURSOR__>(HCURSOR__{QCursor(StandardShape(idc))});
    return slot.get();
}

HCURSOR LoadAppCursor(UINT id)
{
    auto& app = Table().app;
    auto it = app.find(id);
    return it == app.end() ? nullptr : it->second.get();
}

HCURSOR RegisterAppCursor(UINT id, const QImage& image, CPoint hotSpot)
{
    auto& slot = Table().app[id];
    QCursor shape(QPixmap::fromImage(image), hotSpot.x, hotSpot.y);
    // The shape changes in place, since callers may still hold the handle.
    if (!slot)
        slot = std::make_unique<HCURSOR__>(HCURSOR__{shape});
    else
        slot->shape = shape;
    return slot.get();
}

HCURSOR RegisterAppCursor(UINT id, const char* imageName, CPoint hotSpot)
{
    return RegisterAppCursor(id, LoadProgramImage(imageName), hotSpot);
}

HCURSOR LoadCursor(void* hInstance, UINT id)
{
    return hInstance ? LoadAppCursor(id) : LoadStandardCursor(id);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorTable& t = Table();
    HCURSOR old = t.shown;
    t.shown = cursor;
    Apply();
    return old;
}

HCURSOR GetCursor()
{
    // Waiting leaves the recorded handle alone, so it is reported again after the last
    // EndWaitCursor, even if it was set meanwhile.
    if (Table().waitDepth > 0)
        return LoadStandardCursor(IDC_WAIT);
    return Table().shown;
}

QCursor CursorShape(HCURSOR cursor) { return cursor ? cursor->shape : QCursor(Qt::ArrowCursor); }

void SetCursorHost(QWidget* widget)
{
    CursorTable& t = Table();
    if (t.host == widget)
        return;
    t.host = widget;
}

void BeginWaitCursor()
{
    if (Table().waitDepth++ == 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void EndWaitCursor()
{
    CursorTable& t = Table();
    // A surplus End is ignored: with a negative depth the next Begin would not see 0 and would
    // show nothing.
    if (t.waitDepth == 0)
        return;
    if (--t.waitDepth == 0)
        QGuiApplication::restoreOverrideCursor();
}

int WaitCursorDepth() { return Table().waitDepth; }

#include "platform/ui/Wnd.h"

#include <optional>

namespace {
std::optional<CRect>& ClipRect()
{
    static std::optional<CRect> clip;
    return clip;
}
} // namespace

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    QPoint p = QCursor::pos();
    if (const auto& clip = ClipRect()) {
        // Right and bottom are exclusive: a clip from 10 to 20 allows 10 to 19. For an empty clip
        // the inner max keeps the upper bound from falling below the lower, which std::clamp
        // forbids.
        p.setX(std::clamp(p.x(), int(clip->left), std::max(int(clip->left), int(clip->right) - 1)));
        p.setY(std::clamp(p.y(), int(clip->top), std::max(int(clip->top), int(clip->bottom) - 1)));
    }
    lpPoint->x = p.x();
    lpPoint->y = p.y();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    QCursor::setPos(x, y);
    return TRUE;
}

BOOL ClipCursor(LPCRECT lpRect)
{
    if (lpRect) {
        CRect r(lpRect);
        r.NormalizeRect();
        ClipRect() = r;
    } else {
        ClipRect().reset();
    }
    return TRUE;
}

bool CursorConfinement(RECT* lpRect)
{
    if (!ClipRect())
        return false;
    if (lpRect)
        *lpRect = *ClipRect();
    return true;
}

BOOL GetClipCursor(LPRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    if (!CursorConfinement(lpRect)) {
        // A free cursor answers with the whole virtual desktop, or an empty rectangle without a
        // screen.
        const QRect s = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->virtualGeometry() : QRect();
        *lpRect = CRect(s.x(), s.y(), s.x() + s.width(), s.y() + s.height());
    }
    return TRUE;
}
