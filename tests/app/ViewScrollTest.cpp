// Scrolling the form view with its own scroll bars hides the record scroll
// bars, which stand over forms that have moved away.
#include "tests/app/ExampleProgramTest.h"
#include "platform/ui/ScrollBar.h"

#include <gtest/gtest.h>

namespace {

class ViewScroll : public ExampleProgramTest {};

} // namespace

TEST_F(ViewScroll, ScrollingTheViewHidesBothRecordScrollBars)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    for (UINT message : {UINT(WM_VSCROLL), UINT(WM_HSCROLL)}) {
        SCOPED_TRACE(message);
        form->ShowRecordScrollBar(1);
        view->GetRecordScrollBarAlt()->ShowWindow(SW_SHOW);
        ASSERT_TRUE(view->GetRecordScrollBar()->IsWindowVisible() || view->GetRecordScrollBarAlt()->IsWindowVisible());
        view->SendMessage(message, SB_LINEDOWN, 0);
        QApplication::processEvents();
        EXPECT_FALSE(view->GetRecordScrollBar()->IsWindowVisible());
        EXPECT_FALSE(view->GetRecordScrollBarAlt()->IsWindowVisible());
    }
}
