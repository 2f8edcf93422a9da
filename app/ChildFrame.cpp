#include "app/ChildFrame.h"

#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "res/ResourceIds.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

void CChildFrame::ActivateFrame(int nCmdShow)
{
    CZarnApp* app = CZarnApp::Get();
    const bool maximise = app && app->GetMaximizeChildFrames();
    CMDIChildWnd::ActivateFrame(maximise ? SW_SHOWMAXIMIZED : nCmdShow);
    MDIActivate();
}

void CChildFrame::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!(nFlags & (MK_LBUTTON | MK_RBUTTON)))
        if (CZarnApp* app = CZarnApp::Get(); app && app->MainFrame())
            app->MainFrame()->SetMessageText(ResId::kStrHelpPrompt);
    CMDIChildWnd::OnMouseMove(nFlags, point);
}
