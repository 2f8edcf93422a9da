/*
 * Routes a bar's idle command updates to the frame that owns it or, failing that, the one it sits
 * in; a hidden bar skips them.
 */
#include "platform/ui/ControlBar.h"

#include "platform/ui/FrameWnd.h"

#include <QWidget>

#include <algorithm>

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

void CControlBar::SetDockedWidth(int cx)
{
    // A negative width counts as 0.
    if (QWidget* w = GetWidget())
        w->setFixedWidth(std::max(cx, 0));
}
