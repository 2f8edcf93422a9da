// The DCs of a window: CPaintDC inside OnPaint (clipped to the invalid part,
// which it validates and erases), CClientDC for drawing outside a paint (into
// the surface; what it touches is repainted on the screen).
#pragma once

#include "platform/gdi/DC.h"

class CWnd;

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    void PrepareTarget() override;
    CWnd* m_pWnd;
};

using CWindowDC = CClientDC;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    CWnd* m_pWnd;
};
