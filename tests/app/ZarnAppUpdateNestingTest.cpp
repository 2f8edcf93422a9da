// The application starts the forms' update nesting again when an item is
// opened: a guard left open by the forms that went must not keep the next
// form's selection frame off the screen.
#include "app/ZarnApp.h"
#include "tests/grid/TablesFileSupport.h"

namespace {

TEST(ZarnAppUpdateNesting, AfterTheResetTheNextFormShowsItsFrame)
{
    CZarnApp app;
    TestDocument d;
    CTableForm* form = d.AddForm(2, 2);
    const QImage blank = d.wnd.Snapshot();
    CTableForm::s_nUpdateCounter = -1;
    app.ResetUpdateNesting();
    d.list.ActivateForm(d.dc, form, 1);
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 1);
    EXPECT_NE(d.wnd.Snapshot(), blank) << "the frame is drawn";
}

} // namespace
