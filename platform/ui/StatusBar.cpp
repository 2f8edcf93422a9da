#include "platform/ui/StatusBar.h"

#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QStatusBar>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

// A pane's update handlers set its text; a disabled pane shows nothing.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusCmdUI(CStatusBar* bar, int index) : m_bar(bar), m_index(index) {}
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        UINT id = 0, style = 0;
        int width = 0;
        m_bar->GetPaneInfo(m_index, id, style, width);
        m_bar->SetPaneStyle(m_index, bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        UINT id = 0, style = 0;
        int width = 0;
        m_bar->GetPaneInfo(m_index, id, style, width);
        m_bar->SetPaneStyle(m_index, nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(const char* lpszText) override { m_bar->SetPaneText(m_index, lpszText); }

private:
    CStatusBar* m_bar;
    int m_index;
};

// Each pane shown lays the window around the bar out again: the window's
// layout waits while the panes are made and runs once after the last.
class WindowLayoutHold {
public:
    explicit WindowLayoutHold(QWidget* bar)
    {
        QWidget* window = bar->window();
        m_layout = window != bar ? window->layout() : nullptr;
        if (m_layout && m_layout->isEnabled())
            m_layout->setEnabled(false);
        else
            m_layout = nullptr;
    }
    ~WindowLayoutHold()
    {
        if (!m_layout)
            return;
        m_layout->setEnabled(true);
        m_layout->activate();
    }
    WindowLayoutHold(const WindowLayoutHold&) = delete;
    WindowLayoutHold& operator=(const WindowLayoutHold&) = delete;

private:
    QLayout* m_layout;
};

} // namespace

QWidget* CStatusBar::CreateHostWidget(QWidget*, const CREATESTRUCT&)
{
    auto* bar = new QStatusBar;
    bar->setSizeGripEnabled(false);
    return bar;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_dwBarStyle = dwStyle & 0xFFFF;
    if (!CWnd::CreateEx(0, nullptr, nullptr, (dwStyle | WS_CHILD) & ~WS_VISIBLE, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    SetOwner(pParentWnd);
    auto* main = pParentWnd ? qobject_cast<QMainWindow*>(pParentWnd->GetWidget()) : nullptr;
    if (main)
        main->setStatusBar(qobject_cast<QStatusBar*>(GetWidget()));
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    auto* bar = qobject_cast<QStatusBar*>(GetWidget());
    if (!bar)
        return FALSE;
    const WindowLayoutHold hold(bar);
    for (Pane& p : m_panes)
        delete p.label;
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        Pane p;
        p.id = lpIDArray ? lpIDArray[i] : 0;
        p.label = new QLabel(bar);
        p.label->setFrameShape(QFrame::Panel);
        p.label->setFrameShadow(QFrame::Sunken);
        if (p.id == 0) {
            p.style = SBPS_NOBORDERS | SBPS_STRETCH;
            p.label->setFrameShape(QFrame::NoFrame);
            bar->addWidget(p.label, 1);
        } else {
            // The indicator's string gives the pane its width.
            const QString sample = LoadStringById(p.id).ToQString();
            p.width = QFontMetrics(p.label->font()).horizontalAdvance(sample);
            p.label->setMinimumWidth(p.width);
            bar->addPermanentWidget(p.label);
        }
        m_panes.push_back(p);
    }
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind)
            return int(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetPaneCount() ? m_panes[size_t(nIndex)].id : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (nIndex < 0 || nIndex >= GetPaneCount()) {
        *lpRect = CRect();
        return;
    }
    const QLabel* l = m_panes[size_t(nIndex)].label;
    const QPoint tl = l->mapTo(GetWidget(), QPoint(0, 0));
    *lpRect = CRect(tl.x(), tl.y(), tl.x() + l->width(), tl.y() + l->height());
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return CString();
    return CString::FromQString(m_panes[size_t(nIndex)].label->text());
}

BOOL CStatusBar::SetPaneText(int nIndex, const char* lpszNewText, BOOL)
{
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return FALSE;
    Pane& p = m_panes[size_t(nIndex)];
    p.label->setText((p.style & SBPS_DISABLED) ? QString() : CString(lpszNewText).ToQString());
    p.label->setProperty("paneText", CString(lpszNewText).ToQString());
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetPaneCount()) {
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& p = m_panes[size_t(nIndex)];
    nID = p.id;
    nStyle = p.style;
    cxWidth = p.width;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return;
    Pane& p = m_panes[size_t(nIndex)];
    p.id = nID;
    p.width = cxWidth;
    if (!(nStyle & SBPS_STRETCH))
        p.label->setFixedWidth(std::max(cxWidth, 0));
    SetPaneStyle(nIndex, nStyle);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetPaneCount() ? m_panes[size_t(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return;
    Pane& p = m_panes[size_t(nIndex)];
    p.style = nStyle;
    p.label->setFrameShape((nStyle & SBPS_NOBORDERS) ? QFrame::NoFrame : QFrame::Panel);
    p.label->setFrameShadow((nStyle & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken);
    // A disabled pane shows no text; its text comes back when it is enabled.
    p.label->setText((nStyle & SBPS_DISABLED) ? QString() : p.label->property("paneText").toString());
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    for (int i = 0; i < GetPaneCount(); ++i) {
        if (m_panes[size_t(i)].id == 0)
            continue; // the message pane
        CStatusCmdUI state(this, i);
        state.m_pOther = this;
        state.m_nIndex = UINT(i);
        state.m_nIndexMax = UINT(GetPaneCount());
        state.m_nID = m_panes[size_t(i)].id;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
