// The program's one caret. It belongs to one window, is drawn over that
// window's surface when Qt paints (never into the surface), blinks, and shows
// only while its window has the focus and every HideCaret was matched by a ShowCaret.
#pragma once

#include "platform/core/Rect.h"

class CWnd;
class QPainter;
class QTimer;

class Caret {
public:
    static Caret& Instance();

    void Create(CWnd* owner, int width, int height, bool gray);
    void Destroy();
    // Destroys the caret only when `owner` owns it (a window going away).
    void Forget(CWnd* owner);
    void SetPos(CPoint pos);
    CPoint Pos() const { return m_pos; }
    void Hide(CWnd* owner);
    void Show(CWnd* owner);
    CWnd* Owner() const { return m_owner; }
    int HideCount() const { return m_hideCount; }
    // Moves the caret with scrolled pixels of its window.
    void Offset(CWnd* owner, int dx, int dy);
    // True when the caret is drawn now (owner focused, not hidden, blink phase on).
    bool IsVisibleNow() const;
    CRect Rect() const { return CRect(m_pos, CSize(m_width, m_height)); }
    // Draws the caret over what the painter has drawn (inverting it).
    void PaintOver(CWnd* wnd, QPainter& painter) const;
    // The owner gained or lost the focus.
    void FocusChanged(CWnd* wnd);

private:
    Caret() = default;
    void Refresh();
    void Restart();
    // Shown, in a window that has the focus: only then does it blink, so
    // that a program at rest does no work.
    bool CanBlink() const;
    CWnd* m_owner = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_gray = false;
    CPoint m_pos;
    int m_hideCount = 0;
    bool m_phaseOn = true;
    QTimer* m_timer = nullptr;
};
