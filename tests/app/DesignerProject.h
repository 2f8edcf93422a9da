// A project opened in the started designer through its document template,
// as 文件 > 打开 does, with the document and the view of its window.
#pragma once

#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/ScreenUser.h"

#include <gtest/gtest.h>

inline void OpenInDesigner(CZarnApp& app, CMainFrame* frame, const CString& project, CZarnDoc** doc, CZarnView** view)
{
    *doc = dynamic_cast<CZarnDoc*>(app.GetFirstDocTemplate()->OpenDocumentFile(project));
    ASSERT_NE(*doc, nullptr);
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    *view = dynamic_cast<CZarnView*>(child->GetActiveView());
    ASSERT_NE(*view, nullptr);
    Screen::Settle();
}
