#include "platform/ui/SystemMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

int GetSystemMetrics(int index)
{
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
