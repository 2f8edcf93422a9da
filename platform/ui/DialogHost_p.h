// The QDialog under a CDialog: closing, Enter and Esc become the dialog's
// IDOK / IDCANCEL commands; F1 asks for context help. Internal to the window layer.
#pragma once

#include "platform/ui/WndHost_p.h"

#include <QDialog>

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
