/*
 * Answers size questions from the toolkit's style and primary screen, asked afresh at each call.
 */
#include "platform/ui/SystemMetrics.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace {

// A program without widgets still sizes its scroll bars.
constexpr int kFallbackScrollBar = 16;

} // namespace

int GetSystemMetrics(int index)
{
    // Handled before the screen test, so scroll bars have a size even without a screen. The cast
    // gives null when there is no application object or it is not a widget one, and the fixed size
    // is used.
    if (index == SM_CXVSCROLL || index == SM_CYHSCROLL)
        return qobject_cast<QApplication*>(QCoreApplication::instance())
            ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)
            : kFallbackScrollBar;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    switch (index) {
    case SM_CXSCREEN: return screen->size().width();
    case SM_CYSCREEN: return screen->size().height();
    default: return 0;
    }
}

BOOL GetScreenLogPixels(int* x, int* y)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return FALSE;
    *x = std::max(1, int(std::lround(screen->logicalDotsPerInchX())));
    *y = std::max(1, int(std::lround(screen->logicalDotsPerInchY())));
    return TRUE;
}

BOOL GetWorkArea(RECT* area)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return FALSE;
    const QRect available = screen->availableGeometry();
    area->left = available.left();
    area->top = available.top();
    // The right and bottom edges are exclusive, while QRect::right() is one less: left 0 and width
    // 1920 give 1920, not 1919.
    area->right = available.left() + available.width();
    area->bottom = available.top() + available.height();
    return TRUE;
}
