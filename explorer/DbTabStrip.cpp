/*
 * Shows the databases of a project set as tabs and opens the one picked. SetDatabaseList loads the
 * paths and the current index, Draw lays out the tabs and stores their rectangles, and TabAt reads
 * those rectangles for clicks and mouse moves, so hit testing depends on an earlier Draw. A click
 * goes through SelectTab, which redraws first and then lets OpenCurrent pass the path to the
 * opener shared by the strips.
 */
#include "explorer/DbTabStrip.h"

#include "explorer/ZarnDockWnd.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApp.h"

#include <algorithm>

namespace {

constexpr int kOneRowLimit = 4; // from four projects on, two rows
constexpr int kMargin = 4;
constexpr UINT kHelpPrompt = 113;
// Just the pointer is kept, so the opener must outlive its registration or be replaced by null.
IProjectSetOpener* g_opener = nullptr;

void Pixel(CDC& dc, int x, int y, COLORREF c) { dc.FillSolidRect(x, y, 1, 1, c); }
void HLine(CDC& dc, int x1, int x2, int y, COLORREF c) { dc.FillSolidRect(x1, y, x2 - x1 + 1, 1, c); }
// Takes y1 and y2 in either order and draws both ends; HLine needs x1 no greater than x2.
void VLine(CDC& dc, int x, int y1, int y2, COLORREF c)
{
    dc.FillSolidRect(x, std::min(y1, y2), 1, std::abs(y2 - y1) + 1, c);
}

} // namespace

void SetProjectSetOpener(IProjectSetOpener* opener) { g_opener = opener; }

IProjectSetOpener* GetProjectSetOpener() { return g_opener; }

CString CDbTabStrip::FileTitle(const CString& path)
{
    // Without a separator both searches give -1 and Mid starts at 0. Only the last extension goes:
    // data/shop.v2.mdb gives shop.v2.
    CString title = path.Mid(std::max(path.ReverseFind('\\'), path.ReverseFind('/')) + 1);
    const int dot = title.ReverseFind('.');
    return dot >= 0 ? title.Left(dot) : title;
}

CZarnDoc* CDbTabStrip::GetDocument() const { return m_pDockWnd ? m_pDockWnd->GetCurrentDocument() : nullptr; }

int CDbTabStrip::GetRowCount() const
{
    const int n = m_paths.GetSize();
    return n == 0 ? 0 : n < kOneRowLimit ? 1 : 2;
}

CRect CDbTabStrip::GetTabRect(int index) const
{
    return index >= 0 && index < int(m_tabRects.size()) ? m_tabRects[size_t(index)] : CRect(0, 0, 0, 0);
}

// Returns the opener's result, or 0 when this set is already loaded, the list is empty or open is
// FALSE.
int CDbTabStrip::SetDatabaseList(const CString& setPath, const CStringArray& paths, const CString& currentPath,
                                 BOOL open)
{
    if (setPath == m_strSetPath)
        return 0;
    m_strSetPath = setPath;
    m_paths.Copy(paths);
    // Paths and blank rectangles are in place before RecalcLayout, so GetRowCount already answers
    // for the new list.
    m_tabRects.assign(size_t(m_paths.GetSize()), CRect(0, 0, 0, 0));
    if (m_pDockWnd && m_pDockWnd->GetSafeHwnd()) {
        m_pDockWnd->RecalcLayout(TRUE);
        m_pDockWnd->UpdateWindow();
    }
    // The first equal path wins; when none matches, the first tab is current.
    m_nCurrent = 0;
    for (int i = 0; i < m_paths.GetSize(); ++i)
        if (m_paths[i] == currentPath) {
            m_nCurrent = i;
            break;
        }
    if (m_paths.GetSize() == 0)
        return 0;
    if (GetSafeHwnd()) {
        Invalidate();
        UpdateWindow();
    }
    if (!open)
        return 0;
    OpenCurrent();
    return m_nOpenResult;
}

// Without an opener or with an empty list the result is 0.
void CDbTabStrip::OpenCurrent()
{
    m_nOpenResult = g_opener && m_nCurrent < m_paths.GetSize()
        ? g_opener->OpenProjectOfSet(GetDocument(), m_strSetPath, m_paths[m_nCurrent])
        : 0;
}

void CDbTabStrip::SelectTab(int index, BOOL open)
{
    // Picking the current tab again neither redraws nor reopens its project.
    if (index == m_nCurrent || index < 0 || index >= m_paths.GetSize())
        return;
    const int old = m_nCurrent;
    m_nCurrent = index;
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        CRect oldRect = GetTabRect(old);
        // The current tab is drawn beyond its rectangle, from x - 3 to x + w + 1 and down to y + h
        // + 2, so erasing it takes a wider margin than a plain tab needs.
        oldRect.InflateRect(4, 4);
        CRect newRect = GetTabRect(index);
        newRect.InflateRect(2, 2);
        dc.FillSolidRect(&oldRect, GetSysColor(COLOR_BTNFACE));
        dc.FillSolidRect(&newRect, GetSysColor(COLOR_BTNFACE));
        // Drawn directly rather than by a later paint message, so the new tab shows before the
        // opening starts.
        Draw(dc);
    }
    if (open)
        OpenCurrent();
}

// A path that is not in the list selects the first tab.
void CDbTabStrip::SelectTabByPath(const CString& path, BOOL open)
{
    int index = 0;
    for (int i = 0; i < m_paths.GetSize(); ++i)
        if (m_paths[i] == path) {
            index = i;
            break;
        }
    SelectTab(index, open);
}

int CDbTabStrip::TabAt(CPoint point) const
{
    for (size_t i = 0; i < m_tabRects.size(); ++i) {
        CRect hit = m_tabRects[i];
        // PtInRect leaves out the right and bottom edges: a tab stored as 4 to 103 needs 104 here
        // for pixel 103 to count.
        hit.right += 1; // the stored rectangle's right and bottom are inclusive
        hit.bottom += 1;
        if (hit.PtInRect(point))
            return int(i);
    }
    return -1;
}

void CDbTabStrip::OnLButtonDown(UINT, CPoint point)
{
    const int tab = TabAt(point);
    if (tab >= 0)
        SelectTab(tab, TRUE);
}

void CDbTabStrip::OnMouseMove(UINT, CPoint point)
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame)
        return;
    const int tab = TabAt(point);
    if (tab < 0)
        frame->SetMessageText(kHelpPrompt);
    else
        frame->SetMessageText(CString::FromUtf8("数据库: ") + FileTitle(m_paths[tab]));
}

BOOL CDbTabStrip::OnEraseBkgnd(CDC* pDC) { return FillClient(pDC, GetSysColor(COLOR_BTNFACE)); }

void CDbTabStrip::OnPaint()
{
    CPaintDC dc(this);
    Draw(dc);
}

// noLeft and noRight drop the edge beside the current tab, which overlaps its neighbours. With the
// current tab at x 104 and w 100, its edges stand at 101 and 205, inside the tabs on both sides.
void CDbTabStrip::DrawTab(CDC& dc, int x, int y, int w, int h, BOOL noLeft, BOOL noRight)
{
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if (!noLeft) {
        VLine(dc, x, y, y + h - 2, light);
        Pixel(dc, x + 1, y + h - 1, light);
    }
    HLine(dc, x + 2, x + w - 4, y + h, shadow);
    if (!noRight) {
        Pixel(dc, x + w - 3, y + h, shadow);
        Pixel(dc, x + w - 2, y + h - 1, shadow);
        VLine(dc, x + w - 1, y + h - 2, y, shadow);
    }
}

void CDbTabStrip::DrawCurrentTab(CDC& dc, int x, int y, int w, int h)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // Clears the strip's top shadow line above this tab, so the tab looks open upwards; its row is
    // always the upper one.
    HLine(dc, x - 3, x + w, y - 1, face);
    VLine(dc, x - 3, y, y + h, light);
    Pixel(dc, x - 2, y + h + 1, light);
    HLine(dc, x - 1, x + w - 2, y + h + 2, shadow);
    HLine(dc, x - 1, x + w - 2, y + h + 1, face);
    Pixel(dc, x + w - 1, y + h + 2, shadow);
    Pixel(dc, x + w, y + h + 1, shadow);
    VLine(dc, x + w + 1, y + h, y, shadow);
}

void CDbTabStrip::Draw(CDC& dc)
{
    const int n = m_paths.GetSize();
    if (n == 0)
        return;
    CRect client;
    GetClientRect(&client);
    const int rows = GetRowCount();
    // With two rows the first takes the smaller half: five tabs split into 0 to 1 and 2 to 4.
    const int firstHalf = rows == 1 ? n : n / 2;
    // The current tab's row stands on top.
    const BOOL swapped = rows == 2 && m_nCurrent < firstHalf;
    // A change of rows moves every tab, so the whole client area is cleared, not just two tabs.
    if (swapped != m_bRowsSwapped) {
        m_bRowsSwapped = swapped;
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    }
    // The 6 pixels leave room for the top line, the row offsets and the current tab's overhang. A
    // height of 46 with two rows gives h = 20, with rows at top + 1 and top + 22.
    const int h = (client.Height() - 6) / rows;
    if (h <= 0)
        return;
    HLine(dc, client.left, client.right, client.top, GetSysColor(COLOR_BTNSHADOW));
    m_tabRects.assign(size_t(n), CRect(0, 0, 0, 0));
    struct Row {
        int begin, end, y;
    };
    const BOOL firstOnTop = rows == 1 || swapped;
    // The upper row comes first. With five tabs and tab 3 current, 2 to 4 stand above 0 to 1; with
    // tab 1 current it is the reverse. A single row uses only the first entry.
    const Row rowList[2] = {{firstOnTop ? 0 : firstHalf, firstOnTop ? firstHalf : n, client.top + 1},
                            {firstOnTop ? firstHalf : 0, firstOnTop ? n : firstHalf, client.top + h + 2}};
    CFont* oldFont = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    for (int r = 0; r < rows; ++r) {
        const Row& row = rowList[r];
        const int count = row.end - row.begin;
        if (count <= 0)
            continue;
        // Each row shares the width among its own tabs, so widths can differ between rows: 308
        // pixels give three tabs 100 each, at 4, 104 and 204.
        const int w = (client.Width() - 2 * kMargin) / count;
        int x = client.left + kMargin;
        for (int i = row.begin; i < row.end; ++i, x += w) {
            m_tabRects[size_t(i)] = CRect(x, row.y, x + w - 1, row.y + h - 1);
            if (i == m_nCurrent)
                DrawCurrentTab(dc, x, row.y, w, h);
            else
                DrawTab(dc, x, row.y, w, h, i == m_nCurrent + 1 && i > row.begin, i == m_nCurrent - 1 && i + 1 < row.end);
            CRect caption = m_tabRects[size_t(i)];
            caption.DeflateRect(3, 0);
            // Two more pixels off the top move the centred caption of the current tab down by one.
            caption.top += i == m_nCurrent ? 3 : 1;
            dc.DrawText(FileTitle(m_paths[i]), &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
    }
    // The device context gets its former font back, as it belongs to the caller.
    dc.SelectObject(oldFont);
}
