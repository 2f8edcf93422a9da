// The Qt widgets under a CWnd: the client widget that shows the surface and
// turns Qt events into messages, and the outer widget that adds scroll bars.
// Internal to the window layer.
#pragma once

#include "platform/ui/UiConstants.h"

#include <QWidget>

class CWnd;
class QScrollBar;
class QPainter;

// The scroll code (SB_...) of a slider action of a scroll bar; SB_ENDSCROLL
// for an action that is none of them.
UINT ScrollCodeOfAction(int sliderAction);

class WndHost : public QWidget {
    Q_OBJECT
public:
    WndHost(CWnd* wnd, QWidget* parent);
    // The window, while it is alive (never a window gone or forgotten).
    CWnd* Wnd() const;
    void Forget() { m_hwnd = nullptr; }
    // The input method's text being composed (drawn at the caret, never into the surface).
    void SetPreedit(const QString& text);

    // Translates one Qt event of `widget` for `wnd`; true when consumed. Used by
    // every widget a CWnd stands on (this one, frames, dialogs).
    static bool Translate(CWnd* wnd, QWidget* widget, QEvent* event);
    // Sends a key or mouse message through the PreTranslateMessage chain; false
    // when a PreTranslateMessage swallowed it.
    static bool Deliver(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool next) override;

private:
    void PaintPreedit(QPainter& p) const;
    HWND m_hwnd;
    QString m_preedit;
};

// The outer widget of a window with WS_HSCROLL / WS_VSCROLL: client plus bars.
// Scroll bars behave as the platform's: they only report, the window moves them.
class WndFrameHost : public QWidget {
    Q_OBJECT
public:
    WndFrameHost(CWnd* wnd, QWidget* parent, bool hbar, bool vbar);
    CWnd* Wnd() const;
    void SetClient(QWidget* client);
    QScrollBar* Bar(int nBar) const;
    void ShowBar(int nBar, bool show);
    void Forget() { m_hwnd = nullptr; }

    struct BarInfo {
        int min = 0;
        int max = 100;
        UINT page = 0;
        int pos = 0;
        int trackPos = 0;
    };
    BarInfo& Info(int nBar) { return nBar == 0 ? m_h : m_v; }
    void SyncBar(int nBar);

protected:
    bool event(QEvent* event) override;
    // The mouse over a scroll bar is over the window's non-client area.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnAction(int nBar, int action);
    void OnReleased(int nBar);
    HWND m_hwnd;
    QScrollBar* m_hbar = nullptr;
    QScrollBar* m_vbar = nullptr;
    BarInfo m_h;
    BarInfo m_v;
    bool m_syncing = false;
};
