/*
 * Lays child windows out as captioned bands in rows and paints the bands' backgrounds and
 * captions. AddBar, SetBandInfo and OnSize all end in RecalcBands, which stores a rectangle in
 * each band it places and moves the band's child; OnPaint and GetRect only read those rectangles.
 * Create has to succeed before AddBar, since the bands need the inner window that CreateHostWidget
 * makes.
 */
#include "platform/ui/ReBar.h"

#include "platform/core/String.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WndHost_p.h"

#include <QMainWindow>
#include <QToolBar>
#include <algorithm>

IMPLEMENT_DYNAMIC(CReBar, CControlBar)

namespace {

constexpr int kBorder = 2;     // around each band
constexpr int kCaptionGap = 4; // between a band's caption and its child

} // namespace

// The bar docks in the frame as a tool-bar area of its own; the bands live in
// an inner window that the bar paints and sizes.
QWidget* CReBar::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    auto* outer = new QToolBar;
    outer->setParent(parent);
    outer->hide(); // until shown, or it would show with its parent
    outer->setMovable(false);
    outer->setFloatable(false);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new WndHost(this, nullptr);
    inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An empty bar keeps 4 pixels of height, the same floor RecalcBands uses.
    inner->setMinimumHeight(kBorder * 2);
    // The tool bar takes ownership of the inner window, which was made without a parent.
    outer->addWidget(inner);
    m_pInner = inner;
    return outer;
}

QWidget* CReBar::ClientOf(QWidget*) { return m_pInner; }

BOOL CReBar::Create(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID)
{
    m_dwBarStyle = dwStyle & 0xFFFF;
    // WS_VISIBLE is held back so that the bar is docked before it is first shown.
    if (!CWnd::CreateEx(0, nullptr, nullptr, (dwStyle | WS_CHILD) & ~WS_VISIBLE, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    SetOwner(pParentWnd);
    // Under a parent that is not a QMainWindow the bar stays a plain child and is not docked.
    if (auto* main = pParentWnd ? qobject_cast<QMainWindow*>(pParentWnd->GetWidget()) : nullptr)
        main->addToolBar(Qt::TopToolBarArea, qobject_cast<QToolBar*>(GetWidget()));
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CReBar::AddBar(CWnd* pBar, const char* pszText, UINT nStyle)
{
    if (!m_hWnd || !pBar || !pBar->GetWidget())
        return FALSE;
    QWidget* widget = pBar->GetWidget();
    // A docked tool bar has to leave the main window's layout before it gets a new parent.
    // removeToolBar also hides it, which the ShowWindow below undoes.
    if (auto* tb = qobject_cast<QToolBar*>(widget))
        if (auto* main = qobject_cast<QMainWindow*>(tb->parentWidget()))
            main->removeToolBar(tb);
    // A band's child shows with the band.
    pBar->SetParent(this);
    pBar->ShowWindow(SW_SHOW);
    Band band;
    // The band keeps only the pointer. RecalcBands tolerates a child whose widget is gone, but the
    // CWnd object itself must still exist.
    band.child = pBar;
    band.text = pszText ? CString(pszText) : CString();
    band.style = nStyle;
    band.info.clrFore = GetSysColor(COLOR_BTNTEXT);
    band.info.clrBack = GetSysColor(COLOR_BTNFACE);
    const QSize hint = widget->sizeHint();
    // An invalid size hint is -1, which would wrap to a huge value as UINT, so it becomes 0 first.
    band.info.cx = UINT(std::max(hint.width(), 0));
    m_bands.push_back(band);
    RecalcBands();
    return TRUE;
}

BOOL CReBar::SetBandInfo(UINT uBand, const REBARBANDINFO& info)
{
    if (uBand >= m_bands.size())
        return FALSE;
    REBARBANDINFO& b = m_bands[uBand].info;
    if (info.fMask & RBBIM_COLORS) {
        b.clrFore = info.clrFore;
        b.clrBack = info.clrBack;
    }
    if (info.fMask & RBBIM_CHILDSIZE) {
        b.cxMinChild = info.cxMinChild;
        b.cyMinChild = info.cyMinChild;
    }
    if (info.fMask & RBBIM_SIZE)
        b.cx = info.cx;
    if (info.fMask & RBBIM_IDEALSIZE)
        b.cxIdeal = info.cxIdeal;
    RecalcBands();
    // New colours alone move no child, so the repaint has to be asked for.
    Invalidate();
    return TRUE;
}

BOOL CReBar::GetBandInfo(UINT uBand, REBARBANDINFO& info) const
{
    if (uBand >= m_bands.size())
        return FALSE;
    // The caller's mask survives the copy of the whole structure. The other fields are filled
    // whatever the mask says.
    const UINT mask = info.fMask;
    info = m_bands[uBand].info;
    info.fMask = mask;
    return TRUE;
}

CWnd* CReBar::GetBandChild(UINT uBand) const { return uBand < m_bands.size() ? m_bands[uBand].child : nullptr; }

BOOL CReBar::GetRect(UINT uBand, LPRECT lpRect) const
{
    if (uBand >= m_bands.size() || !lpRect)
        return FALSE;
    *lpRect = m_bands[uBand].rect;
    return TRUE;
}

int CReBar::CaptionWidth(const Band& band) const
{
    if (band.text.IsEmpty())
        return 0;
    // Measured with the font OnPaint selects, so the room reserved here fits the caption drawn
    // there.
    CClientDC dc(const_cast<CReBar*>(this));
    if (GetFont())
        dc.SelectObject(GetFont());
    return dc.GetTextExtent(band.text).cx + kCaptionGap;
}

void CReBar::RecalcBands()
{
    if (!m_pInner)
        return;
    const int width = m_pInner->width();
    // Rows: a band with RBBS_BREAK (or the first) starts one.
    std::vector<std::vector<size_t>> rows;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        if (!m_bands[i].child->GetWidget())
            continue; // its window is gone already (the frame closing)
        // Testing for no rows, not for index 0, gives the first band with a live widget a row even
        // when earlier bands were skipped.
        if (rows.empty() || (m_bands[i].style & RBBS_BREAK))
            rows.emplace_back();
        rows.back().push_back(i);
    }
    int y = 0;
    for (const auto& row : rows) {
        int height = 0;
        for (size_t i : row) {
            const Band& b = m_bands[i];
            // A row is as high as its tallest child or largest cyMinChild: hints of 22 and 30 give
            // 30, or 34 with both borders.
            height = std::max({height, int(b.info.cyMinChild), b.child->GetWidget()->sizeHint().height()});
        }
        height += 2 * kBorder;
        int x = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            Band& b = m_bands[row[k]];
            const bool last = k + 1 == row.size();
            const int wanted = int(std::max({b.info.cx, b.info.cxIdeal, b.info.cxMinChild})) + CaptionWidth(b);
            // The last band takes the rest of the row. In a bar 300 wide, a first band without
            // caption wanting 100 spans 0 to 104, and a last one wanting 80 spans 104 to 300.
            const int right = last ? std::max(width, x + wanted) : x + wanted + 2 * kBorder;
            b.rect = CRect(x, y, right, y + height);
            const int childLeft = x + kBorder + CaptionWidth(b);
            const int childHeight = std::min(height - 2 * kBorder, b.child->GetWidget()->sizeHint().height());
            // A child lower than its row is centred: one of 22 in a row of 34 starts 6 pixels
            // down.
            const int childTop = y + (height - childHeight) / 2;
            b.child->MoveWindow(childLeft, childTop, std::max(int(b.info.cxMinChild), right - kBorder - childLeft),
                                childHeight, TRUE);
            x = right;
        }
        y += height;
    }
    const int total = std::max(y, 2 * kBorder);
    // Setting the height can resize the inner window and lead back here through OnSize; skipping
    // an unchanged height ends that round.
    if (m_pInner->minimumHeight() != total || m_pInner->maximumHeight() != total)
        m_pInner->setFixedHeight(total);
}

void CReBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    RecalcBands();
}

BOOL CReBar::OnEraseBkgnd(CDC* pDC) { return FillClient(pDC, GetSysColor(COLOR_BTNFACE)); }

void CReBar::OnPaint()
{
    CPaintDC dc(this);
    if (GetFont())
        dc.SelectObject(GetFont());
    // Lets the band's own fill show behind the caption's letters.
    dc.SetBkMode(TRANSPARENT);
    for (const Band& b : m_bands) {
        dc.FillSolidRect(&b.rect, b.info.clrBack);
        if (b.text.IsEmpty())
            continue;
        dc.SetTextColor(b.info.clrFore);
        const CSize size = dc.GetTextExtent(b.text);
        // The caption uses the space RecalcBands left before the child, and is centred in height:
        // text of 14 in a band of 34 starts 10 pixels down.
        dc.TextOut(b.rect.left + kBorder, b.rect.top + (b.rect.Height() - size.cy) / 2, b.text);
    }
}
