// A press on a button of the browse tool bar, found by the text it shows
// once the program's idle time has brought the bar up to date.
#pragma once

#include "app/MainFrame.h"
#include "platform/ui/ToolBar.h"
#include "tests/app/ScreenUser.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace Screen {

// How long a busy machine may take to bring the tool bar up to date.
constexpr int kToolBarWaitMs = 5000;

inline ::testing::AssertionResult PressBrowseButton(CMainFrame* frame, const char* text)
{
    QToolButton* button = nullptr;
    const bool offered = QTest::qWaitFor(
        [&] {
            button = ToolButton(&frame->BrowseToolBar(), text);
            return button && button->isEnabled();
        },
        kToolBarWaitMs);
    if (!offered)
        return ::testing::AssertionFailure() << text << (button ? " is greyed" : " is not on the tool bar");
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    return ::testing::AssertionSuccess();
}

} // namespace Screen
