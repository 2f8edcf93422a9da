/*
 * Places a frame window inside a QMdiSubWindow, with a WndHost within it as the client widget.
 * LoadFrame creates the window hidden, then gives it its icon, accelerators, menu and view, and
 * shows it last. Activating, maximizing and restoring are handed to the MDI frame above and do
 * nothing when there is none. On destruction the child leaves the frame's area and has the frame
 * choose its menu bar again.
 */
#include "platform/ui/MDIChildWnd.h"

#include "platform/core/StringTable.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndHost_p.h"

#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>

IMPLEMENT_DYNAMIC(CMDIChildWnd, CFrameWnd)

namespace {
constexpr int kIconSize = 16;
QMdiSubWindow* SubOf(CWnd* wnd) { return wnd ? qobject_cast<QMdiSubWindow*>(wnd->GetWidget()) : nullptr; }
} // namespace

QWidget* CMDIChildWnd::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    auto* sub = new QMdiSubWindow;
    // Keeps Qt from deleting the sub-window on close, since this object still reaches it through
    // GetWidget().
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // Never the toolkit's own logo: a blank until the document type gives its picture.
    QPixmap blank(kIconSize, kIconSize);
    blank.fill(Qt::transparent);
    sub->setWindowIcon(QIcon(blank));
    sub->setWidget(new WndHost(this, sub));
    if (auto* area = qobject_cast<QMdiArea*>(parent))
        area->addSubWindow(sub);
    else
        sub->setParent(parent);
    return sub;
}

QWidget* CMDIChildWnd::ClientOf(QWidget* outer)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(outer);
    return sub ? sub->widget() : outer;
}

BOOL CMDIChildWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // LoadFrame also relies on this fallback: it passes null when its parent is missing or no MDI
    // frame. If the main window is no MDI frame either, creation fails.
    if (!pParentWnd)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pParentWnd)
        return FALSE;
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, 0, pContext);
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title = LoadStringById(nIDResource);
    // Only the part before the first newline becomes the title: "Sheet\nBook" gives "Sheet".
    const int nl = title.Find('\n');
    if (nl >= 0)
        title = title.Left(nl);
    auto* parent = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    // WS_VISIBLE is held back so that the window does not appear before its view exists; the end
    // of this method honours it.
    if (!Create(nullptr, title, dwDefaultStyle & ~WS_VISIBLE, CRect(0, 0, 400, 300), parent, pContext))
        return FALSE;
    // The document type's picture, as its icon resource gives it.
    CBitmap picture;
    if (QMdiSubWindow* sub = SubOf(this); sub && picture.LoadBitmap(nIDResource) && picture.Image())
        sub->setWindowIcon(QIcon(QPixmap::fromImage(*picture.Image())));
    LoadAccelTable(nIDResource);
    if (pContext && pContext->m_pNewDocTemplate)
        m_hMenuShared = pContext->m_pNewDocTemplate->GetSharedMenu();
    if (pContext && pContext->m_pNewViewClass && !CreateView(pContext))
        return FALSE;
    if (dwDefaultStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const { return dynamic_cast<CMDIFrameWnd*>(GetParentFrame()); }

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

void CMDIChildWnd::MDIMaximize()
{
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->MDIRestore(this);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd*, CWnd*)
{
    if (!bActivate)
        return;
    // Only gaining activation matters here; the focus moves on to the view so that keys reach the
    // document.
    if (CView* view = GetActiveView())
        view->SetFocus();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL)
{
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->GetTitle().IsEmpty())
        SetWindowText(doc->GetTitle());
}

void CMDIChildWnd::OnDestroy()
{
    if (CMDIFrameWnd* frame = GetMDIFrame()) {
        // The sub-window leaves the area and the shared menu is cleared before the frame picks its
        // menu, so the choice cannot fall on the menu of a window that is going away.
        if (QMdiSubWindow* sub = SubOf(this); sub && frame->MdiArea())
            frame->MdiArea()->removeSubWindow(sub);
        m_hMenuShared = nullptr;
        frame->OnUpdateFrameMenu();
    }
    // A child frame is not the application's main window; skip the frame's quitting.
    CWnd::OnDestroy();
}
