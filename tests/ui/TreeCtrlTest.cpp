// The tree control's tip: an item whose name the pane cuts off shows the
// whole name under the mouse; an item shown whole shows no tip.
#include "platform/ui/TreeCtrl.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(TreeCtrlTip, OnlyANameCutOffShowsItWholeInATip)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 120, 150), &top, 1));
    const CString longName = CString::FromUtf8("数据库项目-[一个很长很长的项目名称]");
    HTREEITEM root = tree.InsertItem(longName, 0, 0, TVI_ROOT, TVI_LAST);
    HTREEITEM child = tree.InsertItem(CString::FromUtf8("表"), 0, 0, root, TVI_LAST);
    tree.Expand(root, TVE_EXPAND);
    top.ShowWindow(SW_SHOW);
    // Pending events are run first, so that the tree has been shown and laid out before item
    // rectangles are asked for.
    QApplication::processEvents();
    auto* widget = qobject_cast<QTreeWidget*>(tree.GetWidget());
    ASSERT_NE(widget, nullptr);

    // Stands in for the mouse resting on an item: a tooltip event goes straight to the viewport, 4
    // pixels in from the left of the item's rectangle and halfway down it. The result is empty
    // when no tip is on screen.
    const auto tipOver = [&](HTREEITEM item) {
        CRect rc;
        tree.GetItemRect(item, &rc);
        const QPoint at(rc.left + 4, rc.CenterPoint().y);
        QHelpEvent help(QEvent::ToolTip, at, widget->viewport()->mapToGlobal(at));
        QApplication::sendEvent(widget->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The child goes first, while no tip has been up. A tip left over from the root would still
    // count as visible and its text would be returned here.
    EXPECT_TRUE(tipOver(child).isEmpty());
    EXPECT_EQ(tipOver(root), longName.ToQString());
}
