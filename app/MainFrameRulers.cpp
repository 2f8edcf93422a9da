// The main frame's rulers: made when browse mode first shows them, placed
// around the hosted view, following its scrolling and forms, and toggled by
// 标尺.
#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "view/ZarnView.h"
#include "grid/FormList.h"
#include "platform/ui/CmdUI.h"

// GetActiveView() is not const, so the const is cast away here to let const callers such as
// RulersWait() look up the view.
CView* CMainFrame::GetRulerView() const { return const_cast<CMainFrame*>(this)->GetActiveView(); }

// The rulers become children of the browse pane, so this fails until that pane has a window;
// ShowRulers() tries again on its next call.
BOOL CMainFrame::CreateRulers()
{
    if (!m_pBrowsePane || !m_pBrowsePane->GetSafeHwnd())
        return FALSE;
    return m_rulers.Create(m_pBrowsePane.get(), FALSE);
}

void CMainFrame::ShowRulers(BOOL show, BOOL delay)
{
    (void)delay;
    if (!m_rulers.Exists() && !CreateRulers())
        return;
    // A request to show counts only while the user has the rulers switched on; a request to hide
    // goes through either way.
    if (show && !m_bRulersShown)
        return;
    m_rulers.Show(show);
    RecalcBrowseLayout();
}

void CMainFrame::RecalcBrowseLayout()
{
    if (m_pBrowsePane)
        m_pBrowsePane->RecalcLayout();
}

void CMainFrame::UpdateRulers()
{
    if (IsBrowseMode()) {
        m_rulers.UpdateIdle(TRUE);
        return;
    }
    if (auto* child = dynamic_cast<CChildFrame*>(MDIGetActive()))
        child->UpdateRulerTips();
}

// TRUE only for a form view whose form list exists but is still empty; a missing view or list
// gives FALSE.
BOOL CMainFrame::RulersWait() const
{
    auto* view = dynamic_cast<CZarnView*>(GetRulerView());
    return view && view->GetFormList() && view->GetFormList()->IsEmpty();
}

void CMainFrame::SetRulerScroll(CPoint* pos, BOOL horizontal) { m_rulers.SetScroll(pos, horizontal, RulersWait()); }

void CMainFrame::SetRulerOrigin(const int origin[2], int unused)
{
    (void)unused;
    m_rulers.SetOrigin(origin, RulersWait());
}

void CMainFrame::OnRulers()
{
    auto* view = dynamic_cast<CZarnView*>(GetActiveView());
    if (!view)
        return;
    m_rulers.Toggle(view->GetDeviceScrollPosition());
    // The flag is read back after the toggle because ShowRulers() consults it later.
    m_bRulersShown = m_rulers.IsShown();
    RecalcBrowseLayout();
}

void CMainFrame::OnUpdateRulers(CCmdUI* pCmdUI)
{
    CRulerBar* vertical = m_rulers.Vertical();
    pCmdUI->Enable(dynamic_cast<CZarnView*>(GetActiveView()) && vertical && vertical->GetSafeHwnd());
    pCmdUI->SetCheck(m_rulers.IsShown());
}
