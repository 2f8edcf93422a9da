// Helpers of the window-layer tests: real windows under the offscreen platform.
#pragma once

#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

// Runs the event loop for a while (posted messages, timers, idle processing:
// the loop waits as the program's would, so idle processing gets its turns).
inline void SpinEvents(int ms = 20)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows a top-level window and gives its client the keyboard focus.
inline bool ShowFocused(CWnd& wnd)
{
    wnd.ShowWindow(SW_SHOW);
    QWidget* top = wnd.GetWidget()->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    wnd.SetFocus();
    SpinEvents(10);
    return wnd.GetClientWidget()->hasFocus();
}
