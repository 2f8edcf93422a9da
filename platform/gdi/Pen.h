// CPen: cosmetic (width 0 or 1) and wide pens with the PS_* styles.
#pragma once

#include "platform/gdi/GdiObject.h"

struct PenHandle : GdiHandle {
    PenHandle() : GdiHandle(OBJ_PEN) {}
    LOGPEN lp;
    // Drops the cap, join and type bits that share lopnStyle, so PS_GEOMETRIC | PS_DASH still
    // reads as PS_DASH.
    int Style() const { return int(lp.lopnStyle & PS_STYLE_MASK); }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* lp);
    int GetLogPen(LOGPEN* lp) const;
    operator HPEN() const { return m_hObject; }
    // The downcast checks nothing, so the handle must be a pen's.
    static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
};
