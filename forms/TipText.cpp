/*
 * Splits a tip's text into lines, measures them, creates the tip window and draws the lines.
 * Measuring and drawing select the same font, so the extent fits what is drawn, and the line
 * height from MeasureTipLines is meant to be passed on to DrawTipLines.
 */
#include "forms/TipText.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Wnd.h"

#include <algorithm>

namespace {

// A stock font belongs to the system, so callers select it but do not delete it.
CFont* TipFont() { return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))); }

} // namespace

void SplitTipLines(const CString& text, CStringArray& lines)
{
    lines.RemoveAll();
    int start = 0;
    const int length = text.GetLength();
    // Each pass moves start past the break found, and the last piece sets it to length + 1, which
    // ends the loop. The text "a\r\n\nb" gives "a" and "b".
    while (start <= length) {
        int end = text.Find('\n', start);
        if (end < 0)
            end = length;
        // A CR before the line feed belongs to the break, not to the line.
        const int stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
        if (stop > start)
            lines.Add(text.Mid(start, stop - start));
        start = end + 1;
    }
}

TipExtent MeasureTipLines(CWnd* wnd, const CStringArray& lines)
{
    CClientDC dc(wnd);
    CFont* old = dc.SelectObject(TipFont());
    TipExtent extent;
    // Starting from the height of "A" gives a usable line height even without lines.
    int textHeight = dc.GetTextExtent("A", 1).cy;
    for (int i = 0; i < lines.GetSize(); ++i) {
        const CSize size = dc.GetTextExtent(lines[i]);
        extent.width = std::max(extent.width, int(size.cx));
        textHeight = std::max(textHeight, int(size.cy));
    }
    dc.SelectObject(old);
    extent.width = std::min(extent.width + 2, kTipMaxTextWidth);
    extent.lineHeight = textHeight + 2;
    extent.height = extent.lineHeight * lines.GetSize();
    return extent;
}

BOOL CreateTipWindow(CWnd& wnd, const RECT& rect, UINT nID)
{
    // Qt has no children of the desktop: a frameless tool window that never
    // takes the focus stands in for one.
    return wnd.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, nullptr, nullptr, WS_POPUP, rect,
                        nullptr, nID);
}

void DrawTipLines(CDC& dc, const CStringArray& lines, POINT origin, int lineHeight, const RECT& clip,
                  COLORREF fill)
{
    CFont* old = dc.SelectObject(TipFont());
    dc.SetBkColor(fill);
    dc.SetBkMode(OPAQUE);
    dc.SetTextColor(RGB(0, 0, 0));
    for (int i = 0; i < lines.GetSize(); ++i) {
        CRect row(origin.x, origin.y + i * lineHeight, clip.right, origin.y + (i + 1) * lineHeight);
        // The last row is cut at the clip's bottom. With origin 2, line height 15 and bottom 40,
        // the third row runs from 32 to 40 and the fourth ends the loop.
        row.bottom = std::min(row.bottom, LONG(clip.bottom));
        if (row.top >= row.bottom)
            break;
        // DT_NOPREFIX prints an ampersand as it stands instead of underlining the next letter.
        dc.DrawText(lines[i], &row, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    dc.SelectObject(old);
}

CRect DesktopRect() { return CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)); }
