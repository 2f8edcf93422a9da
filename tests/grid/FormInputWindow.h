// A form window that hands its input to one form as the form view does:
// keys and characters to the focused form, mouse moves to the hit
// classification (or, with the left button down, to the drag), presses and
// releases. The form sets the cursor itself.
#pragma once

#include "tests/grid/FormTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

class FormInputWindow : public FormWindow {
public:
    using FormWindow::FormWindow;

    void OnKeyDown(UINT key, UINT, UINT) override
    {
        if (form)
            form->OnKeyDown(key);
    }
    void OnChar(UINT ch, UINT, UINT) override
    {
        if (form)
            form->OnChar(ch);
    }
    void OnMouseMove(UINT flags, CPoint p) override
    {
        if (!form)
            return;
        if (flags & MK_LBUTTON)
            form->OnMouseDrag(int(flags), p.x, p.y);
        else
            form->OnMouseMove(p.x, p.y);
    }
    void OnLButtonDown(UINT flags, CPoint p) override
    {
        if (form)
            form->OnLButtonDown(int(flags), p.x, p.y);
    }
    void OnLButtonUp(UINT flags, CPoint p) override
    {
        if (form)
            form->OnLButtonUp(int(flags), p.x, p.y);
    }
    void ScrollAndSyncRulers(POINT position) override { scrolledTo = position; }
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override
    {
        return form ? TRUE : FormWindow::OnSetCursor(wnd, hitTest, message);
    }

    // ---- a person at the keyboard and the mouse ----
    void Key(int qtKey, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
        QApplication::sendEvent(GetClientWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QApplication::sendEvent(GetClientWidget(), &release);
    }
    void Type(const QString& text)
    {
        for (QChar c : text)
            Key(Qt::Key_unknown, QString(c));
    }
    void MoveMouse(QPoint at, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(QEvent::MouseMove, at, GetClientWidget()->mapToGlobal(at), Qt::NoButton, buttons, mods);
        QApplication::sendEvent(GetClientWidget(), &e);
    }
    void Press(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, GetClientWidget()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      mods);
        QApplication::sendEvent(GetClientWidget(), &e);
    }
    void Release(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, at, GetClientWidget()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, mods);
        QApplication::sendEvent(GetClientWidget(), &e);
    }
    // Hover, then press and release at one point.
    void Click(QPoint at)
    {
        MoveMouse(at);
        Press(at);
        Release(at);
    }

    CTableForm* form = nullptr;
    CPoint scrolledTo{-1, -1};
};
