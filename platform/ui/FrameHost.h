// The QMainWindow under a frame window: its central widget is the frame's
// client area. Internal to the window layer.
#pragma once

#include <QMainWindow>

class CWnd;

class FrameHost : public QMainWindow {
    Q_OBJECT
public:
    FrameHost(CWnd* wnd, QWidget* parent);
    void Forget() { m_wnd = nullptr; }

protected:
    bool event(QEvent* event) override;
    // Presses on the menu bar are the frame's non-client presses.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CWnd* m_wnd;
};
