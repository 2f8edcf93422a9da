// Finding a child window by id: the window's own child wins over a deeper
// window with the same id, whichever was made first or lies first in memory.
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

namespace {

TEST(DlgItem, AnOwnChildWinsOverADeeperWindowWithTheSameId)
{
    for (const bool deeperFirst : {true, false}) {
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(testing::Message() << deeperFirst << swapped);
            CWnd parent;
            ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
            CWnd bar, first, second;
            CWnd& inner = swapped ? second : first;
            CWnd& own = swapped ? first : second;
            ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 20), &parent, 5));
            const auto makeInner = [&] { return inner.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 20), &bar, 7); };
            if (deeperFirst) {
                ASSERT_TRUE(makeInner());
            }
            ASSERT_TRUE(own.Create(nullptr, nullptr, WS_CHILD, CRect(0, 50, 100, 70), &parent, 7));
            if (!deeperFirst) {
                ASSERT_TRUE(makeInner());
            }
            EXPECT_EQ(parent.GetDlgItem(7), &own);
            EXPECT_EQ(bar.GetDlgItem(7), &inner);
            parent.DestroyWindow();
        }
    }
}

} // namespace
