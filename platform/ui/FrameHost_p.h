// The QMainWindow under a frame window: its central widget is the frame's
// client area. Internal to the window layer.
#pragma once

#include "platform/ui/UiConstants.h"

#include <QMainWindow>

class QMouseEvent;

class CWnd;

class FrameHost : public QMainWindow {
    Q_OBJECT
public:
    // With `surfaceClient` the central widget is the frame's drawn client area.
    FrameHost(CWnd* wnd, QWidget* parent, bool surfaceClient = true);
    CWnd* Wnd() const;
    void Forget() { m_hwnd = nullptr; }

protected:
    bool event(QEvent* event) override;
    // Presses on the menu bar are the frame's non-client presses.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NcMouseMove(QMouseEvent* e, UINT hitTest);

    HWND m_hwnd;
};
