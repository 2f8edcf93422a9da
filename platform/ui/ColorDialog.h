// CColorDialog: the system's colour box. Every request goes through one
// handler, which tests install to answer in place of a user.
#pragma once

#include "platform/core/Types.h"

#include <functional>

class CWnd;

// Answers IDOK with the chosen colour in `chosen`, or IDCANCEL.
using ColorDialogHandler = std::function<int(COLORREF initial, COLORREF& chosen)>;
// Installs `handler` (an empty one restores the real box) and returns the previous one.
ColorDialogHandler SetColorDialogHandler(ColorDialogHandler handler);

class CColorDialog {
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    // IDOK when a colour was chosen, else IDCANCEL (also without a screen).
    INT_PTR DoModal();
    COLORREF GetColor() const { return m_crColor; }

private:
    COLORREF m_crInit;
    COLORREF m_crColor;
};
