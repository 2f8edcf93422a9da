/*
 * Draws and drives a small popup list from which a form takes a text by key or mouse. SetEntries
 * stores codes and texts as parallel lists; Show then resets the selection, sizes and places the
 * window and sets up the scroll bar. Keys go through MoveCurrent and scrolling through ScrollTo,
 * which keeps m_nFirst, the scroll bar and the picture in step. Painting and hit testing share
 * ListRect, so a click meets the row that was drawn there. A double click hands the current text
 * to the owner form and hides the popup.
 */
#include "app/SimpleInputList.h"

#include "forms/TipText.h"
#include "grid/TableForm.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinApp.h"

#include <algorithm>

namespace {

constexpr UINT kPopupId = 443;
constexpr UINT kScrollBarId = 444;
// Inset of the list and the scroll bar from the client edge, on each side.
constexpr int kFrame = 3;
// The popup is this much higher than its rows: its frame and border.
constexpr int kExtraHeight = 12;
// The marker starts at 2 and is 12 wide, so it ends at 14 and leaves 2 pixels before the text.
constexpr int kTextLeft = 16;
// The 12-pixel marker (bitmap 286) 2 pixels in from the list's left edge.
constexpr UINT kEntryBitmap = 286;
constexpr int kEntryBitmapSize = 12;
constexpr int kEntryBitmapLeft = 2;
constexpr COLORREF kWhite = 0x00FFFFFF;

// A stock font belongs to the system and must not be deleted; it is fetched at each use instead of
// being stored.
CFont* PopupFont() { return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))); }

} // namespace

BOOL CSimpleInputList::Create(CWnd* frame)
{
    (void)frame;
    // A tool window of the desktop, so it may reach past the frame's edges.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr,
                    WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, CRect(0, 0, 0, 0), nullptr, kPopupId);
}

// Returning -1 makes the window's creation fail. The row height is measured once, -1 meaning not
// yet measured: text 14 pixels high gives rows of 16.
int CSimpleInputList::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_scrollBar.Create(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SBS_VERT | SBS_LEFTALIGN,
                            CRect(0, 0, 0, 0), this, kScrollBarId))
        return -1;
    if (m_nRowHeight < 0) {
        CClientDC dc(nullptr);
        CFont* old = dc.SelectObject(PopupFont());
        m_nRowHeight = dc.GetTextExtent(CString::FromUtf8("高")).cy + 2;
        dc.SelectObject(old);
    }
    return 0;
}

// Entry i of the codes belongs to entry i of the texts. Neither the selection nor the window
// changes here; the next Show brings both up to date.
void CSimpleInputList::SetEntries(const CStringArray& codes, const CStringArray& texts)
{
    m_codes.RemoveAll();
    m_texts.RemoveAll();
    m_codes.Append(codes);
    m_texts.Append(texts);
}

void CSimpleInputList::Show(const POINT* pos, int lineHeight)
{
    m_nFirst = 0;
    m_nCurrent = 0;
    const int count = m_texts.GetSize();
    if (count == 0 || !GetSafeHwnd())
        return;
    // Ten entries still fit without a scroll bar; the eleventh brings it.
    m_bScrollBar = count > kMaxRows;
    m_nRows = std::min(count, kMaxRows);
    // Three rows of 16 pixels give 3 * 16 + 12 = 60.
    const int height = m_nRows * m_nRowHeight + kExtraHeight;
    const CRect desktop = DesktopRect();
    int left = pos->x;
    // Pushes the popup back inside the right edge: at x 1800 on a desktop 1920 wide, 1800 + 150 is
    // too far, so it starts at 1770.
    if (left + kWidth > desktop.right)
        left = desktop.right - kWidth;
    int top = pos->y + lineHeight;
    // Above the line, the popup's bottom edge lies at pos->y, so the line being typed stays
    // uncovered; the top never goes beyond the desktop's.
    if (pos->y + lineHeight + height > desktop.bottom)
        top = std::max(pos->y - height, int(desktop.top));
    // Shown without activation, so the keyboard stays with the form that steers the selection.
    SetWindowPos(nullptr, left, top, kWidth, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    if (m_bScrollBar) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // With a page of 10, the bar stops at nMax - 9: 25 entries give nMax 24 and positions 0 to
        // 15.
        info.nMax = count - 1;
        info.nPage = UINT(kMaxRows);
        info.nPos = m_nFirst;
        m_scrollBar.SetScrollInfo(&info, FALSE);
        CRect client;
        GetClientRect(&client);
        const int width = GetSystemMetrics(SM_CXVSCROLL);
        m_scrollBar.MoveWindow(client.right - kFrame - width, kFrame, width, client.Height() - 2 * kFrame);
        m_scrollBar.ShowWindow(SW_SHOW);
    } else {
        m_scrollBar.ShowWindow(SW_HIDE);
    }
    Invalidate();
}

void CSimpleInputList::Hide()
{
    if (GetSafeHwnd())
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

CString CSimpleInputList::GetCurrentText()
{
    return m_nCurrent >= 0 && m_nCurrent < m_texts.GetSize() ? m_texts[m_nCurrent] : CString();
}

// Depends on m_bScrollBar, which Show must therefore set before anything is painted or hit.
CRect CSimpleInputList::ListRect() const
{
    CRect area;
    GetClientRect(&area);
    area.DeflateRect(kFrame, kFrame);
    if (m_bScrollBar)
        area.right -= GetSystemMetrics(SM_CXVSCROLL);
    return area;
}

// Gives an entry index, or -1 outside the list and below the last text. With m_nFirst 4 and rows
// of 16, a point 40 pixels down is 4 + 40 / 16 = 6. The height test prevents a division by zero.
int CSimpleInputList::RowAt(CPoint point) const
{
    const CRect area = ListRect();
    if (!area.PtInRect(point) || m_nRowHeight <= 0)
        return -1;
    const int row = m_nFirst + (point.y - area.top) / m_nRowHeight;
    return row < m_texts.GetSize() ? row : -1;
}

void CSimpleInputList::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const CRect area = ListRect();
    // OnEraseBkgnd erases nothing, so the whole client area has to be filled here.
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    dc.FillSolidRect(&area, kWhite);
    CFont* old = dc.SelectObject(PopupFont());
    dc.SetBkMode(TRANSPARENT);
    CBitmap marker;
    CDC markerDC;
    CBitmap* oldMarker = nullptr;
    // oldMarker doubles as the sign of success: if the bitmap or its DC fails, it stays null and
    // the rows appear without markers.
    if (marker.LoadBitmap(kEntryBitmap) && markerDC.CreateCompatibleDC(&dc))
        oldMarker = markerDC.SelectObject(&marker);
    int y = area.top;
    for (int i = m_nFirst; i < m_texts.GetSize() && y < area.bottom; ++i, y += m_nRowHeight) {
        if (oldMarker)
            dc.BitBlt(area.left + kEntryBitmapLeft, y + (m_nRowHeight - kEntryBitmapSize) / 2, kEntryBitmapSize,
                      kEntryBitmapSize, &markerDC, 0, 0, SRCCOPY);
        // One pixel short of the row height, which keeps a gap between neighbouring rows.
        const CRect row(area.left + kTextLeft, y, area.right, y + m_nRowHeight - 1);
        dc.ExtTextOut(row.left, y + 1, ETO_CLIPPED, &row, m_texts[i]);
        if (i == m_nCurrent)
            dc.DrawFocusRect(&row);
    }
    // The marker is deselected before its DC and bitmap are destroyed.
    if (oldMarker)
        markerDC.SelectObject(oldMarker);
    dc.SelectObject(old);
}

// Does not check the range; callers pass a first row that fits.
void CSimpleInputList::ScrollTo(int first)
{
    if (first == m_nFirst)
        return;
    m_nFirst = first;
    if (m_bScrollBar)
        m_scrollBar.SetScrollPos(first);
    Invalidate();
}

// An index outside the list is ignored, so the selection stops at both ends instead of wrapping.
// The list scrolls just far enough: with 10 rows from 0, index 10 makes 1 the first row.
void CSimpleInputList::MoveCurrent(int index)
{
    if (index < 0 || index >= m_texts.GetSize() || index == m_nCurrent)
        return;
    m_nCurrent = index;
    if (index < m_nFirst)
        ScrollTo(index);
    else if (index >= m_nFirst + m_nRows)
        ScrollTo(index - m_nRows + 1);
    Invalidate();
}

void CSimpleInputList::SelectNext() { MoveCurrent(m_nCurrent + 1); }

void CSimpleInputList::SelectPrevious() { MoveCurrent(m_nCurrent - 1); }

void CSimpleInputList::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const int end = m_texts.GetSize() - 1;
    const int position = m_scrollBar.GetScrollPos();
    // Stays -1 when a step would leave the range or the code is not handled; nothing scrolls then.
    int first = -1;
    switch (nSBCode) {
    case SB_LINEUP:
        if (position - 1 >= 0)
            first = position - 1;
        break;
    case SB_LINEDOWN:
        if (position + 1 + kMaxRows - 1 <= end)
            first = position + 1;
        break;
    case SB_PAGEUP: first = std::max(position - kMaxRows, 0); break;
    // With 25 entries `end` is 24, so from position 8 the page goes to min(18, 15) = 15, the last
    // full page.
    case SB_PAGEDOWN: first = std::min(position + kMaxRows, end - kMaxRows + 1); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: first = int(nPos); break;
    case SB_TOP: first = 0; break;
    case SB_BOTTOM: first = end - kMaxRows + 1; break;
    default: break;
    }
    if (first >= 0)
        ScrollTo(first);
}

void CSimpleInputList::OnMouseWheelTurn(int delta)
{
    if (!m_bScrollBar)
        return;
    const int position = m_scrollBar.GetScrollPos();
    if (delta < 0) {
        // Stops once the last entry is in view: with 25 entries, 15 + 10 is no longer within 24.
        if (position + kMaxRows <= m_texts.GetSize() - 1)
            ScrollTo(position + 1);
    } else if (position > 0) {
        ScrollTo(position - 1);
    }
}

void CSimpleInputList::OnLButtonDown(UINT, CPoint point)
{
    const int row = RowAt(point);
    if (row >= 0 && row != m_nCurrent) {
        m_nCurrent = row;
        Invalidate();
    }
}

void CSimpleInputList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Selects the row under the pointer first, so that GetCurrentText returns that row's text.
    OnLButtonDown(nFlags, point);
    if (m_pOwnerForm && RowAt(point) >= 0)
        FormPopups::TakeSimpleInput(*m_pOwnerForm, GetCurrentText());
    // Hides the popup even if the double click met no row or no owner form is set.
    Hide();
}

void CSimpleInputList::OnMouseMove(UINT, CPoint point)
{
    SetCursor(LoadStandardCursor(IDC_ARROW));
    const int row = RowAt(point);
    // The index comes from the texts but is used on the codes, hence the check against their own
    // count.
    if (row < 0 || row >= m_codes.GetSize())
        return;
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(CString::FromUtf8("单击定位；双击选择。缩略代码为：") + m_codes[row]);
}
