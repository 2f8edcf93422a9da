// The browse tool bar's respond button as a person sees it: its enabling
// asked the way the frame asks it when idle, then its text and picture.
#pragma once

#include "app/MainFrame.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ToolBar.h"
#include "res/ResourceIds.h"

namespace RespondButtonOnScreen {

inline bool Enabled(CFrameWnd* frame, UINT id)
{
    CTestCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame, FALSE);
    return ui.m_bEnabled;
}

inline CString Text(CMainFrame* frame, int* image)
{
    CToolBar& bar = frame->BrowseToolBar();
    const int index = bar.CommandToIndex(Cmd::kRespond);
    UINT id = 0, style = 0;
    bar.GetButtonInfo(index, id, style, *image);
    return bar.GetButtonText(index);
}

} // namespace RespondButtonOnScreen
