#include "app/ChildFrame.h"

#include "app/MainFrame.h"
#include "app/ZarnApp.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

namespace {
// "Press F1 for help (right-click for the menu)", over the frame's own parts.
constexpr UINT kStrFrameHelp = 113;
} // namespace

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
            app->MainFrame()->SetMessageText(kStrFrameHelp);
    CMDIChildWnd::OnMouseMove(nFlags, point);
}
