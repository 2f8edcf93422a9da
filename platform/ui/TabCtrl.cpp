/*
 * Presents a QTabBar, held in a frame and found by its object name, as a tab control addressed by
 * index. Each tab's data holds its image index, which ShowImage turns into an icon from the image
 * list. A selection change by the user reaches the parent as TCN_SELCHANGE; m_bProgramChange,
 * raised around the control's own changes to the bar, holds back the notice for those.
 */
#include "platform/ui/TabCtrl.h"

#include "platform/gdi/ImageList.h"
#include "platform/ui/WinApp.h"

#include <QFrame>
#include <algorithm>
#include <QPixmap>
#include <QTabBar>

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {

// The tab row follows the window's width.
class TabHost : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QFrame::resizeEvent(e);
        if (auto* bar = findChild<QTabBar*>("tabs"))
            bar->setGeometry(0, 0, width(), bar->sizeHint().height());
    }
};

} // namespace

QWidget* CTabCtrl::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    auto* host = new TabHost(parent);
    host->setFrameShape(QFrame::NoFrame);
    auto* bar = new QTabBar(host);
    bar->setObjectName("tabs");
    bar->setDrawBase(true);
    bar->setExpanding(false);
    host->hide();
    return host;
}

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    // Runs after the base Create because Bar finds nothing until the host widget exists.
    OnControlAttached();
    return TRUE;
}

QTabBar* CTabCtrl::Bar() const
{
    QWidget* host = GetWidget();
    return host ? host->findChild<QTabBar*>("tabs") : nullptr;
}

void CTabCtrl::OnControlAttached()
{
    QTabBar* bar = Bar();
    if (!bar)
        return;
    if (GetStyle() & TCS_FOCUSNEVER)
        bar->setFocusPolicy(Qt::NoFocus);
    // The bar is also the connection's context, so the connection ends with it.
    QObject::connect(bar, &QTabBar::currentChanged, bar, [this](int) {
        if (!m_bProgramChange)
            NotifySelChange();
    });
}

void CTabCtrl::NotifySelChange()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CWinApp::NoteInput();
    // Lives on the stack: a handler may use the pointer only while SendMessage runs.
    NMHDR hdr;
    hdr.hwndFrom = m_hWnd;
    hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    hdr.code = TCN_SELCHANGE;
    parent->SendMessage(WM_NOTIFY, WPARAM(hdr.idFrom), reinterpret_cast<LPARAM>(&hdr));
}

int CTabCtrl::InsertItem(int nItem, const char* text, int image)
{
    QTabBar* bar = Bar();
    if (!bar || nItem < 0)
        return -1;
    // Qt selects the first tab put into an empty bar and signals it, which must not look like a
    // user's choice.
    m_bProgramChange = true;
    // An index past the end appends: 9 with three tabs gives 3.
    const int at = bar->insertTab(std::min(nItem, bar->count()), CString(text ? text : "").ToQString());
    bar->setTabData(at, image);
    ShowImage(at);
    // A new text or icon can change the bar's height, and no resize of the host follows to adjust
    // it.
    bar->setGeometry(0, 0, GetWidget()->width(), bar->sizeHint().height());
    m_bProgramChange = false;
    return at;
}

BOOL CTabCtrl::DeleteItem(int nItem)
{
    QTabBar* bar = Bar();
    if (!bar || nItem < 0 || nItem >= bar->count())
        return FALSE;
    // Removing the current tab makes Qt select another and signal it.
    m_bProgramChange = true;
    bar->removeTab(nItem);
    m_bProgramChange = false;
    return TRUE;
}

int CTabCtrl::GetItemCount() const
{
    const QTabBar* bar = Bar();
    return bar ? bar->count() : 0;
}

int CTabCtrl::GetCurSel() const
{
    const QTabBar* bar = Bar();
    return bar ? bar->currentIndex() : -1;
}

int CTabCtrl::SetCurSel(int nItem)
{
    QTabBar* bar = Bar();
    if (!bar || nItem < 0 || nItem >= bar->count())
        return -1;
    // Returned to the caller; -1 when no tab was selected.
    const int old = bar->currentIndex();
    m_bProgramChange = true;
    bar->setCurrentIndex(nItem);
    m_bProgramChange = false;
    return old;
}

CString CTabCtrl::GetItemText(int nItem) const
{
    const QTabBar* bar = Bar();
    if (!bar || nItem < 0 || nItem >= bar->count())
        return CString();
    return CString::FromQString(bar->tabText(nItem));
}

BOOL CTabCtrl::SetItemText(int nItem, const char* text)
{
    QTabBar* bar = Bar();
    if (!bar || nItem < 0 || nItem >= bar->count())
        return FALSE;
    bar->setTabText(nItem, CString(text ? text : "").ToQString());
    return TRUE;
}

int CTabCtrl::GetItemImage(int nItem) const
{
    const QTabBar* bar = Bar();
    if (!bar || nItem < 0 || nItem >= bar->count())
        return -1;
    return bar->tabData(nItem).toInt();
}

BOOL CTabCtrl::SetItemImage(int nItem, int image)
{
    QTabBar* bar = Bar();
    if (!bar || nItem < 0 || nItem >= bar->count())
        return FALSE;
    bar->setTabData(nItem, image);
    ShowImage(nItem);
    return TRUE;
}

// Callers must have checked that the bar exists and nItem is in range.
void CTabCtrl::ShowImage(int nItem) const
{
    QTabBar* bar = Bar();
    const int image = bar->tabData(nItem).toInt();
    // An index outside the list only clears the icon; the tab data keeps it, so a later
    // SetImageList can still show it.
    if (!m_pImageList || image < 0 || image >= m_pImageList->GetImageCount()) {
        bar->setTabIcon(nItem, QIcon());
        return;
    }
    bar->setTabIcon(nItem, QIcon(QPixmap::fromImage(m_pImageList->GetImage(image))));
}

BOOL CTabCtrl::GetItemRect(int nItem, LPRECT rect) const
{
    const QTabBar* bar = Bar();
    if (!bar || !rect || nItem < 0 || nItem >= bar->count())
        return FALSE;
    // tabRect is relative to the bar, so the bar's position is added to give host coordinates.
    // Right and bottom are exclusive: left 10 and width 50 give 60.
    const QRect r = bar->tabRect(nItem).translated(bar->pos());
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

CImageList* CTabCtrl::SetImageList(CImageList* list)
{
    CImageList* old = m_pImageList;
    // Only the pointer is kept, so the list must outlive its use here. Icons hold copies of the
    // pictures, hence every tab is shown again for a new list, and a null list clears them.
    m_pImageList = list;
    if (QTabBar* bar = Bar())
        for (int i = 0; i < bar->count(); ++i)
            ShowImage(i);
    return old;
}
