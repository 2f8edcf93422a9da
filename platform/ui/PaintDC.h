// The DC of a window inside OnPaint: clipped to the invalid part, which it
// validates and erases.
#pragma once

#include "platform/gdi/DC.h"

class CWnd;

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    void PrepareTarget() override;
    bool TargetKeepsSolidFill(const QRegion& area, COLORREF color) override;
    CWnd* m_pWnd;
};
