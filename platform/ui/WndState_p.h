// What a window keeps about its invalid area and its paint in progress, and
// rectangle conversions. Internal to the window layer.
#pragma once

#include "platform/core/Rect.h"
#include "platform/ui/Wnd.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <memory>
#include <vector>

struct WndUpdate {
    QRegion region;
    bool erase = false;
    QSize reportedSize{-1, -1};
    // The pixels the surface views; grown only when the client outgrows them.
    std::shared_ptr<QImage> surfaceStore;
    // What the client shows in place of painting (ShowPicture); shares the bitmap's pixels.
    QImage picture;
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
