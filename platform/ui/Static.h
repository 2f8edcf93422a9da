// CStatic: a static control. It paints nothing of its own beyond the dialog
// background; subclasses paint their caption or line over it.
#pragma once

#include "platform/ui/Wnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);

    BOOL OnEraseBkgnd(CDC* pDC) override;
};
