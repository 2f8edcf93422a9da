/*
 * Runs a document window that swaps a form view and a list view in one pane, with rulers taking
 * their strip of the client area first. The pane is whichever child holds the id
 * AFX_IDW_PANE_FIRST: RecalcLayout sizes only that child, and SetViewMode changes views by
 * exchanging ids. The list view is made on the first switch to it, then both views are kept and
 * one is hidden. The rulers are put away while the list is shown and come back with the form if
 * they were visible before.
 */
#include "app/ChildFrame.h"

#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "explorer/ZarnListView.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "res/ResourceIds.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

namespace {

constexpr UINT kCmdRulers = 32933;
// Differs from the pane id, so a list view just created is not taken for the pane until
// SetViewMode exchanges the ids.
constexpr UINT kListViewId = AFX_IDW_PANE_FIRST + 1;

} // namespace

CChildFrame::CChildFrame()
{
    MapCommand(kCmdRulers, &CChildFrame::OnRulers);
    MapUpdateUI(kCmdRulers, &CChildFrame::OnUpdateRulers);
}

// The list view is a child window: it goes with the frame.
CChildFrame::~CChildFrame() = default;

int CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A -1 makes the creation of the window fail, so a frame does not come up without its rulers.
    return m_rulers.Create(this, TRUE) ? 0 : -1;
}

void CChildFrame::ActivateFrame(int nCmdShow)
{
    CZarnApp* app = CZarnApp::Get();
    const bool maximise = app && app->GetMaximizeChildFrames();
    CMDIChildWnd::ActivateFrame(maximise ? SW_SHOWMAXIMIZED : nCmdShow);
    MDIActivate();
    // The rulers count as shown only once the frame is: the view made
    // before gave them no room.
    RecalcLayout();
}

BOOL CChildFrame::DestroyWindow()
{
    if (CView* view = GetActiveView())
        view->SendMessage(WM_CLOSE);
    return CMDIChildWnd::DestroyWindow();
}

void CChildFrame::OnClose()
{
    // Moving the focus first makes a control that holds it receive WM_KILLFOCUS before the base
    // class starts to close.
    if (CView* view = GetActiveView())
        view->SetFocus();
    CMDIChildWnd::OnClose();
}

void CChildFrame::OnMouseMove(UINT nFlags, CPoint point)
{
    // While a button is held the message is left as it is, so a drag does not overwrite it with
    // the help prompt.
    if (!(nFlags & (MK_LBUTTON | MK_RBUTTON)))
        if (CZarnApp* app = CZarnApp::Get(); app && app->MainFrame())
            app->MainFrame()->SetMessageText(ResId::kStrHelpPrompt);
    CMDIChildWnd::OnMouseMove(nFlags, point);
}

void CChildFrame::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    if (CZarnApp* app = CZarnApp::Get(); app && app->MainFrame())
        app->MainFrame()->SetMessageText(ResId::kStrHelpPrompt);
    CMDIChildWnd::OnNcMouseMove(nHitTest, point);
}

CView* CChildFrame::GetRulerView() const { return GetActiveView(); }

void CChildFrame::RecalcLayout(BOOL)
{
    CRect client;
    GetClientRect(&client);
    // Layout places the rulers and returns what is left, which the pane then fills.
    const CRect rest = m_rulers.Layout(client);
    if (CWnd* pane = GetDlgItem(int(AFX_IDW_PANE_FIRST)))
        if (pane->GetParent() == this)
            pane->MoveWindow(&rest, TRUE);
}

// The form view is null until the list has been opened once, because SetViewMode records it only
// then; modes other than 0 and 1 give null.
CView* CChildFrame::GetView(int mode) const
{
    if (mode == 1)
        return m_pListView;
    return mode == 0 ? m_pFormView : nullptr;
}

BOOL CChildFrame::SetViewMode(int mode)
{
    if (mode == m_nViewMode)
        return TRUE;
    CDocument* doc = GetActiveDocument();
    CView* newView = nullptr;
    CView* oldView = nullptr;
    if (mode == 1) {
        if (!m_pListView) {
            // Must be read before the switch, while the form is still the active view; the way
            // back relies on this pointer.
            m_pFormView = GetActiveView();
            auto* list = new CZarnListView;
            CCreateContext context;
            context.m_pCurrentDoc = doc;
            context.m_pCurrentFrame = this;
            if (!list->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                              kListViewId, &context))
                return TRUE;
            m_pListView = list;
        }
        newView = m_pListView;
        oldView = m_pFormView;
    } else {
        newView = m_pFormView;
        oldView = m_pListView;
    }
    if (!newView || !oldView)
        return TRUE;
    // With the list new, its id is AFX_IDW_PANE_FIRST + 1: the list takes AFX_IDW_PANE_FIRST and
    // the form takes the +1. Switching back reverses this.
    const int newId = newView->GetDlgCtrlID();
    newView->SetDlgCtrlID(int(AFX_IDW_PANE_FIRST));
    oldView->SetDlgCtrlID(newId);
    newView->ShowWindow(SW_SHOW);
    oldView->ShowWindow(SW_HIDE);
    if (doc) {
        // The new view is added before the old one is removed, so the document is not left without
        // a view in between; in MFC, losing its last view can close a document.
        doc->AddView(newView);
        SetActiveView(newView);
        doc->RemoveView(oldView);
    } else {
        SetActiveView(newView);
    }
    m_nViewMode = mode;
    if (mode == 1) {
        if (m_rulers.Vertical()) {
            // Remembered so that returning to the form does not bring up rulers the user had
            // turned off.
            m_bRulersShown = m_rulers.IsShown();
            if (m_bRulersShown)
                m_rulers.Show(FALSE);
        }
    } else if (m_bRulersShown) {
        m_rulers.Show(TRUE);
    }
    RecalcLayout();
    return TRUE;
}

void CChildFrame::OnRulers()
{
    // The rulers need the form's scroll position to start from, so with another type of active
    // view the command does nothing.
    auto* view = dynamic_cast<CZarnView*>(GetActiveView());
    if (!view)
        return;
    m_rulers.Toggle(view->GetDeviceScrollPosition());
    RecalcLayout();
}

void CChildFrame::OnUpdateRulers(CCmdUI* pCmdUI)
{
    CRulerBar* vertical = m_rulers.Vertical();
    CView* view = GetActiveView();
    pCmdUI->Enable(view && !dynamic_cast<CZarnListView*>(view) && vertical && vertical->GetSafeHwnd());
    pCmdUI->SetCheck(m_rulers.IsShown());
}
