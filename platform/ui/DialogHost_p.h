// The QDialog under a CDialog: closing, Enter and Esc become the dialog's
// IDOK / IDCANCEL commands; F1 asks for context help. Internal to the window layer.
#pragma once

#include "platform/ui/WndHost_p.h"

#include <QDialog>
#include <QKeyEvent>

class CDialog;

class DialogHost : public QDialog {
    Q_OBJECT
public:
    DialogHost(CDialog* dlg, QWidget* parent);
    CDialog* Dlg() const;
    void Forget() { m_hwnd = nullptr; }
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    HWND m_hwnd;
};

// A layout saved as a dialog of its own would close itself on Esc and leave
// the window it is laid into open and empty: the key cancels that window.
class EscapeToWindowFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* form = qobject_cast<QWidget*>(watched);
        QWidget* outer = form && form->parentWidget() ? form->parentWidget()->window() : nullptr;
        auto* window = qobject_cast<QDialog*>(outer);
        if (window && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
            window->reject();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }
};
