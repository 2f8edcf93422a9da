// The runtime's browsing as a person drives it: a table opened by a double
// click in the navigator, and a browse tool bar button pressed once offered.
#pragma once

#include "app/MainFrame.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "platform/ui/ToolBar.h"
#include "tests/app/ScreenUser.h"
#include "view/ZarnView.h"

#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace Screen {

// How long a busy machine may take to bring the tool bar up to date.
constexpr int kBrowseToolBarWaitMs = 5000;

// The form view shown afterwards; null when the table or the view is missing.
inline CZarnView* OpenFromNavigator(CMainFrame* frame, const char* table)
{
    auto* nav = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
    QTreeWidgetItem* item = nav ? TreeItem(nav, table) : nullptr;
    if (!item)
        return nullptr;
    DoubleClick(nav, item);
    Settle();
    return dynamic_cast<CZarnView*>(frame->GetBrowseView());
}

// A press on the browse tool bar's button that reads `text`, once the
// program's idle time has brought the bar up to date.
inline ::testing::AssertionResult PressBrowseButton(CMainFrame* frame, const char* text)
{
    QToolButton* button = nullptr;
    const bool offered = QTest::qWaitFor(
        [&] {
            button = ToolButton(&frame->BrowseToolBar(), text);
            return button && button->isEnabled();
        },
        kBrowseToolBarWaitMs);
    if (!offered)
        return ::testing::AssertionFailure() << text << (button ? " is greyed" : " is not on the tool bar");
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    return ::testing::AssertionSuccess();
}

} // namespace Screen
