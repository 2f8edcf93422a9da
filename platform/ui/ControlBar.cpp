#include "platform/ui/ControlBar.h"

#include "platform/ui/FrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CFrameWnd* CControlBar::TargetFrame() const
{
    if (auto* owner = dynamic_cast<CFrameWnd*>(GetOwner()))
        return owner;
    return GetParentFrame();
}

void CControlBar::OnIdleUpdateCmdUI()
{
    if (!IsWindowVisible())
        return;
    if (CFrameWnd* target = TargetFrame())
        OnUpdateCmdUI(target, TRUE);
}
