// The runtime's browsing as a person drives it: a table opened by a double
// click in the navigator, and a browse tool bar button pressed once offered.
#pragma once

#include "app/MainFrame.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "platform/ui/ToolBar.h"
#include "tests/app/BrowseToolPress.h"
#include "tests/app/ScreenUser.h"
#include "view/ZarnView.h"

#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace Screen {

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

} // namespace Screen
