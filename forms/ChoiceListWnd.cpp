/*
 * Runs a popup list of choices for a spin button's cell. DropDown copies the anchor's values,
 * measures them and shows the window; mouse and keys then move the hot row, and a click or Enter
 * makes it the selected one. CloseUp hides the window and tells the notify target about a choice.
 * Painting, hit tests and keys share m_nTop (the first row in view), m_nHot and m_hotRect, which
 * have to change together, or the highlight is drawn and cleared in the wrong place.
 */
#include "forms/ChoiceListWnd.h"

#include "forms/DropDownPlacement.h"
#include "forms/TipText.h"
#include "platform/core/StringList.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinApp.h"
#include "units/SpinButton.h"

#include <algorithm>

namespace {
constexpr UINT DLGC_HASSETSEL = 0x0008; // the list takes the keys an edit control would
}

// One flag serves all lists: while one is closing, CloseUp on another only releases the mouse
// capture.
BOOL g_bChoiceListClosing = FALSE;

namespace {

constexpr UINT kScrollBarId = 286;
constexpr UINT kEscapeCommand = 32768;
constexpr COLORREF kHotColour = 0x007D0000; // RGB(0, 0, 125)
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;
constexpr int kMinWidthInScrollBars = 3;
// The frame's pixel on each side of the rows: a list only as wide as its
// widest text cut that text's last character.
constexpr int kFrameWidths = 2;

CFont* ListFont() { return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))); }

// Room above and below a row's text: Chinese characters reach past the cell
// height the font reports, and rows of just that height cut their tops and feet.
constexpr int kRowLeading = 4;

int RowHeightOf(const CDC& dc, const CString& text) { return dc.GetTextExtent(text).cy + kRowLeading; }

// One row's text in its strip, the strip filled with the background colour.
void DrawRowText(CDC& dc, const CRect& strip, const CRect& clip, const CString& text)
{
    // ETO_OPAQUE fills the clip rectangle, so the highlight covers the whole row and not just its
    // letters. The text starts 2 pixels below the strip's top, half the leading.
    dc.ExtTextOut(strip.left, strip.top + kRowLeading / 2, ETO_CLIPPED | ETO_OPAQUE, &clip, text);
}

CString DisplayText(const CString& raw)
{
    // A value of several lines is shown in one row: "A\nB" becomes "A  |  B". The raw text is kept
    // apart for GetItemLabel.
    CString shown = raw;
    shown.Replace("\n", "  |  ");
    return shown;
}

// A close triggers a focus change that reports back through OnKillFocus.
struct ClosingFlag {
    ClosingFlag() { g_bChoiceListClosing = TRUE; }
    ~ClosingFlag() { g_bChoiceListClosing = FALSE; }
};

} // namespace

CChoiceListWnd::CChoiceListWnd() : m_hotRect(0, 0, 0, 0)
{
    // The numbers give OnCreate a text to measure before any values are known; the first DropDown
    // replaces them. The raw items stay empty until then.
    for (int i = 1; i <= kMaxVisibleRows; ++i) {
        CString number;
        number.Format("%d", i);
        m_displayItems.Add(number);
    }
}

BOOL CChoiceListWnd::Create(UINT nID, CSpinButton* pAnchor, CWnd* pParent, DWORD dwExStyle)
{
    m_pAnchor = pAnchor;
    m_pParentWnd = pParent;
    // A tool window owned by the parent stands in for a child that may reach
    // past the parent's edges.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | dwExStyle, nullptr, nullptr,
                    WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), pParent, nID);
}

int CChoiceListWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_nScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    // The bar is created hidden, and ScrollBarShown relies on that until SetUpScrollBar finds that
    // the rows do not fit.
    if (!m_scrollBar.Create(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SBS_VERT | SBS_LEFTALIGN,
                            CRect(10 - m_nScrollWidth, 0, 10, 10), this, kScrollBarId))
        return -1;
    if (m_displayItems.GetSize() > 0) {
        CClientDC dc(nullptr);
        CFont* old = dc.SelectObject(ListFont());
        m_nItemHeight = RowHeightOf(dc, m_displayItems[0]);
        dc.SelectObject(old);
    }
    m_nWidth = 200;
    m_nVisibleRows = std::min(m_displayItems.GetSize(), kMaxVisibleRows);
    m_nHeight = m_nVisibleRows * m_nItemHeight + 2;
    return 0;
}

CString CChoiceListWnd::GetItemLabel(int index) const
{
    // The label is the part before the first line feed, so "A\nB" gives "A". An index out of
    // range, such as -1 for no choice, gives an empty string.
    if (index < 0 || index >= m_rawItems.GetSize())
        return CString();
    const CString& raw = m_rawItems[index];
    const int lineFeed = raw.Find('\n');
    return lineFeed < 0 ? raw : raw.Left(lineFeed);
}

void CChoiceListWnd::DropDown()
{
    // Both arrays are refilled together so that one index names the same value in each. Without an
    // anchor or a value list they stay empty, and PlaceAndShow then shows nothing.
    m_displayItems.RemoveAll();
    m_rawItems.RemoveAll();
    int widest = 0;
    if (CStringList* values = m_pAnchor ? m_pAnchor->GetValueList() : nullptr) {
        CClientDC dc(nullptr);
        CFont* old = dc.SelectObject(ListFont());
        for (POSITION pos = values->GetHeadPosition(); pos;) {
            const CString& raw = values->GetNext(pos);
            m_rawItems.Add(raw);
            const CString shown = DisplayText(raw);
            m_displayItems.Add(shown);
            widest = std::max(widest, int(dc.GetTextExtent(shown).cx));
        }
        // The first row's height stands for all rows when the window is sized.
        if (m_displayItems.GetSize() > 0)
            m_nItemHeight = RowHeightOf(dc, m_displayItems[0]);
        dc.SelectObject(old);
    }
    const int count = m_displayItems.GetSize();
    m_nVisibleRows = std::min(count, kMaxVisibleRows);
    int width = widest + kFrameWidths + 1;
    if (count > m_nVisibleRows)
        width += m_nScrollWidth;
    // A widest text of 80 pixels gives 83, and 100 with a 17 pixel scroll bar. The lower limit is
    // then 3 * 17 = 51, and half the desktop caps anything wider. The cell's width is applied last
    // and may exceed both caps.
    width = std::min(width, kMaxWidth);
    if (width < kMinWidthInScrollBars * m_nScrollWidth)
        width = kMinWidthInScrollBars * m_nScrollWidth;
    else
        width = std::min(width, DesktopRect().Width() / 2);
    // Below the whole cell, not only under its button: the list's left edge
    // is the cell's, so no part of the cell's text peeks out beside it.
    m_nWidth = std::max(width, m_pAnchor ? m_pAnchor->GetCellScreenRect().Width() : 0);
    // The 2 is the frame's pixel above and below: five rows of 17 pixels make 87.
    m_nHeight = m_nVisibleRows * m_nItemHeight + 2;
    m_nTop = 0;
    m_nHot = 0;
    PlaceAndShow();
    ShowStatusText(m_nHot);
}

void CChoiceListWnd::PlaceAndShow()
{
    // A list already in view is not moved, and an empty one never appears.
    if (IsWindowVisible() || m_displayItems.GetSize() == 0 || !m_pAnchor || !m_pAnchor->GetSafeHwnd())
        return;
    const CRect rc = PlaceDropDownAt(m_pAnchor->GetCellScreenRect(), m_pParentWnd, m_nWidth, m_nHeight);
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW);
    Invalidate();
    // No choice exists until a click or Enter sets one, so a close through lost focus reports
    // nothing.
    m_nSelected = -1;
}

CRect CChoiceListWnd::ItemArea() const
{
    CRect area;
    GetClientRect(&area);
    area.DeflateRect(1, 1);
    // The bar already covers the frame's right pixel, so one pixel less is taken off. In a client
    // 100 wide with a bar of 17, the bar starts at 83 and the area ends there: 99 - 16.
    if (ScrollBarShown())
        area.right -= m_nScrollWidth - 1;
    return area;
}

BOOL CChoiceListWnd::ScrollBarShown() const
{
    return m_scrollBar.GetSafeHwnd() && m_scrollBar.IsWindowVisible();
}

void CChoiceListWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    CGdiObject* oldBrush = dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(&client);
    dc.SelectObject(static_cast<CPen*>(oldPen));
    dc.SelectObject(static_cast<CBrush*>(oldBrush));

    const CRect area = ItemArea();
    CFont* oldFont = dc.SelectObject(ListFont());
    dc.SetTextColor(kBlack);
    dc.SetBkColor(kWhite);
    // The rectangle is found anew at each paint and stays empty while the hot row is scrolled out
    // of view, so that DrawHotRow and OnLButtonUp pass it over.
    m_hotRect.SetRectEmpty();
    int y = area.top;
    // The last row may reach past the area; it is still drawn, cut off by the clip rectangle.
    for (int i = m_nTop; i < m_displayItems.GetSize() && y < area.bottom; ++i) {
        const CString& text = m_displayItems[i];
        m_nItemHeight = RowHeightOf(dc, text);
        // Each row fills only its own strip: filling the whole area would wipe the rows above.
        const CRect strip(area.left, y, area.right, y + m_nItemHeight);
        DrawRowText(dc, strip, strip & area, text);
        if (i == m_nHot)
            m_hotRect = CRect(area.left, y, area.right, y + m_nItemHeight);
        y += m_nItemHeight;
    }
    dc.SelectObject(oldFont);
    DrawHotRow(dc, TRUE);
    SetUpScrollBar();
}

void CChoiceListWnd::SetUpScrollBar()
{
    const int count = m_displayItems.GetSize();
    // The bar is set up once per opening, since CloseUp hides it again. Later moves go through
    // ScrollBarTo.
    if (ItemArea().Height() >= count * m_nItemHeight || ScrollBarShown())
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // With the page set, Windows ends the thumb's travel at nMax - nPage + 1: 20 rows with 8
    // visible stop at 19 - 8 + 1 = 12, which puts the last row at the bottom.
    info.nMax = count - 1;
    info.nPage = UINT(m_nVisibleRows);
    info.nPos = m_nTop;
    m_scrollBar.SetScrollInfo(&info, FALSE);
    CRect client;
    GetClientRect(&client);
    m_scrollBar.MoveWindow(client.right - m_nScrollWidth, 0, m_nScrollWidth, client.Height());
    m_scrollBar.ShowWindow(SW_SHOW);
}

// Clearing a highlight repaints the row named by m_nHot at m_hotRect, so call it with FALSE before
// either changes and with TRUE afterwards.
void CChoiceListWnd::DrawHotRow(CDC& dc, BOOL highlighted)
{
    CRect row;
    if (m_nHot < 0 || m_nHot >= m_displayItems.GetSize() || !row.IntersectRect(&m_hotRect, ItemArea()))
        return;
    CFont* old = dc.SelectObject(ListFont());
    dc.SetBkColor(highlighted ? kHotColour : kWhite);
    dc.SetTextColor(highlighted ? kWhite : kBlack);
    DrawRowText(dc, m_hotRect, row, m_displayItems[m_nHot]);
    dc.SelectObject(old);
}

void CChoiceListWnd::ScrollTo(int top)
{
    if (top == m_nTop)
        return;
    // Going from top 2 to top 5 with rows of 17 pixels gives -51, so the content moves up.
    // m_hotRect is shifted by the same amount and stays on its item; the uncovered strip is
    // invalidated for OnPaint.
    const int dy = (m_nTop - top) * m_nItemHeight;
    m_nTop = top;
    const CRect area = ItemArea();
    ScrollWindowEx(0, dy, &area, &area, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    m_hotRect.OffsetRect(0, dy);
}

void CChoiceListWnd::ScrollBarTo(int top)
{
    // OnVScroll and the wheel read the position from the bar, while painting starts at m_nTop, so
    // the two must move together. Callers keep the value in range.
    m_scrollBar.SetScrollPos(top);
    ScrollTo(top);
}

void CChoiceListWnd::TrackHotItem(CPoint point)
{
    const CRect area = ItemArea();
    if (!area.PtInRect(point) || m_nItemHeight <= 0)
        return;
    // With m_nTop at 3 and rows of 17 pixels, a point 40 below the area's top is in row 3 + 40 /
    // 17 = 5. Points below the last item leave the hot row as it was.
    const int row = m_nTop + (point.y - area.top) / m_nItemHeight;
    if (row >= m_displayItems.GetSize() || row == m_nHot)
        return;
    CClientDC dc(this);
    DrawHotRow(dc, FALSE);
    m_nHot = row;
    const int y = area.top + (row - m_nTop) * m_nItemHeight;
    m_hotRect = CRect(area.left, y, area.right, y + m_nItemHeight);
    DrawHotRow(dc, TRUE);
    ShowStatusText(m_nHot);
}

void CChoiceListWnd::ShowStatusText(int index) const
{
    const CStringArray* texts = m_pAnchor ? m_pAnchor->GetStatusTexts() : nullptr;
    // An item without a status text leaves the frame's message unchanged.
    if (!texts || index < 0 || index >= texts->GetSize())
        return;
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(texts->GetAt(index));
}

void CChoiceListWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    int lowest = 0;
    int max = 0;
    m_scrollBar.GetScrollRange(&lowest, &max);
    const int position = m_scrollBar.GetScrollPos();
    const int v = m_nVisibleRows;
    // -1 means no move. The range's maximum is the last item's index, not the last top row.
    int top = -1;
    switch (nSBCode) {
    case SB_LINEUP:
        if (position - 1 >= 0)
            top = position - 1;
        break;
    case SB_LINEDOWN:
        // With 20 items and 8 visible, position 11 passes (19 <= 19) and moves to 12; from 12 the
        // test fails, as the last item is in view.
        if (position + v <= max)
            top = position + 1;
        break;
    case SB_PAGEUP: top = std::max(position - v, 0); break;
    case SB_PAGEDOWN: top = std::min(position + v, max - v + 1); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = int(nPos); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = max - v + 1; break;
    case SB_ENDSCROLL:
        if (IsWindowVisible())
            SetCapture();
        break;
    default: break;
    }
    if (top >= 0)
        ScrollBarTo(top);
}

BOOL CChoiceListWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (!ScrollBarShown())
        return TRUE;
    int lowest = 0;
    int max = 0;
    m_scrollBar.GetScrollRange(&lowest, &max);
    const int position = m_scrollBar.GetScrollPos();
    // Each message moves one row whatever its size: a delta of -240 scrolls no further than -120.
    if (zDelta / WHEEL_DELTA < 0) {
        if (position + m_nVisibleRows <= max)
            ScrollBarTo(position + 1);
    } else if (position > 0) {
        ScrollBarTo(position - 1);
    }
    return TRUE;
}

void CChoiceListWnd::OnMouseMove(UINT, CPoint point) { TrackHotItem(point); }

void CChoiceListWnd::OnLButtonDown(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // The capture also delivers clicks made outside the window; these close the list without a
    // choice.
    if (!client.PtInRect(point)) {
        m_nSelected = -1;
        CloseUp();
        return;
    }
    if (ScrollBarShown()) {
        CRect bar;
        m_scrollBar.GetWindowRect(&bar);
        ScreenToClient(&bar);
        if (bar.PtInRect(point))
            return; // the bar takes its own clicks
    }
    TrackHotItem(point);
}

void CChoiceListWnd::OnLButtonUp(UINT, CPoint point)
{
    // Every release closes the list, but only one on the hot row chooses it. Dragging off the rows
    // before letting go therefore cancels.
    m_nSelected = !m_hotRect.IsRectEmpty() && m_hotRect.PtInRect(point) ? m_nHot : -1;
    CloseUp();
}

void CChoiceListWnd::KeyUp()
{
    // The wheel, bar and page keys can leave the hot row out of view. The first press then only
    // scrolls it back: hot row 20 with 8 visible goes to top 13, showing 13 to 20.
    const int last = m_nTop + m_nVisibleRows - 1;
    if (m_nHot < m_nTop) {
        ScrollBarTo(m_nHot);
    } else if (m_nHot > last) {
        ScrollBarTo(m_nHot - m_nVisibleRows + 1);
    } else if (m_nHot > 0) {
        CClientDC dc(this);
        DrawHotRow(dc, FALSE);
        --m_nHot;
        m_hotRect.OffsetRect(0, -m_nItemHeight);
        // Stepping above the view puts m_hotRect one row too high; the scroll shifts it back down
        // onto the first visible row before it is drawn.
        if (m_nHot < m_nTop)
            ScrollBarTo(m_nTop - 1);
        DrawHotRow(dc, TRUE);
    }
}

void CChoiceListWnd::KeyDown()
{
    const int last = m_nTop + m_nVisibleRows - 1;
    if (m_nHot < m_nTop) {
        ScrollBarTo(m_nHot);
    } else if (m_nHot > last) {
        ScrollBarTo(m_nHot - m_nVisibleRows + 1);
    } else if (m_nHot < m_displayItems.GetSize() - 1) {
        CClientDC dc(this);
        DrawHotRow(dc, FALSE);
        ++m_nHot;
        m_hotRect.OffsetRect(0, m_nItemHeight);
        // The bound taken before the step still holds, as m_nTop has not moved: with rows 0 to 7
        // in view, a step from 7 to 8 scrolls to top 1.
        if (m_nHot > last)
            ScrollBarTo(m_nTop + 1);
        DrawHotRow(dc, TRUE);
    }
}

void CChoiceListWnd::OnKeyDown(UINT nChar, UINT, UINT)
{
    const int count = m_displayItems.GetSize();
    switch (nChar) {
    case VK_RETURN:
        m_nSelected = m_nHot;
        CloseUp();
        return;
    case VK_ESCAPE:
        m_nSelected = -1;
        CloseUp();
        return;
    // The page keys move the view and leave the hot row alone, so Enter can choose a row that is
    // out of sight. Paging down from top 8 with 20 items and 8 visible gives min(16, 12) = 12.
    case VK_PRIOR:
        if (m_nTop > 0)
            ScrollBarTo(std::max(m_nTop - m_nVisibleRows, 0));
        break;
    case VK_NEXT:
        if (m_nTop + m_nVisibleRows - 1 < count - 1)
            ScrollBarTo(std::min(m_nTop + m_nVisibleRows, count - m_nVisibleRows));
        break;
    case VK_UP: KeyUp(); break;
    case VK_DOWN: KeyDown(); break;
    default: break;
    }
    ShowStatusText(m_nHot);
}

BOOL CChoiceListWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(DWORD(wParam))) {
    case kDropDownCommand: DropDown(); return TRUE;
    // The command has the same effect as the Escape key.
    case kEscapeCommand:
        m_nSelected = -1;
        CloseUp();
        return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
    }
}

void CChoiceListWnd::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // When a close itself moves the focus, the flag is set and this nested call does not hide or
    // report a second time.
    CloseUp();
}

// Inside a dialog, these codes keep the arrows, Enter and Escape from being handled as dialog
// navigation, so OnKeyDown receives them.
UINT CChoiceListWnd::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_HASSETSEL | DLGC_WANTCHARS; }

CWnd* CChoiceListWnd::NotifyTarget() const { return m_pNotifyWnd ? m_pNotifyWnd : m_pParentWnd; }

void CChoiceListWnd::CloseUp()
{
    if (GetSafeHwnd() && IsWindowVisible() && !g_bChoiceListClosing) {
        // The flag is set before anything is hidden, because hiding and SetFocus can both cause a
        // focus change that calls CloseUp again.
        ClosingFlag closing;
        m_scrollBar.ShowWindow(SW_HIDE);
        ShowWindow(SW_HIDE);
        if (m_pAnchor && m_pAnchor->GetSafeHwnd()) {
            CRect rc;
            m_pAnchor->GetClientRect(&rc);
            // The centre lies inside the button whatever its size: 20 by 30 pixels gives the point
            // 10, 15.
            m_pAnchor->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(WORD(rc.CenterPoint().x), WORD(rc.CenterPoint().y)));
        }
        CWnd* target = NotifyTarget();
        // SendMessage returns only after the target has handled the choice, so m_nSelected is
        // still valid when the target asks for it.
        if (m_nSelected >= 0 && target)
            target->SendMessage(WM_COMMAND, kChoicePickedCommand, 0);
        // The window is tested again, as handling the choice may have destroyed it.
        if (target && target->GetSafeHwnd())
            target->SetFocus();
    }
    // The capture is released even when there was nothing to close.
    ReleaseCapture();
}
