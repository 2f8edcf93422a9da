// The DC of a window outside a paint: it draws into the window's surface, and
// what it touches is repainted on the screen. Without a window it measures
// as the screen does and draws nowhere.
#pragma once

#include "platform/gdi/DC.h"

class CWnd;

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    void PrepareTarget() override;
    bool TargetKeepsSolidFill(const QRegion& area, COLORREF color) override;
    CWnd* m_pWnd;
};

using CWindowDC = CClientDC;
