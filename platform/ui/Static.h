// CStatic: a static control showing its text on the dialog background;
// subclasses paint their caption or line instead.
#pragma once

#include "platform/ui/Wnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);

    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
};
