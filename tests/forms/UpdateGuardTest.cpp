// Update guards: the selection frame leaves the screen for the span of an
// operation, also one that ends by an exception, and a form list without a
// current form only moves the counter.
#include "forms/UpdateGuard.h"
#include "platform/core/Exception.h"
#include "tests/grid/TablesFileSupport.h"

namespace {

TEST(UpdateGuard, AnOperationEndedByAnExceptionStillRedrawsTheFrame)
{
    CTableForm::s_nUpdateCounter = 0;
    TestDocument d;
    CTableForm* form = d.AddForm(2, 2);
    d.list.ActivateForm(d.dc, form, 1);
    ASSERT_EQ(CTableForm::s_nUpdateCounter, 1);
    const QImage shown = d.wnd.Snapshot();
    try {
        CUpdateGuard guard(form);
        EXPECT_NE(d.wnd.Snapshot(), shown);
        throw new CException;
    } catch (CException* e) {
        e->Delete();
    }
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 1);
    EXPECT_EQ(d.wnd.Snapshot(), shown);
}

TEST(UpdateGuard, AListWithoutACurrentFormOnlyMovesTheCounter)
{
    const struct {
        int before, during, after;
    } cases[] = {
        {0, -1, 0}, // before any form was activated
        {1, 0, 1},  // the end never draws, even when the counter reaches 1
        {-1, -2, -1},
    };
    TestDocument d;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        CTableForm::s_nUpdateCounter = c.before;
        {
            CUpdateGuard guard(&d.list, d.dc);
            EXPECT_EQ(CTableForm::s_nUpdateCounter, c.during);
        }
        EXPECT_EQ(CTableForm::s_nUpdateCounter, c.after);
    }
}

} // namespace
