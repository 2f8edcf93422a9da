/*
 * Hosts document windows in a QMdiArea, the central widget of the frame's QMainWindow. When Qt
 * reports a change of active sub-window, the other children are told they are inactive, then the
 * new one that it is active, and then the menu bar is chosen again. MDIGetActive decides which
 * child counts, and the menu, the command routing and the active frame and document all rest on
 * its answer. The menu bar shown is the child's shared one if it has one, otherwise the default
 * that LoadFrame saved.
 */
#include "platform/ui/MDIFrameWnd.h"

#include "platform/ui/MDIChildWnd.h"

#include "platform/core/StringTable.h"
#include "platform/image/PictureFile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameHost_p.h"
#include "platform/ui/Menu.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndHost_p.h"

#include <algorithm>

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

namespace {

CMDIChildWnd* ChildOf(QMdiSubWindow* sub)
{
    return sub ? dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(sub)) : nullptr;
}

QMdiSubWindow* SubOf(CWnd* wnd) { return wnd ? qobject_cast<QMdiSubWindow*>(wnd->GetWidget()) : nullptr; }

} // namespace

// ---------------------------------------------------------------- CMDIFrameWnd

QWidget* CMDIFrameWnd::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    auto* host = new FrameHost(this, parent, false);
    auto* area = new QMdiArea(host);
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    host->setCentralWidget(area);
    // The lambda captures the handle and looks the frame up at each signal, so a signal that comes
    // when the handle no longer leads to an MDI frame is dropped.
    const HWND self = reinterpret_cast<HWND>(this);
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [self](QMdiSubWindow* sub) {
        auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(self));
        if (!frame)
            return;
        CMDIChildWnd* now = ChildOf(sub);
        // All other children hear FALSE, not just the one that was active, so a child may be told
        // so repeatedly. A null `sub` means no window is active; then there are only these calls
        // and no TRUE.
        for (QMdiSubWindow* other : frame->MdiArea()->subWindowList())
            if (CMDIChildWnd* c = ChildOf(other); c && c != now)
                c->OnMDIActivate(FALSE, now, c);
        if (now)
            now->OnMDIActivate(TRUE, now, nullptr);
        frame->OnUpdateFrameMenu();
    });
    return host;
}

QWidget* CMDIFrameWnd::ClientOf(QWidget* outer)
{
    auto* host = qobject_cast<QMainWindow*>(outer);
    return host ? host->centralWidget() : outer;
}

void CMDIFrameWnd::ShowPaneInPlaceOfClient(CWnd* pane)
{
    auto* host = qobject_cast<QMainWindow*>(GetWidget());
    QMdiArea* area = MdiArea();
    if (!host || !area)
        return;
    QWidget* current = host->centralWidget();
    QWidget* wanted = pane ? pane->GetWidget() : area;
    // Nothing is touched when the wanted widget is already in place, or when the pane has no
    // widget yet.
    if (!wanted || current == wanted)
        return;
    // The area stays a hidden child of the frame: windows made for it keep their parent.
    host->takeCentralWidget();
    if (current == area) {
        area->setParent(host);
        area->hide();
    }
    // QMainWindow deletes a central widget that it replaces, which is why the old one had to be
    // taken out first. The show() that follows is needed for an area hidden when a pane took its
    // place.
    host->setCentralWidget(wanted);
    wanted->show();
}

QMdiArea* CMDIFrameWnd::MdiArea() const { return qobject_cast<QMdiArea*>(GetClientWidget()); }

BOOL CMDIFrameWnd::HasMdiClient() const { return MdiArea() != nullptr; }

BOOL CMDIFrameWnd::SetClientPicture(const char* path)
{
    QMdiArea* area = MdiArea();
    // A missing area and an unreadable picture both end as a null image, so one test covers them
    // and the old background stays.
    const QImage image = area ? ReadPictureFile(path) : QImage();
    if (image.isNull())
        return FALSE;
    area->setBackground(QBrush(image)); // an image brush tiles from the top-left corner
    return TRUE;
}

BOOL CMDIFrameWnd::SetClientColor(COLORREF color)
{
    QMdiArea* area = MdiArea();
    if (!area)
        return FALSE;
    area->setBackground(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    QMdiArea* area = MdiArea();
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    // With no active sub-window, the one activated last stands in: for windows activated in the
    // order A, B, C this is C. Menus and commands thus keep their document while none is active.
    if (!sub && area && !area->subWindowList().isEmpty())
        sub = area->subWindowList(QMdiArea::ActivationHistoryOrder).last();
    // The pointer is optional; without any child it receives FALSE.
    if (pbMaximized)
        *pbMaximized = sub && sub->isMaximized();
    return ChildOf(sub);
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (QMdiSubWindow* sub = SubOf(pWndActivate))
        MdiArea()->setActiveSubWindow(sub);
    // Runs even when nothing was activated, so the menu bar matches the current child in either
    // case.
    OnUpdateFrameMenu();
}

CMDIFrameWnd::CMDIFrameWnd()
{
    // One handler pair serves the whole range of command ids, and the handlers tell the ids apart
    // themselves.
    MapCommandRange(Cmd::kWindowArrange, Cmd::kWindowTile, &CMDIFrameWnd::OnWindowCommand);
    MapUpdateUIRange(Cmd::kWindowArrange, Cmd::kWindowTile, &CMDIFrameWnd::OnUpdateWindowCommand);
}

void CMDIFrameWnd::OnWindowCommand(UINT nID)
{
    if (!HasMdiClient())
        return;
    // An id of the range that is neither cascade nor tile falls through to arranging the icons.
    if (nID == Cmd::kWindowCascade)
        MDICascade();
    else if (nID == Cmd::kWindowTile)
        MDITile();
    else
        MDIIconArrange();
}

void CMDIFrameWnd::OnUpdateWindowCommand(CCmdUI* pCmdUI)
{
    // Without a child window there is nothing to lay out, so the whole range is disabled.
    if (!HasMdiClient() || !MDIGetActive()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pCmdUI->m_nID != Cmd::kWindowArrange) {
        pCmdUI->Enable(TRUE);
        return;
    }
    // Arranging is offered when there is a minimised window to arrange.
    const QList<QMdiSubWindow*> windows = MdiArea()->subWindowList();
    pCmdUI->Enable(std::any_of(windows.begin(), windows.end(), [](QMdiSubWindow* w) { return w->isMinimized(); }));
}

void CMDIFrameWnd::MDIIconArrange()
{
    QMdiArea* area = MdiArea();
    int x = 0;
    // Creation order gives each minimised window the same place in the row, whichever was active
    // last.
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized() || !sub->isVisible())
            continue;
        const QSize size = sub->size();
        // With a viewport 500 wide and three windows of 200, the first two go to 0 and 200; the
        // third would end at 600, so it goes back to 0.
        if (x > 0 && x + size.width() > area->viewport()->width())
            x = 0; // a row too long starts again at the left, over the first
        sub->move(x, area->viewport()->height() - size.height());
        x += size.width();
    }
}

void CMDIFrameWnd::MDINext() { MdiArea()->activateNextSubWindow(); }
void CMDIFrameWnd::MDIPrev() { MdiArea()->activatePreviousSubWindow(); }
void CMDIFrameWnd::MDICascade() { MdiArea()->cascadeSubWindows(); }
void CMDIFrameWnd::MDITile(int) { MdiArea()->tileSubWindows(); }

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (QMdiSubWindow* sub = SubOf(pWnd))
        sub->showMaximized();
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (QMdiSubWindow* sub = SubOf(pWnd))
        sub->showNormal();
}

void CMDIFrameWnd::MDIDestroy(CWnd* pWnd)
{
    if (pWnd)
        pWnd->DestroyWindow();
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    // At this point m_hMenu is the frame's own menu; OnUpdateFrameMenu returns to it when no child
    // brings one.
    m_hMenuDefault = m_hMenu;
    return TRUE;
}

void CMDIFrameWnd::OnUpdateFrameMenu()
{
    auto* host = qobject_cast<QMainWindow*>(GetWidget());
    QMdiArea* area = MdiArea();
    // While a pane stands in for the area, the menu bar is left as it is.
    if (!host || !area || host->centralWidget() != area)
        return;
    // A window deactivated by a dialog still counts: MDIGetActive answers the last one.
    CMDIChildWnd* child = MDIGetActive();
    const HMENU wanted = child && child->m_hMenuShared ? child->m_hMenuShared : m_hMenuDefault;
    // SetMenu is called only for a real change, as this method runs at each activation.
    if (wanted != m_hMenu)
        SetMenu(CMenu::FromHandle(wanted));
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    // With no child the frame is its own active frame, so the result is not null.
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The active document window first: its view, its document, its own handlers.
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    // Reached only when there is no child or the child left the command unhandled.
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Empty because QMainWindow lays out its central widget by itself.
void CMDIFrameWnd::RecalcLayout(BOOL) {}
