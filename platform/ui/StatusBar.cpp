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

// Even the same frame again would lay the bar out and paint it.
void SetFrame(QLabel& label, QFrame::Shape shape, QFrame::Shadow shadow)
{
    if (label.frameShape() != shape)
        label.setFrameShape(shape);
    if (label.frameShadow() != shadow)
        label.setFrameShadow(shadow);
}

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

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount, const char* const* texts)
{
    auto* bar = qobject_cast<QStatusBar*>(GetWidget());
    if (!bar)
        return FALSE;
    const WindowLayoutHold hold(bar);
    const auto text = [texts](int i) { return texts && texts[i] ? CString(texts[i]).ToQString() : QString(); };
    // The same indicators again keep their labels: made anew, they would lay
    // the window out (and paint it) once more.
    if (SameIndicators(lpIDArray, nIDCount)) {
        for (int i = 0; i < nIDCount; ++i)
            ResetPane(m_panes[size_t(i)], text(i));
        return TRUE;
    }
    for (Pane& p : m_panes)
        delete p.label;
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i)
        m_panes.push_back(MakePane(bar, lpIDArray ? lpIDArray[i] : 0, text(i)));
    return TRUE;
}

bool CStatusBar::SameIndicators(const UINT* lpIDArray, int nIDCount) const
{
    if (nIDCount != GetPaneCount())
        return false;
    for (int i = 0; i < nIDCount; ++i)
        if (m_panes[size_t(i)].id != (lpIDArray ? lpIDArray[i] : 0))
            return false;
    return true;
}

CStatusBar::Pane CStatusBar::MakePane(QStatusBar* bar, UINT id, const QString& text)
{
    Pane p;
    p.id = id;
    p.label = new QLabel(bar);
    ResetPane(p, text); // framed before the bar lays it out
    if (id == 0)
        bar->addWidget(p.label, 1);
    else
        bar->addPermanentWidget(p.label);
    return p;
}

// A pane as new, showing `text`: the style of its kind, an indicator as wide
// as its string. What a pane already has is left alone, since each change
// lays the bar out and paints it again.
void CStatusBar::ResetPane(Pane& p, const QString& text)
{
    const bool message = p.id == 0;
    p.style = message ? SBPS_NOBORDERS | SBPS_STRETCH : SBPS_NORMAL;
    p.width = message ? 0 : QFontMetrics(p.label->font()).horizontalAdvance(LoadStringById(p.id).ToQString());
    QLabel& label = *p.label;
    label.setProperty("paneText", text);
    label.setText(text); // the same text does nothing
    SetFrame(label, message ? QFrame::NoFrame : QFrame::Panel, QFrame::Sunken);
    if (label.minimumWidth() != p.width)
        label.setMinimumWidth(p.width);
    if (label.maximumWidth() != QWIDGETSIZE_MAX)
        label.setMaximumWidth(QWIDGETSIZE_MAX);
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
    // The idle update sets every pane's style each time.
    SetFrame(*p.label, (nStyle & SBPS_NOBORDERS) ? QFrame::NoFrame : QFrame::Panel,
             (nStyle & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken);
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
