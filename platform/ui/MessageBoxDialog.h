// The real message box: a Qt message box with Chinese buttons, installed as the
// handler of AfxMessageBox and MessageBeep by the programs at start.
#pragma once

#include "platform/core/MessageBox.h"

class QMessageBox;

class MessageBoxDialog {
public:
    // Installs the handler (programs call this once, after the application object exists).
    static void Install();
    // Shows the box and answers the ID* of the button pressed (Esc: the cancel or no button).
    static int Show(const MessageBoxRequest& request);
    // The box for a request, not yet shown; the caller owns it. Buttons carry
    // their ID* result in the property "result".
    static QMessageBox* Build(const MessageBoxRequest& request);
};
