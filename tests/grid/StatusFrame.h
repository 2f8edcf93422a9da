// A main window with a status bar of two panes, the application's main
// window for as long as it lives: where forms show their hints and sizes.
#pragma once

#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

struct StatusFrame {
    StatusFrame()
    {
        frame = new CFrameWnd;
        EXPECT_TRUE(frame->Create(nullptr, "main"));
        app.m_pMainWnd = frame;
        EXPECT_TRUE(bar.Create(frame));
        const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR};
        EXPECT_TRUE(bar.SetIndicators(indicators, 2));
    }
    ~StatusFrame()
    {
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
    }
    StatusFrame(const StatusFrame&) = delete;
    StatusFrame& operator=(const StatusFrame&) = delete;

    CWinApp app;
    CFrameWnd* frame = nullptr;
    CStatusBar bar;
};
