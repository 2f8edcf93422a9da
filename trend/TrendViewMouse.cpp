// The mouse and the keys on a trend chart: a click or a key moves the current
// bucket, the borders of the plot, the x-axis band, the title band and the
// legend columns are dragged, and a right click opens the menu of what lies
// under it.
#include "trend/TrendView.h"

#include "dialogs/ColorTable.h"
#include "dialogs/PickerMenu.h"
#include "forms/StatusPaneText.h"
#include "grid/ToolCursors.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/WinApp.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr UINT kIdsTrendHelpPrompt = 113;
constexpr int kTrendBorderSlack = 1;
// The narrowest and widest a legend column may become. StartDrag turns the pair into limits for
// the drag line, and EndDrag clamps the resulting width to them again.
constexpr int kTrendLeastColumn = 30;
constexpr int kTrendMostColumn = 300;
// Holds for the drag line alone: it stops this many pixels below the plot's top, while EndDrag
// itself keeps the height at 1 or more.
constexpr int kTrendLeastPlot = 30;
constexpr int kTrendLeastXBand = 20;
constexpr int kTrendMostXBand = 200;
constexpr int kTrendLeastTitle = 20;
constexpr int kTrendMostTitle = 60;
// How far below the window's top the line of a title drag may go. The height that comes of it is
// still cut to kTrendMostTitle in EndDrag.
constexpr int kTrendTitleDragReach = 100;
// Below the title band the plot starts this far down.
constexpr int kTrendPlotTopGap = 20;
// The legend's rows above a current value: colour, y axis, x axis.
constexpr int kTrendColourRowsUp = 1;
constexpr int kTrendYAxisRowsUp = 2;
constexpr int kTrendXAxisRowsUp = 3;
// The current value's row counted from the legend block's top.
constexpr int kTrendCurrentRow = 4;
// Entry i of the colour picker sends this command plus i, so the seventeen entries take 202 to
// 218.
constexpr UINT kTrendFirstColourCmd = 202;
constexpr UINT kTrendColourCount = 17;
constexpr COLORREF kTrendCustomColour = 0x808080;
const char kTrendColourPrompt[] = "样式颜色: ";
const char kTrendColumnLabel[] = "列";
const char kTrendWidenLegend[] = "扩展图例宽度";
const char kTrendHeightenPlot[] = "扩展图形区域高度";
const char kTrendHeightenXBand[] = "扩展横坐标显示区域高度";
const char kTrendHeightenTitle[] = "扩展标题区域高度";

// The legend block ending at a current-value cell, in view coordinates.
struct TrendLegendBlock {
    int right = 0;
    int top = 0;
    int bottom = 0;
};

} // namespace

// The whole x steps that fit across the plot, which is how far the page keys move: 605 pixels at a
// step of 20 give 30. Without a positive step it is 0, which avoids the division and makes the
// page keys stand still.
int CTrendView::PageWidth() const { return m_nXStep > 0 ? GetPlotRect().Width() / m_nXStep : 0; }

void CTrendView::ShowBucketInStatus()
{
    CString column;
    // Buckets count from 0 inside and from 1 for the user, so bucket 0 reads as column 1.
    column.Format("%s%d", CString::FromUtf8(kTrendColumnLabel).GetString(), m_nCurBucket + 1);
    SetStatusPaneText(column);
}

BOOL CTrendView::HitPlotBottom(CPoint point) const
{
    // Mouse points are in window coordinates and the chart's layout in view coordinates, so the
    // vertical scroll is added to y; x needs no such shift. Scrolled by 40, a point at y 259 is at
    // 299 and hits a plot bottom at 300, within the slack of one pixel either way.
    const CRect plot = GetPlotRect();
    const int y = point.y + m_nScrollY;
    return point.x >= plot.left && point.x <= plot.right && std::abs(y - plot.bottom) <= kTrendBorderSlack;
}

BOOL CTrendView::HitXBandBottom(CPoint point) const
{
    const CRect plot = GetPlotRect();
    const int y = point.y + m_nScrollY;
    // The border taken for the band is the top of the legend, so the gap counts too: a plot bottom
    // at 300, a band of 40 and a gap of 10 put it at 350.
    const int legendTop = m_nPlotBottom + m_nXAxisHeight + m_nLegendGap;
    return point.x >= plot.left && point.x <= plot.right && std::abs(y - legendTop) <= kTrendBorderSlack;
}

BOOL CTrendView::HitTitleBottom(CPoint point) const
{
    // The title band is dragged by the plot's top edge, not by the band's own lower edge.
    const CRect plot = GetPlotRect();
    const int y = point.y + m_nScrollY;
    return point.x >= plot.left && point.x <= plot.right && std::abs(y - plot.top) <= kTrendBorderSlack;
}

// Finds the legend block whose right border is under the point and puts its index in `block`,
// which may be null when the caller needs just the answer, as OnMouseMove does. The cells lie
// block after block with one cell per series, so with 3 series the last cell of block 1 is cell 5.
BOOL CTrendView::HitLegendBorder(CPoint point, int* block) const
{
    const int series = int(m_saYFields.GetSize());
    // No series would mean a division by zero below.
    if (series == 0 || m_pCurCells.empty())
        return FALSE;
    const CRect plot = GetPlotRect();
    if (point.x < plot.left || point.x > plot.right)
        return FALSE;
    const int y = point.y + m_nScrollY;
    const int blocks = int(m_pCurCells.size()) / series;
    for (int b = 0; b < blocks; ++b) {
        // The current-value cell of the block's last series starts a pixel
        // inside its row.
        const CRect& cell = m_pCurCells[size_t(b * series + series - 1)];
        const int rowHeight = cell.Height() + 1;
        // Goes back from the current value's cell to the block's top: a cell at 201 that is 19
        // high has rows of 20, so the block starts at 200 - 80 = 120.
        const int top = cell.top - 1 - kTrendCurrentRow * rowHeight;
        const int bottom = top + LegendRowCount() * rowHeight;
        // The border is two pixels wide, and the block's first and last pixel lines do not count.
        if (y > top && y < bottom && (point.x == cell.right || point.x == cell.right - 1)) {
            if (block)
                *block = b;
            return TRUE;
        }
    }
    return FALSE;
}

void CTrendView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_aRecordsets.empty())
        return;
    // While a drag runs the hover test below is skipped, so the flag that tells what is being
    // dragged stays as it was at the press.
    if (m_bDragging && (nFlags & MK_LBUTTON)) {
        const int at = m_bDragLegend ? point.x : point.y + m_nScrollY;
        const int pos = std::clamp(at, m_nDragLeast, m_nDragMost);
        if (pos == m_nDragPos)
            return;
        // The first call wipes the line and so must come while m_nDragPos still holds the old
        // place; the second draws it at the new one. Changing the order would leave stray lines
        // behind.
        DrawDragLine();
        m_nDragPos = pos;
        DrawDragLine();
        return;
    }
    // The hover decides what a press would drag. At most one flag is set, in the order of the
    // tests below, and OnLButtonDown starts a drag just for the flag found here.
    m_bDragLegend = m_bDragPlot = m_bDragXBand = m_bDragTitle = 0;
    const char* text = nullptr;
    UINT shape = IDC_SIZENS;
    if (HitLegendBorder(point, nullptr)) {
        m_bDragLegend = 1;
        text = kTrendWidenLegend;
        shape = IDC_SIZEWE;
    } else if (HitPlotBottom(point)) {
        m_bDragPlot = 1;
        text = kTrendHeightenPlot;
    } else if (HitXBandBottom(point)) {
        m_bDragXBand = 1;
        text = kTrendHeightenXBand;
    } else if (HitTitleBottom(point)) {
        m_bDragTitle = 1;
        text = kTrendHeightenTitle;
    }
    ::SetCursor(text ? LoadStandardCursor(shape) : ToolCursors::Arrow());
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(text ? CString::FromUtf8(text) : LoadStringById(kIdsTrendHelpPrompt));
}

void CTrendView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CView::OnLButtonDown(nFlags, point);
    if (m_aRecordsets.empty())
        return;
    SetFocus();
    // With the capture the moves and the release still arrive when the mouse leaves the window in
    // mid-drag. OnLButtonUp gives it back.
    SetCapture();
    int block = 0;
    // The flag comes from the last move, so the border is tested again at the pressed point; for
    // the legend this also yields the block.
    const bool onBorder = (m_bDragLegend && HitLegendBorder(point, &block)) || (m_bDragPlot && HitPlotBottom(point)) ||
                          (m_bDragXBand && HitXBandBottom(point)) || (m_bDragTitle && HitTitleBottom(point));
    if (onBorder) {
        m_nDragBlockInRow = block;
        StartDrag(point);
        return;
    }
    const CRect plot = GetPlotRect();
    const int y = point.y + m_nScrollY;
    if (point.x < plot.left || point.x > plot.right || y < plot.top || y > plot.bottom || m_nXStep <= 0)
        return;
    // The first bucket stands one step right of the plot's left edge, hence the - 1. With the edge
    // at 50, a step of 20 and bucket 5 shown first, x = 95 gives 2 + 5 - 1 = 6. A click in the
    // first step gives 4, which the clamp lifts to 5.
    const int bucket = (point.x - plot.left) / m_nXStep + m_nFirstBucket - 1;
    SelectBucket(std::clamp(bucket, m_nFirstBucket, std::max(m_nBucketCount - 1, 0)), m_nFirstBucket);
}

// A new current bucket, the first shown moved to `first`; nothing when both stay.
void CTrendView::SelectBucket(int bucket, int first)
{
    // Clicks and keys both end here, and a key at either end of the chart often changes nothing,
    // so no redrawing is done then.
    if (bucket == m_nCurBucket && first == m_nFirstBucket)
        return;
    const bool moved = bucket != m_nCurBucket;
    CClientDC dc(this);
    // Moves the origin up by the scroll, so the drawing below can use view coordinates.
    dc.SetViewportOrg(0, -m_nScrollY);
    m_rcPlot = GetPlotRect();
    // The marker has to go while the current and the first bucket still have their old values; it
    // is drawn again once both are new.
    HideMarker(&dc);
    m_nCurBucket = bucket;
    if (first != m_nFirstBucket) {
        SetScrollPos(SB_HORZ, first, TRUE);
        ScrollTo(first, TRUE);
    }
    // The values belong to the current bucket, so a mere scroll leaves them as they are.
    if (moved)
        ShowCurrentValues(&dc);
    ShowMarker(&dc);
    ShowBucketInStatus();
}

void CTrendView::StartDrag(CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const CRect plot = GetPlotRect();
    if (m_bDragLegend) {
        const int series = int(m_saYFields.GetSize());
        // Here m_nDragBlockInRow is still the block's index among all blocks, as OnLButtonDown
        // stored it. Further down it becomes the block's place within its legend row, from which
        // EndDrag counts the columns.
        const CRect& cell = m_pCurCells[size_t(m_nDragBlockInRow * series + series - 1)];
        // The blocks before this one in its legend row widen with it.
        int inRow = 0;
        // Blocks are in the same legend row when their current-value cells have the same top.
        for (int b = 0; b < m_nDragBlockInRow; ++b)
            if (m_pCurCells[size_t(b * series)].top == cell.top)
                ++inRow;
        // The columns left of the dragged border share its movement. With 2 series and the second
        // block of a row that makes 4, and at a width of 80 the line may go from 4 * 50 = 200
        // pixels left to 4 * 220 = 880 right of the press, cut to the window.
        const int columns = series * (inRow + 1);
        // Measured from where the drag starts, the ends give the narrowest and widest columns.
        m_nDragLeast = std::max(int(point.x) + columns * (kTrendLeastColumn - m_nLegendColWidth), int(client.left));
        m_nDragMost = std::min(int(point.x) + columns * (kTrendMostColumn - m_nLegendColWidth), client.right - 1);
        m_nDragBlockInRow = inRow;
        m_nDragPos = std::clamp(int(point.x), m_nDragLeast, m_nDragMost);
    } else {
        if (m_bDragPlot) {
            m_nDragLeast = plot.top + kTrendLeastPlot;
            m_nDragMost = client.bottom + m_nScrollY;
        } else if (m_bDragXBand) {
            // Far enough for the band's largest height.
            m_nDragLeast = plot.bottom;
            m_nDragMost = plot.bottom + m_nLegendGap + kTrendMostXBand;
        } else {
            m_nDragLeast = client.top + m_nScrollY;
            m_nDragMost = client.top + m_nScrollY + kTrendTitleDragReach;
        }
        // Keeps the line within the visible part of the chart. The upper limit is raised to the
        // lower one where they would cross, because std::clamp needs them in order.
        m_nDragLeast = std::max(m_nDragLeast, client.top + m_nScrollY);
        m_nDragMost = std::max(std::min(m_nDragMost, client.bottom + m_nScrollY), m_nDragLeast);
        m_nDragPos = std::clamp(int(point.y) + m_nScrollY, m_nDragLeast, m_nDragMost);
    }
    // The pressed point itself, in view coordinates and not clamped; EndDrag measures the movement
    // from it.
    m_ptDragStart = CPoint(point.x, point.y + m_nScrollY);
    m_bDragging = TRUE;
    DrawDragLine();
}

// An exclusive-or line at the drag's place: drawn twice it is gone.
void CTrendView::DrawDragLine()
{
    CClientDC dc(this);
    dc.SetViewportOrg(0, -m_nScrollY);
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen* old = dc.SelectObject(&pen);
    // Erasing works only if both passes use the same pen, mode and ends, so nothing this method
    // reads may change between the two calls apart from a move of m_nDragPos after the first.
    const int rop = dc.SetROP2(R2_XORPEN);
    if (m_bDragLegend) {
        const int series = int(m_saYFields.GetSize());
        const CRect& cell = m_pCurCells[size_t(m_nDragBlockInRow * series + series - 1)];
        const int rowHeight = cell.Height() + 1;
        const int top = cell.top - 1 - kTrendCurrentRow * rowHeight;
        dc.MoveTo(m_nDragPos, top);
        dc.LineTo(m_nDragPos, top + LegendRowCount() * rowHeight);
    } else {
        const CRect plot = GetPlotRect();
        dc.MoveTo(plot.left, m_nDragPos);
        dc.LineTo(plot.right, m_nDragPos);
    }
    dc.SetROP2(rop);
    // The pen must be out of the device context before it is destroyed at the end of the scope.
    dc.SelectObject(old);
}

void CTrendView::OnLButtonUp(UINT nFlags, CPoint point)
{
    CView::OnLButtonUp(nFlags, point);
    // EndDrag needs the drag's start and flags, so the state is cleared after it.
    if (m_bDragging)
        EndDrag(point);
    m_bDragging = FALSE;
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    m_ptDragStart = CPoint(-1, -1);
}

// Turns the drag into a new size. The release point is ignored: the last clamped m_nDragPos
// counts, the place where the user saw the line.
void CTrendView::EndDrag(CPoint)
{
    // Wipes the line before the layout it was drawn from changes.
    DrawDragLine();
    bool changed = false;
    if (m_bDragLegend) {
        const int columns = int(m_saYFields.GetSize()) * (m_nDragBlockInRow + 1);
        // The movement is shared among the columns: 120 pixels over 4 columns make 80 into 110.
        // The division drops the rest, so 3 pixels over 4 columns change nothing.
        const int width = std::clamp(m_nLegendColWidth + (m_nDragPos - m_ptDragStart.x) / std::max(columns, 1),
                                     kTrendLeastColumn, kTrendMostColumn);
        changed = width != m_nLegendColWidth;
        m_nLegendColWidth = width;
    } else {
        const int moved = m_nDragPos - m_ptDragStart.y;
        if (m_bDragPlot && moved != 0) {
            m_nPlotHeight = std::max(m_nPlotHeight + moved, 1);
            // The plot hangs below the title band, so its bottom follows from both heights: 30 +
            // 250 + 20 = 300. The title drag below has to compute it afresh for the same reason.
            m_nPlotBottom = m_nTitleHeight + m_nPlotHeight + kTrendPlotTopGap;
            RescalePlot();
            changed = true;
        } else if (m_bDragXBand) {
            const int height = std::clamp(m_nXAxisHeight + moved, kTrendLeastXBand, kTrendMostXBand);
            changed = height != m_nXAxisHeight;
            m_nXAxisHeight = height;
        } else if (m_bDragTitle) {
            // The line may travel further than the band may grow: a title of 30 dragged down by 50
            // ends at 60.
            const int height = std::clamp(m_nTitleHeight + moved, kTrendLeastTitle, kTrendMostTitle);
            changed = height != m_nTitleHeight;
            m_nTitleHeight = height;
            m_nPlotBottom = m_nPlotHeight + m_nTitleHeight + kTrendPlotTopGap;
            RescalePlot();
        }
    }
    if (changed) {
        // Marks the chart as changed just for a real change of size, not for a border that was
        // pressed and let go.
        m_bModified = 1;
        UpdateScrollBar();
        Invalidate();
    }
}

// The plot's rectangle, scale and zero line after its height or place changed.
void CTrendView::RescalePlot()
{
    // Callers set m_nPlotHeight and m_nPlotBottom first. The zero line comes last, since ZeroLine
    // reads the new scale.
    m_rcPlot = GetPlotRect();
    // A chart whose values are all equal has no range; 1.0 stands in so that the division holds.
    const double range = m_dMax - m_dMin > 0 ? m_dMax - m_dMin : 1.0;
    m_dScale = m_nPlotHeight / range;
    m_nZeroY = ZeroLine();
}

// With no negative values zero lies on the plot's bottom. Otherwise it is raised by the negative
// part: bottom 300, a scale of 1 and a minimum of -50 give 250.
int CTrendView::ZeroLine() const { return m_nPlotBottom + (m_dMin < 0 ? int(m_dScale * m_dMin) : 0); }

void CTrendView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The codes from VK_PRIOR to VK_DOWN are contiguous: the two page keys, End, Home and the four
    // arrows. Left and Up have no case of their own below and reach the default.
    if (m_aRecordsets.empty() || nChar < VK_PRIOR || nChar > VK_DOWN) {
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const int last = std::max(m_nBucketCount - 1, 0);
    const int page = PageWidth();
    int bucket = m_nCurBucket;
    switch (nChar) {
    case VK_PRIOR: bucket = std::max(m_nCurBucket - page, 0); break;
    case VK_NEXT: bucket = std::min(m_nCurBucket + page, last); break;
    case VK_END: bucket = last; break;
    case VK_HOME: bucket = 0; break;
    case VK_RIGHT:
    case VK_DOWN: bucket = std::min(m_nCurBucket + 1, last); break;
    default: bucket = std::max(m_nCurBucket - 1, 0); break;
    }
    // The current bucket is brought into the page.
    const int shown = std::max(BucketsPerPage(), 1);
    int first = m_nFirstBucket;
    if (bucket < first)
        first = bucket;
    else if (bucket > first + shown - 1)
        first = bucket - (shown - 1);
    SelectBucket(bucket, first);
}

void CTrendView::OnContextMenu(CWnd*, CPoint point)
{
    if (m_aRecordsets.empty())
        return;
    CRect client;
    GetClientRect(&client);
    // Windows sends -1, -1 when the menu is called from the keyboard; the menu then opens at the
    // middle of the window.
    if (point.x == -1 && point.y == -1) {
        point = client.CenterPoint();
        ClientToScreen(&point);
    }
    // Two forms of the point are kept: `point` stays in screen coordinates for the menus, `at` is
    // in view coordinates for the hit tests.
    CPoint at = point;
    ScreenToClient(&at);
    at.y += m_nScrollY;
    CWnd* owner = AfxGetMainWnd() ? AfxGetMainWnd() : this;
    UINT menuId = ResId::kTrendViewMenu;
    if (GetTitleRect().PtInRect(at)) {
        menuId = ResId::kTrendTitleMenu;
    } else {
        for (size_t line = 0; line < m_pCurCells.size(); ++line) {
            CRect cell = m_pCurCells[line];
            const int rowHeight = cell.Height() + 1;
            // Counts rows upwards from the current value. With the cell's top at 201 and rows of
            // 20, y 180 to 199 is row 1, 160 to 179 row 2 and 140 to 159 row 3.
            const int rowsUp = (cell.top - 2 - at.y) / std::max(rowHeight, 1) + 1;
            // The test of y is needed beside rowsUp: at y 200 the division cuts -1 / 20 to 0 and
            // would still give row 1.
            if (at.y >= cell.top - 1 || at.x < cell.left - 1 || at.x >= cell.right || rowsUp > kTrendXAxisRowsUp)
                continue;
            // Stored before a picker or menu opens, so it already tells the column when a command
            // comes from there.
            m_nHitColumn = int(line);
            if (rowsUp == kTrendColourRowsUp) {
                OpenColourPicker(point, owner);
                return;
            }
            menuId = rowsUp == kTrendYAxisRowsUp ? ResId::kTrendYAxisMenu : ResId::kTrendXAxisMenu;
            break;
        }
    }
    CMenu menu;
    if (!menu.LoadMenu(menuId) || !menu.GetSubMenu(0))
        return;
    // A popup is tracked as the first submenu of the loaded menu. Its commands go to the main
    // window, or to the view where there is none.
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, owner);
}

// The colours of a line: the sixteen of the table and a custom grey.
void CTrendView::OpenColourPicker(CPoint screen, CWnd* owner)
{
    CColorTable table;
    table.AddCustomColor(kTrendCustomColour);
    CPickerMenu picker(CPickerMenu::kWithAutomatic);
    picker.SetPrompt(CString::FromUtf8(kTrendColourPrompt));
    if (!picker.CreatePopupMenu())
        return;
    // Sized once before the loop, so the string pointers given to AppendMenu stay valid until the
    // picker closes.
    std::vector<CString> names(kTrendColourCount);
    for (UINT i = 0; i < kTrendColourCount; ++i) {
        table.GetColorName(&names[i], int(i));
        picker.AppendMenu(MF_OWNERDRAW, kTrendFirstColourCmd + i, names[i].GetString());
    }
    picker.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, owner);
}
