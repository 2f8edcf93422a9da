// The record list under the keyboard and the mouse: which cell is current,
// the band of row numbers and the frame of the current cell.
#include "recview/RecordGridKeys.h"
#include "recview/RecordsetView_p.h"

#include "platform/dao/DaoConstants.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/WinApp.h"
#include "res/ResourceIds.h"

#include <algorithm>

namespace {

// Turns points and keys into cells of the grid, moves the current cell and paints the band of row
// numbers and the current cell's frame. The mouse and key handlers settle on a row and a column
// and pass them to MoveToCell, which hides the mark, changes the cell, scrolls it into view and
// shows the mark again. Rows share one height, so a row comes from a division, while a column is
// found by adding up the visible widths. Title and band do not scroll, so a point is tested
// against them before the scroll position is added.
constexpr int kMarkThickness = 3;
constexpr int kDefaultDigitWidth = 7;
constexpr COLORREF kBandBack = RGB(224, 224, 224);
constexpr int kBandInset = 3;

} // namespace

// Counts whole rows below the title: a client 205 high with a title of 20 and rows of 18 gives 185
// / 18 = 10. The result is at least 1, also without a window or when the title fills the client.
int CRecordsetView::PageRows() const
{
    if (!GetSafeHwnd())
        return 1;
    CRect client;
    GetClientRect(&client);
    return std::max(1, (client.Height() - m_nTitleHeight) / std::max(1, m_nRowHeight));
}

// Without a window the width is worked out for one row and a default digit width. TRUE means that
// a width already in use has changed; the first calculation, from 0, returns FALSE.
BOOL CRecordsetView::CalcRowNumberWidth()
{
    int clientHeight = m_nTitleHeight + m_nRowHeight;
    int digitWidth = kDefaultDigitWidth;
    int topRow = 0;
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        clientHeight = client.Height();
        topRow = GetDeviceScrollPosition().y / std::max(1, m_nRowHeight);
        if (CDC* dc = GetDC()) {
            digitWidth = std::max(1, int(dc->GetTextExtent("9", 1).cx));
            ReleaseDC(dc);
        }
    }
    const int width = RowNumberBandWidth(clientHeight, m_nTitleHeight, m_nRowHeight, topRow, digitWidth);
    const BOOL changed = width != m_nRowNumWidth && m_nRowNumWidth != 0;
    m_nRowNumWidth = width;
    return changed;
}

// Sets row and column on a hit and leaves them alone otherwise. With a title of 20, rows of 18 and
// a scroll of 36, y = 30 gives (30 - 20 + 36) / 18 = row 2.
BOOL CRecordsetView::HitTestCell(CPoint point, int& row, int& column) const
{
    if (!m_pRecordset || point.y < m_nTitleHeight || point.x < m_nRowNumWidth)
        return FALSE;
    const CPoint scroll = GetSafeHwnd() ? GetDeviceScrollPosition() : CPoint(0, 0);
    const int hitRow = (point.y - m_nTitleHeight + scroll.y) / std::max(1, m_nRowHeight);
    if (hitRow >= m_nRecordCount)
        return FALSE;
    const int hitColumn = ColumnAtX(point.x);
    if (hitColumn < 0)
        return FALSE;
    row = hitRow;
    column = hitColumn;
    return TRUE;
}

int CRecordsetView::ColumnAtX(int clientX) const
{
    if (clientX < m_nRowNumWidth)
        return -1;
    // The band is ruled out in client units above; from here on x includes the scroll. With a band
    // of 40, widths 100 and 50 and a scroll of 30, clientX 115 becomes 145 and falls in the second
    // column, 140 to 190.
    const int x = clientX + (GetSafeHwnd() ? GetDeviceScrollPosition().x : 0);
    for (int c = 0, left = m_nRowNumWidth; c < GetColumnCount(); ++c) {
        if (!m_arrVisible[c])
            continue;
        const int right = left + int(m_arrWidths[c]);
        if (x >= left && x < right)
            return c;
        left = right;
    }
    return -1;
}

void CRecordsetView::MoveToCell(int row, int column)
{
    if (row == m_nCurRow && column == m_nCurCol)
        return;
    // CurrentCellRect works from the current row and column, so the mark is hidden before they
    // change and shown after the scroll has settled.
    HideCellMark();
    SetCurrentCell(row, column);
    EnsureCurrentCellShown();
    ShowCellMark();
    // The list and calendar buttons follow the cell under a resting pointer.
    if (CanEditRecords())
        RefreshHover();
}

void CRecordsetView::EnsureCurrentCellShown()
{
    if (!GetSafeHwnd() || !m_pRecordset)
        return;
    CRect client;
    GetClientRect(&client);
    CPoint scroll = GetDeviceScrollPosition();
    const int top = m_nCurRow * m_nRowHeight;
    // A page is whole rows, so a row cut off at the bottom counts as not shown. With rows of 18, a
    // page of 10 and no scroll, row 12 ends at 234, past 180, and the list scrolls to 54.
    const int page = PageRows() * m_nRowHeight;
    if (top < scroll.y)
        scroll.y = top;
    else if (m_nCurRow == m_nRecordCount - 1 && top + m_nRowHeight > scroll.y + page)
        scroll.y = GetScrollLimit(SB_VERT); // the last row: the thumb at the end
    else if (top + m_nRowHeight > scroll.y + page)
        scroll.y = top + m_nRowHeight - page;
    const int left = ColumnLeft(m_nCurCol) - m_nRowNumWidth;
    const int right = left + GetColumnWidth(m_nCurCol);
    const int width = std::max(1, client.Width() - m_nRowNumWidth);
    if (left < scroll.x)
        scroll.x = left;
    else if (right > scroll.x + width)
        scroll.x = std::min(left, right - width);
    if (scroll != GetDeviceScrollPosition())
        ScrollToPosition(scroll);
}

void CRecordsetView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_pRecordset || GetColumnCount() == 0) {
        CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (nChar == VK_ESCAPE) {
        SelectColumnRange(-1, -1);
        return;
    }
    if (m_cellUnit->KeyIntoActiveUnit(nChar))
        return;
    // The rows a key may reach are known before it moves.
    KnowRecords(m_nCurRow + 2L * PageRows() + 1);
    // A key that leaves the blank row commits the new record first; the
    // record added, the blank row moves one down.
    const bool leavesRow = nChar == VK_DOWN || nChar == VK_RETURN || nChar == VK_UP || nChar == VK_PRIOR
                           || nChar == VK_NEXT || (nChar == VK_LEFT && m_nCurCol == 0);
    // CommitRow runs just when the key would leave the blank row; if it refuses, CellForKey is
    // told that the move is not allowed. The shape is filled afterwards because a commit can
    // change the record count.
    const bool allowed = !leavesRow || !IsOnNewRow() || CommitRow();
    GridShape shape;
    shape.rows = m_nRecordCount;
    shape.visible = &m_arrVisible;
    shape.page = PageRows();
    const GridCell to = CellForKey(nChar, GridCell{m_nCurRow, m_nCurCol}, shape, allowed);
    MoveToCell(to.row, to.column);
    ShowCellPosition();
}

void CRecordsetView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_drag->Begin(point) || m_cellUnit->PressIntoActiveUnit(nFlags, point))
        return;
    int row = 0, column = 0;
    if (!HitTestCell(point, row, column)) {
        SelectColumnRange(-1, -1);
        CScrollView::OnLButtonDown(nFlags, point);
        return;
    }
    // With Shift the columns from the current one to the clicked one are selected, and the current
    // cell stays as the fixed end of the range.
    if (nFlags & MK_SHIFT) {
        SelectColumnRange(m_nCurCol, column);
        return;
    }
    MoveToCell(row, column);
    ShowCellPosition();
    SelectColumnRange(-1, -1);
    ShowDropButton(FALSE);
}

// A right click makes the cell under it current before the menu comes; on a
// column's title, that column in the current row, so that the menu's column
// commands act on the column clicked.
void CRecordsetView::OnRButtonDown(UINT nFlags, CPoint point)
{
    int row = 0, column = 0;
    if (HitTestCell(point, row, column)) {
        MoveToCell(row, column);
        ShowCellPosition();
    } else if (m_pRecordset && point.y >= 0 && point.y < m_nTitleHeight && (column = ColumnAtX(point.x)) >= 0) {
        MoveToCell(m_nCurRow, column);
        ShowCellPosition();
    }
    CScrollView::OnRButtonDown(nFlags, point);
}

void CRecordsetView::OnContextMenu(CWnd*, CPoint point)
{
    if (!m_pRecordset)
        return;
    // The keyboard asks for a menu with -1, -1 instead of a place, so the menu then opens at the
    // middle of the view. TrackPopupMenu needs screen coordinates.
    if (point.x < 0 || point.y < 0) {
        CRect client;
        GetClientRect(&client);
        point = client.CenterPoint();
        ClientToScreen(&point);
    }
    const bool binary = m_nCurCol >= 0 && m_nCurCol < GetColumnCount() && m_arrDaoTypes[m_nCurCol] == dbLongBinary;
    CMenu menu;
    if (!menu.LoadMenu(binary ? ResId::kRecordListBinaryMenu : ResId::kRecordListMenu) || !menu.GetSubMenu(0))
        return;
    CWnd* target = AfxGetMainWnd() ? AfxGetMainWnd() : this;
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, target);
}

void CRecordsetView::DrawRowNumbers(CDC* pDC, const CRect& area, const CPoint& scroll)
{
    // Starting at scroll.x cancels the horizontal scroll and keeps the band at the left edge of
    // the window.
    CRect band(scroll.x, area.top, scroll.x + m_nRowNumWidth, area.bottom);
    pDC->FillSolidRect(&band, kBandBack);
    CFont font;
    CFont* listFont = pDC->GetCurrentFont();
    if (m_fontRowNum.lfFaceName[0] && font.CreateFontIndirect(&m_fontRowNum))
        pDC->SelectObject(&font);
    pDC->SetTextColor(m_clrRowNum);
    // Painting starts at the row under the top of the area: top 200, title 20 and rows of 18 give
    // row 10, which is numbered 11.
    const int first = std::max(0, (area.top - m_nTitleHeight) / std::max(1, m_nRowHeight));
    for (int row = first; row < m_nRecordCount; ++row) {
        const int top = m_nTitleHeight + row * m_nRowHeight;
        if (top > area.bottom)
            break;
        CString number;
        number.Format("%d", row + 1);
        CRect text(band.left + kBandInset, top, band.right - kBandInset, top + m_nRowHeight);
        pDC->DrawText(number, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    }
    // The list font goes back into the DC before the local font is destroyed at the end of the
    // method.
    if (listFont)
        pDC->SelectObject(listFont);
}

// The rectangle is empty without a record set or when the current column is hidden, and
// DrawCellMark then draws nothing. Otherwise it begins one unit left of and above the cell.
CRect CRecordsetView::CurrentCellRect() const
{
    if (!m_pRecordset || m_nCurCol >= GetColumnCount() || !m_arrVisible[m_nCurCol])
        return CRect();
    const int left = ColumnLeft(m_nCurCol) - 1;
    const int top = m_nTitleHeight + m_nCurRow * m_nRowHeight - 1;
    return CRect(left, top, left + GetColumnWidth(m_nCurCol), top + m_nRowHeight);
}

void CRecordsetView::DrawCellMark(CDC* pDC)
{
    CRect cell = CurrentCellRect();
    if (!m_nCellMarkShown || cell.IsRectEmpty())
        return;
    CBrush brush(RGB(0, 0, 0));
    // Each pass draws a frame one unit thick and steps inwards, so the mark grows into the cell
    // and not over its neighbours.
    for (int i = 0; i < kMarkThickness; ++i) {
        pDC->FrameRect(&cell, &brush);
        cell.DeflateRect(1, 1);
    }
}
