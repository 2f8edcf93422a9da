// The project window's layout, and the drags of its width and of the height
// of the property grid.
#include "explorer/ZarnDockWnd.h"

#include "forms/TipText.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

#include <algorithm>
#include <cmath>

namespace {

// Inset on all four sides: a client area 200 by 600 leaves the panes 184 by 584. The free band on
// the right is also where the width strip lies, so the panes do not cover the strip.
constexpr int kInset = 8;            // from the client edges to the panes
constexpr int kSizingStrip = 4;      // the rightmost pixels that drag the width
constexpr int kTabRowHeight = 20;    // per row of database tabs
constexpr int kDragLineWidth = 4;
constexpr UINT kHelpPrompt = 113;

} // namespace

void CZarnDockWnd::OnSize(UINT nType, int cx, int cy)
{
    // A new window size is a full layout: the ratio between page and grid is kept and the number
    // of grid rows follows from it.
    CControlBar::OnSize(nType, cx, cy);
    m_nOfferedHeight = cy;
    RecalcLayout(TRUE);
}

void CZarnDockWnd::RecalcLayout(BOOL full)
{
    // Callers may ask for a layout before the window exists; there is nothing to place then.
    if (!GetSafeHwnd())
        return;
    CRect r;
    GetClientRect(&r);
    r.DeflateRect(kInset, kInset);
    if (m_bBrowse)
        LayoutBrowsePanes(r);
    else
        LayoutDesignPanes(r, full);
    Invalidate();
}

void CZarnDockWnd::LayoutBrowsePanes(const CRect& r)
{
    if (!EnsureBrowsePanes())
        return;
    // The caption and both panes hang from the top of r, while the strip is measured up from its
    // bottom. With two rows of tabs the strip starts 45 pixels above r.bottom and the tree ends 48
    // above it, which leaves a gap of 3.
    const int w = r.Width();
    m_wndCaption.SetWindowPos(nullptr, r.left + 1, r.top, w - 5, 8, SWP_SHOWWINDOW);
    const int rows = m_wndDbTabs.GetRowCount();
    if (rows == 0) {
        m_wndDbTabs.ShowWindow(SW_HIDE);
        m_wndNavTree.SetWindowPos(nullptr, r.left + 3, r.top + 14, w - 7, r.Height() - 16, SWP_SHOWWINDOW);
        return;
    }
    const int stripTop = r.bottom - kTabRowHeight * rows - 5;
    m_wndNavTree.SetWindowPos(nullptr, r.left + 3, r.top + 14, (r.right - 4) - (r.left + 3),
                              (r.bottom - kTabRowHeight * rows - 8) - (r.top + 14), SWP_SHOWWINDOW);
    m_wndDbTabs.SetWindowPos(nullptr, r.left + 3, stripTop, w - 7, kTabRowHeight * rows + 6, SWP_SHOWWINDOW);
}

void CZarnDockWnd::LayoutDesignPanes(const CRect& r, BOOL full)
{
    if (!EnsureDesignPanes())
        return;
    // Only a full layout moves the tab control. After a row drag its outer size is unchanged, and
    // just the panes on its page move.
    if (full)
        m_wndTab.SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_SHOWWINDOW);
    CRect client;
    m_wndTab.GetClientRect(&client);
    m_wndTab.MapWindowPoints(this, &client);
    CRect tab0(0, 0, 0, 0);
    // The page starts below the tabs, so the height of the first tab stands for the whole tab row.
    // The other panes are children of this window, not of the tab control, hence the mapping to
    // this window's coordinates above.
    m_wndTab.GetItemRect(0, &tab0);
    const int top = client.top + tab0.Height() + 6;
    const CRect page(client.left + 4, top, client.right - 4, client.bottom - 4);
    const int bottom = page.bottom;
    // A blank pane may report no row height; at least 1 keeps the divisions below valid.
    const int g = std::max(1, m_pPropertyPane->GetRowHeight());
    // Rows and ratio are derived from each other. After a drag the row count is given: a page 460
    // high with 5 rows of 20 gets the ratio 4.6. On a resize the ratio is given: at 920 high, 920
    // / 4.6 / 20 makes 10 rows.
    if (m_nGridRows > 0 && !full) {
        m_dGridRatio = double(bottom - top) / (double(m_nGridRows) * g);
    } else {
        if (m_dGridRatio <= 0.0)
            m_dGridRatio = kFirstGridRatio;
        // The cast cuts off the fraction, so 0.001 is added to keep a quotient such as 9.9999 from
        // losing a whole row.
        m_nGridRows = int(double(bottom - top) / m_dGridRatio / g + 0.001);
    }
    // Ten rows of 20 end at top + 199, and 2 more pixels make the grid 201 high. With no rows this
    // lies above top, and gridHeight below becomes 0.
    int gridBottom = top + m_nGridRows * g - 1;
    if (gridBottom > top)
        gridBottom += 2;
    // Clamped to the page, so that in a low window the separator and then the tree shrink to
    // nothing rather than get a negative height.
    const int separatorBottom = std::min(gridBottom + 17, bottom);
    m_wndTree.SetWindowPos(nullptr, page.left, separatorBottom + 3, page.Width(),
                           std::max(0, bottom - (separatorBottom + 3)), SWP_SHOWWINDOW);
    const int gridHeight = std::max(0, gridBottom - top);
    // The grid and the edit box get the same rectangle; m_nGridShow and m_nEditShow decide which
    // of them is seen.
    if (CWnd* grid = PropertyWindow())
        grid->SetWindowPos(nullptr, page.left, top, page.Width(), gridHeight, m_nGridShow);
    m_wndEdit.SetWindowPos(nullptr, page.left, top, page.Width(), gridHeight, m_nEditShow);
    m_wndSeparator.SetWindowPos(nullptr, page.left, gridBottom + 6, page.Width(),
                                std::max(0, separatorBottom - (gridBottom + 6)), SWP_NOCOPYBITS | SWP_SHOWWINDOW);
}

// The cursor also names the drag that a press at this point starts: OnLButtonDown branches on the
// returned value.
UINT CZarnDockWnd::CursorAt(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    // Tested before the separator, so the width drag wins where both could apply. In a client area
    // 200 wide the strip covers x from 196 to 199.
    const CRect strip(client.right - kSizingStrip, client.top + 2, client.right, client.bottom - 2);
    if (strip.PtInRect(point))
        return IDC_SIZEWE;
    if (m_bBrowse)
        return IDC_ARROW;
    CRect separator;
    const_cast<CCaptionStatic&>(m_wndSeparator).GetWindowRect(&separator);
    ScreenToClient(&separator);
    return separator.PtInRect(point) ? IDC_SIZENS : IDC_ARROW;
}

CRect CZarnDockWnd::MainClientScreenRect() const
{
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd())
        return DesktopRect();
    CRect rc;
    main->GetClientRect(&rc);
    main->ClientToScreen(&rc);
    return rc;
}

void CZarnDockWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // Drags work in screen coordinates throughout, as do m_dragStart, the cursor clip and the drag
    // line.
    CPoint screen = point;
    ClientToScreen(&screen);
    if ((nFlags & MK_LBUTTON) && (m_bWidthDrag || m_bRowDrag)) {
        MoveDragLine(m_bWidthDrag ? screen.x : screen.y);
        return;
    }
    m_nCursor = CursorAt(point);
    SetCursor(LoadCursor(nullptr, m_nCursor));
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(kHelpPrompt);
}

void CZarnDockWnd::OnLButtonDown(UINT, CPoint point)
{
    // Captured for a press at any point, so that the release reaches OnLButtonUp even outside the
    // window; that method gives the capture back.
    SetCapture();
    m_nCursor = CursorAt(point);
    CPoint screen = point;
    ClientToScreen(&screen);
    if (m_nCursor == IDC_SIZEWE)
        BeginWidthDrag(screen);
    else if (m_nCursor == IDC_SIZENS)
        BeginRowDrag(screen);
}

void CZarnDockWnd::BeginWidthDrag(CPoint screen)
{
    const CRect window = WindowRectOf(*this);
    // Holding the cursor here keeps the line at least kMinWidth from the window's left edge and
    // inside the main frame's client area. OnLButtonUp lifts the clip.
    const CRect confine(window.left + kMinWidth, window.top, MainClientScreenRect().right, window.bottom);
    ClipCursor(&confine);
    m_bWidthDrag = TRUE;
    m_dragStart = screen;
    m_nDragLine = screen.x;
    m_dragLine.Show(this, CRect(screen.x - kDragLineWidth / 2, window.top + 2, screen.x + kDragLineWidth / 2,
                                window.bottom - 2));
}

void CZarnDockWnd::BeginRowDrag(CPoint screen)
{
    CWnd* grid = PropertyWindow();
    if (!grid)
        return;
    const int g = std::max(1, m_pPropertyPane->GetRowHeight());
    const CRect gridRect = WindowRectOf(*grid);
    const CRect treeRect = WindowRectOf(m_wndTree);
    // Leaves at least one row's height to the grid and to the tree. If there is no room for both,
    // the cursor is pinned to the tree's bottom.
    int low = gridRect.top + g;
    int high = treeRect.bottom - g;
    if (high < low)
        low = high = treeRect.bottom;
    // The bottom edge of a clip rectangle is exclusive; the extra 1 makes high reachable and keeps
    // the rectangle from being empty when low equals high.
    const CRect confine(gridRect.left, low, gridRect.right, high + 1);
    ClipCursor(&confine);
    m_bRowDrag = TRUE;
    m_dragStart = screen;
    m_nDragLine = screen.y;
    m_dragLine.Show(this, CRect(gridRect.left + 2, screen.y - kDragLineWidth / 2, gridRect.right - 2,
                                screen.y + kDragLineWidth / 2));
}

void CZarnDockWnd::MoveDragLine(int coordinate)
{
    if (coordinate == m_nDragLine)
        return;
    m_nDragLine = coordinate;
    // The line keeps its size and moves along one axis, centred on the cursor: at x = 300 its left
    // edge goes to 298.
    CRect line = m_dragLine.GetRect();
    if (m_bWidthDrag)
        line.OffsetRect(coordinate - kDragLineWidth / 2 - line.left, 0);
    else
        line.OffsetRect(0, coordinate - kDragLineWidth / 2 - line.top);
    m_dragLine.Show(this, line);
}

void CZarnDockWnd::OnLButtonUp(UINT, CPoint point)
{
    ClipCursor(nullptr);
    ReleaseCapture();
    CPoint screen = point;
    ClientToScreen(&screen);
    // The flags are copied and cleared first, so that the layout and window messages caused below
    // no longer find a drag in progress.
    const BOOL widthDrag = m_bWidthDrag;
    const BOOL rowDrag = m_bRowDrag;
    m_bWidthDrag = m_bRowDrag = FALSE;
    m_dragLine.Hide();
    if (rowDrag)
        EndRowDrag(screen.y);
    else if (widthDrag)
        EndWidthDrag(screen.x);
}

void CZarnDockWnd::EndRowDrag(int y)
{
    const int g = std::max(1, m_pPropertyPane->GetRowHeight());
    // Whole rows only, and the division rounds toward zero: with rows of 20, a drag 50 down adds 2
    // rows and one 15 up changes nothing.
    m_nGridRows = std::max(0, m_nGridRows + (y - m_dragStart.y) / g);
    RecalcLayout(FALSE);
}

void CZarnDockWnd::EndWidthDrag(int x)
{
    const int clientRight = MainClientScreenRect().right;
    if (x > clientRight)
        x = clientRight;
    CRect client;
    GetClientRect(&client);
    // The width grows by the distance dragged, not to the cursor's position, so where in the strip
    // the press fell does not matter: 200 wide, dragged from 598 to 548, gives 150.
    m_nWidth = std::max(kMinWidth, client.Width() + (x - m_dragStart.x));
    CRect window = WindowRectOf(*this);
    SetWindowPos(nullptr, 0, 0, m_nWidth, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    SetDockedWidth(m_nWidth);
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame() ? GetParentFrame() : AfxGetMainWnd()))
        frame->ShowControlBar(this, TRUE, FALSE);
}
