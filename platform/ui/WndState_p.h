// What a window keeps about its invalid area and its paint in progress, and
// rectangle conversions. Internal to the window layer.
#pragma once

#include "platform/core/Rect.h"
#include "platform/ui/Wnd.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <cstddef>
#include <memory>
#include <vector>

class QPainter;

struct WndUpdate {
    QRegion region;
    bool erase = false;
    QSize reportedSize{-1, -1};
    // The pixels the surface views; grown only when the client outgrows them.
    std::shared_ptr<QImage> surfaceStore;
    // What the client shows in place of painting (ShowPicture); shares the bitmap's pixels.
    QImage picture;
    // The picture goes once the screen holds it (ShowPictureOnce); once it
    // went, the window paints again, the first time all of it.
    bool pictureOnce = false;
    bool pictureGone = false;
    // Until it has a surface, a window shows its blank colour under the solid
    // fills it kept, the later over the earlier.
    struct SolidFill {
        QRegion area;
        QRgb color;
    };
    QRgb blank = kBlankPixel;
    std::vector<SolidFill> fills;

    static constexpr QRgb kBlankPixel = 0xFFFFFFFF; // white, as a new surface
    // More fills than this make the surface: each paint replays them all.
    static constexpr std::size_t kMostFills = 32;

    // Keeps a solid fill of `area` (client pixels) while the window has no
    // surface; false when it cannot (the caller draws on pixels instead).
    bool KeepFill(const QRegion& area, QRgb color, const QSize& client);
    // Shows the blank colour and the kept fills in `region` of `p`.
    void PaintFills(QPainter& p, const QRegion& region) const;
    // The window's pixels are gone with it: no fills kept, nothing to paint anew.
    void ForgetShown()
    {
        fills.clear();
        blank = kBlankPixel;
        pictureGone = false;
    }
};

struct CWnd::PaintState {
    QRegion region;
    bool erase = false;
};

inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline CRect FromQRect(const QRect& r) { return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }

// The window that has the mouse captured, or null.
CWnd*& CaptureWindow();

// A drop's file list for WM_DROPFILES; the receiver frees it with DragFinish.
HDROP MakeDrop(std::vector<CString> files);
