/*
 * Both creation paths build a fresh PenHandle in CreatePen, and GetLogPen reads its LOGPEN back
 * through GetObject.
 */
#include "platform/gdi/Pen.h"

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    auto h = std::make_shared<PenHandle>();
    h->lp.lopnStyle = UINT(style);
    // Negative widths become 0: -3 gives width 0.
    h->lp.lopnWidth.x = width < 0 ? 0 : width;
    h->lp.lopnColor = color;
    SetHandle(h);
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lp)
{
    if (!lp)
        return FALSE;
    return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

int CPen::GetLogPen(LOGPEN* lp) const
{
    return GetObject(int(sizeof(LOGPEN)), lp);
}
