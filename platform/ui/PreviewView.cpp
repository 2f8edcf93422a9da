/*
 * Shows a view's print job on screen by running the view's own printing calls against images
 * instead of a printer. Pages are drawn only after SetPrintView succeeds, since it fills in the
 * printer data, the job settings and the open-job flag that painting relies on; CreateOver makes
 * the window and its optional bar. Bar buttons and the paging keys go through OnCommand, whose
 * paging and zoom commands end in GotoPage. That clamps the page, resets the scroll position and
 * invalidates, and OnPaint then renders the visible sheets anew. EndJob closes what SetPrintView
 * opened, on closing or on destruction.
 */
#include "platform/ui/PreviewView.h"

#include "platform/ui/PaintDC.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/PrintSetup.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kBarHeight = 32;
constexpr int kPageMargin = 8;
// A power of two, not a factor: SheetSize multiplies by 1 << zoom, so 2 means four times the
// fitted size.
constexpr int kMaxZoom = 2;
constexpr int kScrollStep = 40;
constexpr int kWheelStep = 120;
constexpr const char* kOnePageText = "一页";
constexpr const char* kTwoPagesText = "两页";

// The bar's buttons, in order.
const struct {
    const char* text;
    UINT id;
} kBarButtons[] = {{"打印", AFX_ID_PREVIEW_PRINT},     {"下一页", AFX_ID_PREVIEW_NEXT}, {"上一页", AFX_ID_PREVIEW_PREV},
                   {kTwoPagesText, AFX_ID_PREVIEW_NUMPAGE}, {"放大", AFX_ID_PREVIEW_ZOOMIN}, {"缩小", AFX_ID_PREVIEW_ZOOMOUT},
                   {"关闭", AFX_ID_PREVIEW_CLOSE}};

// Keeps the preview over all of its parent's client area as that area
// changes: the frame gives up its menu, bars and panes after the preview
// is made, and may be resized while it shows.
class ParentCover : public QObject {
public:
    // Owned by the covering widget, so it goes with it; the window object
    // may go first.
    ParentCover(QWidget* covering, QWidget* parent) : QObject(covering), m_covering(covering)
    {
        parent->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A Qt widget already has its new size when the resize event arrives, so it can be copied
        // here. The cast holds because the filter is installed on a QWidget.
        if (event->type() == QEvent::Resize)
            m_covering->setGeometry(QRect(QPoint(0, 0), static_cast<QWidget*>(watched)->size()));
        // Not consumed: the parent still has to handle its own resize.
        return false;
    }

private:
    QWidget* m_covering;
};

} // namespace

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView()
{
    // Before the window goes, because the view's OnEndPrintPreview is handed this object. The view
    // must therefore outlive an open job.
    EndJob();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPreviewView::SetPrintView(CView* view, const CPrintInfo& info, CPrintSetup* printer)
{
    if (!printer)
        printer = CPrintSetup::GetCurrent();
    if (!view || !CPrintJob::GetPrinterInfo(printer, &m_printer))
        return FALSE;
    m_pPrintView = view;
    m_info = info;
    // Set before OnPreparePrinting, so the view can already tell a preview from a real print
    // there.
    m_info.m_bPreview = TRUE;
    if (!view->OnPreparePrinting(&m_info))
        return FALSE;
    // The job begins on a page-sized image that reports the printer.
    QImage probe(1, 1, QImage::Format_RGB32);
    // One pixel is enough, as nothing drawn here is kept; the DC takes the printer's measures from
    // m_printer.
    QPainter painter(&probe);
    CDC dc;
    dc.AttachPainter(&painter, m_printer);
    view->OnBeginPrinting(&dc, &m_info);
    dc.DetachTarget();
    m_bJobOpen = TRUE;
    UINT first = 1, last = 1;
    // Read after OnBeginPrinting, so that a range the view sets there counts. The range is the
    // overlap of both limits: pages 1 to 10 with 3 to 65535 asked for gives 3 to 10.
    CPrintJob::GetPageRange(m_info, &first, &last);
    m_nCurrentPage = first;
    return TRUE;
}

void CPreviewView::GotoPage(UINT page)
{
    UINT first = 1, last = 1;
    CPrintJob::GetPageRange(m_info, &first, &last);
    // Two pages side by side end with the last one.
    if (GetShownPages() == 2 && last > first)
        --last;
    // With pages 1 to 5 and two shown, last has become 4, so asking for 5 shows 4 and 5. An empty
    // range goes to first, since std::clamp needs its bounds in order.
    m_nCurrentPage = last < first ? first : std::clamp(page, first, last);
    m_ptScroll = CPoint(0, 0);
    UpdateBar();
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Goes by the remembered choice, not GetShownPages, so zooming in does not change the text.
const char* CPreviewView::PagesButtonText() const { return m_nPages == 2 ? kOnePageText : kTwoPagesText; }

BOOL CPreviewView::CanDoCommand(UINT id) const
{
    UINT first = 1, last = 1;
    CPrintJob::GetPageRange(m_info, &first, &last);
    switch (id) {
    // Tests the rightmost page shown: with two pages from page 4 of 5, 4 + 2 - 1 is not below 5,
    // so there is no next page.
    case AFX_ID_PREVIEW_NEXT: return m_nCurrentPage + GetShownPages() - 1 < last;
    case AFX_ID_PREVIEW_PREV: return m_nCurrentPage > first;
    case AFX_ID_PREVIEW_NUMPAGE: return m_nZoom == 0 && last > first;
    case AFX_ID_PREVIEW_ZOOMIN: return m_nZoom < kMaxZoom;
    case AFX_ID_PREVIEW_ZOOMOUT: return m_nZoom > 0;
    default: return TRUE;
    }
}

void CPreviewView::TogglePages()
{
    m_nPages = m_nPages == 1 ? 2 : 1;
    // Clamps again, as the last allowed start differs: on page 5 of 5, switching to two pages
    // moves back to 4.
    GotoPage(m_nCurrentPage);
}

void CPreviewView::SetZoom(int zoom)
{
    m_nZoom = std::clamp(zoom, 0, kMaxZoom);
    // Zooming changes how many pages show, so the page is clamped again; the scroll position
    // returns to the top left corner.
    GotoPage(m_nCurrentPage);
}

void CPreviewView::ScrollBy(int dx, int dy)
{
    if (!m_nZoom || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(client);
    const CSize sheet = SheetSize();
    const int roomW = client.Width() - 2 * kPageMargin;
    const int roomH = client.Height() - m_nBarHeight - 2 * kPageMargin;
    // The limit leaves the margin visible at the far edge: a client 800 wide has room for 784, so
    // a sheet of 1000 scrolls by at most 216. A sheet that fits cannot move.
    m_ptScroll.x = std::clamp(int(m_ptScroll.x) + dx, 0, std::max(0, int(sheet.cx) - roomW));
    m_ptScroll.y = std::clamp(int(m_ptScroll.y) + dy, 0, std::max(0, int(sheet.cy) - roomH));
    Invalidate(FALSE);
}

CSize CPreviewView::SheetSize() const
{
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(client);
    const UINT pages = GetShownPages();
    // There is a margin on both sides and between the pages: two pages in 640 pixels get (640 -
    // 24) / 2 = 308 each.
    const int roomW = (client.Width() - int(pages + 1) * kPageMargin) / int(pages);
    const int roomH = client.Height() - m_nBarHeight - 2 * kPageMargin;
    // The larger value is taken, so a device reporting no physical size still gets its printable
    // width.
    const int paperWidth = std::max(m_printer.physicalWidth, m_printer.horzRes);
    const int paperHeight = std::max(m_printer.physicalHeight, m_printer.vertRes);
    // No room or no paper gives an empty size, which OnPaint takes as nothing to draw.
    if (roomW <= 0 || roomH <= 0 || paperWidth <= 0 || paperHeight <= 0)
        return CSize(0, 0);
    const double scale = std::min(double(roomW) / paperWidth, double(roomH) / paperHeight) * (1 << m_nZoom);
    return CSize(std::max(1, int(paperWidth * scale)), std::max(1, int(paperHeight * scale)));
}

void CPreviewView::UpdateBar()
{
    if (!m_pBar)
        return;
    for (QPushButton* button : m_pBar->findChildren<QPushButton*>()) {
        const UINT id = button->property("commandId").toUInt();
        button->setEnabled(CanDoCommand(id));
        if (id == AFX_ID_PREVIEW_NUMPAGE)
            button->setText(QString::fromUtf8(PagesButtonText()));
    }
}

BOOL CPreviewView::RenderPage(UINT page, QImage* image)
{
    if (!m_bJobOpen)
        return FALSE;
    return CPrintJob::RenderPage(m_pPrintView, &m_info, m_printer, page, image);
}

BOOL CPreviewView::RenderSheet(UINT page, QImage* sheet)
{
    sheet->fill(Qt::white);
    const int paperWidth = std::max(m_printer.physicalWidth, m_printer.horzRes);
    if (paperWidth <= 0 || sheet->width() <= 0)
        return FALSE;
    // For example, paper 4960 units wide on a 620 pixel image gives 0.125; a printable width of
    // 4720 becomes 590 pixels, and an offset of 120 becomes 15.
    const double scale = double(sheet->width()) / paperWidth;
    QImage area(std::max(1, int(m_printer.horzRes * scale)), std::max(1, int(m_printer.vertRes * scale)),
                QImage::Format_RGB32);
    // CPrintJob::RenderPage whitens the image before asking the view, so a page past the job's end
    // still comes out as a blank sheet, with FALSE returned.
    const BOOL drawn = RenderPage(page, &area);
    QPainter painter(sheet);
    painter.drawImage(QPointF(m_printer.physicalOffsetX * scale, m_printer.physicalOffsetY * scale), area);
    return drawn;
}

BOOL CPreviewView::CreateOver(CWnd* parent, BOOL withBar)
{
    CRect client(0, 0, 640, 480);
    if (parent)
        parent->GetClientRect(client);
    if (!Create(nullptr, "打印预览", WS_CHILD | WS_VISIBLE, client, parent, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (QWidget* area = GetWidget()->parentWidget())
        new ParentCover(GetWidget(), area);
    m_nBarHeight = withBar ? kBarHeight : 0;
    if (!withBar)
        return TRUE;
    m_pBar = new QWidget(GetWidget());
    auto* layout = new QHBoxLayout(m_pBar);
    layout->setContentsMargins(4, 2, 4, 2);
    for (const auto& b : kBarButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), m_pBar);
        const UINT id = b.id;
        button->setProperty("commandId", id);
        // The bar is the connection's context object, so the connection ends with it.
        QObject::connect(button, &QPushButton::clicked, m_pBar, [this, id] { OnCommand(id, 0); });
        layout->addWidget(button);
    }
    layout->addStretch(1);
    m_pBar->setGeometry(0, 0, client.Width(), kBarHeight);
    m_pBar->show();
    UpdateBar();
    return TRUE;
}

void CPreviewView::EndJob()
{
    if (!m_bJobOpen)
        return;
    // Cleared before the view is called, so a second or nested call does nothing; closing and then
    // destroying ends the job once.
    m_bJobOpen = FALSE;
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    CDC dc;
    dc.AttachPainter(&painter, m_printer);
    m_pPrintView->OnEndPrintPreview(&dc, &m_info, POINT{0, 0}, this);
    dc.DetachTarget();
}

void CPreviewView::OnPreviewClose()
{
    EndJob();
    // Taken out of the member first, so that nothing of this object is read once the window is
    // destroyed.
    auto onClosed = std::move(m_onClosed);
    if (GetSafeHwnd())
        DestroyWindow();
    if (onClosed)
        onClosed();
}

void CPreviewView::OnPreviewPrint() { OnPreviewClose(); }

BOOL CPreviewView::OnCommand(WPARAM wParam, LPARAM)
{
    const UINT id = UINT(wParam & 0xFFFF);
    switch (id) {
    case AFX_ID_PREVIEW_CLOSE: OnPreviewClose(); return TRUE;
    case AFX_ID_PREVIEW_PRINT: OnPreviewPrint(); return TRUE;
    default: break;
    }
    // CanDoCommand lets unknown ids through, so this catches greyed commands arriving by key. They
    // count as handled but do nothing; the range test relies on the ids being consecutive.
    if (!CanDoCommand(id))
        return id >= AFX_ID_PREVIEW_CLOSE && id <= AFX_ID_PREVIEW_ZOOMOUT;
    switch (id) {
    case AFX_ID_PREVIEW_NEXT: GotoPage(m_nCurrentPage + 1); return TRUE;
    case AFX_ID_PREVIEW_PREV: GotoPage(m_nCurrentPage - 1); return TRUE;
    case AFX_ID_PREVIEW_NUMPAGE: TogglePages(); return TRUE;
    case AFX_ID_PREVIEW_ZOOMIN: SetZoom(m_nZoom + 1); return TRUE;
    case AFX_ID_PREVIEW_ZOOMOUT: SetZoom(m_nZoom - 1); return TRUE;
    default: return FALSE;
    }
}

BOOL CPreviewView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Multiplied before dividing to keep small turns: a delta of 30 scrolls 10 pixels, a full 120
    // scrolls 40. Turning away from the user is positive and moves up the page.
    ScrollBy(0, -zDelta * kScrollStep / kWheelStep);
    return TRUE;
}

void CPreviewView::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar == VK_NEXT)
        OnCommand(AFX_ID_PREVIEW_NEXT, 0);
    else if (nChar == VK_PRIOR)
        OnCommand(AFX_ID_PREVIEW_PREV, 0);
    else if (nChar == VK_ESCAPE)
        OnCommand(AFX_ID_PREVIEW_CLOSE, 0);
    else if (nChar == VK_DOWN || nChar == VK_UP)
        ScrollBy(0, nChar == VK_DOWN ? kScrollStep : -kScrollStep);
    else if (nChar == VK_RIGHT || nChar == VK_LEFT)
        ScrollBy(nChar == VK_RIGHT ? kScrollStep : -kScrollStep, 0);
}

void CPreviewView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);
    // Filled before the checks below, so the window is grey even with no job open.
    dc.FillSolidRect(client, RGB(128, 128, 128));
    if (!m_bJobOpen || m_printer.horzRes <= 0 || m_printer.vertRes <= 0)
        return;
    // Each whole sheet, the printer's unprintable edge included, as the paper comes out.
    const CSize sheet = SheetSize();
    QImage* surface = dc.Surface();
    if (sheet.cx <= 0 || !surface)
        return;
    UINT first = 1, last = 1;
    CPrintJob::GetPageRange(m_info, &first, &last);
    const int pages = int(GetShownPages());
    const int rowWidth = pages * int(sheet.cx) + (pages - 1) * kPageMargin;
    // Centred while the pages fit; zoomed in beyond the window, moved by the scroll position.
    const int left = std::max(kPageMargin, (client.Width() - rowWidth) / 2) - int(m_ptScroll.x);
    const int top = m_nBarHeight + kPageMargin - int(m_ptScroll.y);
    QPainter painter(surface);
    // The bound on last leaves the second place empty when a one-page job is shown in two-page
    // mode. Every repaint runs the view's OnPrint again, so that must be repeatable in any order.
    for (int i = 0; i < pages && m_nCurrentPage + UINT(i) <= last; ++i) {
        QImage page(int(sheet.cx), int(sheet.cy), QImage::Format_RGB32);
        RenderSheet(m_nCurrentPage + UINT(i), &page);
        painter.drawImage(left + i * (int(sheet.cx) + kPageMargin), top, page);
    }
}

void CPreviewView::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_pBar)
        m_pBar->setGeometry(0, 0, cx, m_nBarHeight);
}

// The bar is a child widget that Qt deletes with the window, so the pointer is dropped here to
// keep UpdateBar and OnSize off it.
void CPreviewView::PostNcDestroy() { m_pBar = nullptr; }
