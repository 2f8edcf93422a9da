// What the text tip and the hover tip share: their lines, their measure, the
// creation of their window and the drawing of their lines.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"

class CDC;
class CWnd;

// Tips never grow wider than this, however long a line.
constexpr int kTipMaxTextWidth = 400;

// Every non-empty piece between line feeds, in order.
void SplitTipLines(const CString& text, CStringArray& lines);

struct TipExtent {
    int width = 0;      // widest line + 2, at most kTipMaxTextWidth
    int lineHeight = 0; // text height + 2
    int height = 0;     // lineHeight × lines
};
// Measured with the tip font on a DC of `wnd` (the screen's without a window).
TipExtent MeasureTipLines(CWnd* wnd, const CStringArray& lines);

// A topmost, non-activating tool window standing over everything; hidden.
BOOL CreateTipWindow(CWnd& wnd, const RECT& rect, UINT nID);

// The lines from `origin` down, one line height apart, each cut with an
// ellipsis where it passes `clip`'s right edge; background `fill`.
void DrawTipLines(CDC& dc, const CStringArray& lines, POINT origin, int lineHeight, const RECT& clip,
                  COLORREF fill);

// The desktop's rectangle in screen coordinates.
CRect DesktopRect();
