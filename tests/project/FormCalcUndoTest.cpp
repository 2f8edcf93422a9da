// Stored calculations of forms taken back with the forms by the document's
// undo log.
#include "calc/CellCalc.h"
#include "project/ZarnDoc.h"
#include "platform/core/ObArray.h"
#include "tests/grid/CalcSampleFile.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

namespace {

// Takes a node index into the grid, not the running number of a unit.
CUnit* Cell(CTableForm* form, int node)
{
    return form->GetGridNodes()[node].unit;
}

// The calculation sample loaded into a project document's form list.
struct ProjectSample {
    // The path is declared ahead of the sample, and so is ready when WriteCalcSample writes to it.
    explicit ProjectSample(const char* name) : path(TestFilePath(name)), sample(WriteCalcSample(path))
    {
        EXPECT_TRUE(d.Load(path));
        // Drops what loading reported, so the final check sees only messages from the delete and
        // the undo.
        log.requests.clear();
        a = d.list.GetFormAt(0);
    }
    std::string path;
    CalcSample sample;
    BasicTestDocument<CZarnDoc> d;
    MessageLog log;
    CTableForm* a = nullptr;
};

} // namespace

TEST(FormCalc, UndoOfADeletedFormBringsItsCalculationsBack)
{
    ProjectSample s("deleted.tbl");
    s.d.EnableUndo();
    // DeleteCurrentForm takes no form argument, so the form must be made active first.
    s.d.list.ActivateForm(s.d.dc, s.a, 0);
    ASSERT_EQ(s.d.list.DeleteCurrentForm(s.d.dc, 1), 1);
    ASSERT_EQ(s.d.list.GetCount(), 1);
    EXPECT_EQ(s.d.list.Undo(s.d.dc), 1);
    ASSERT_EQ(s.d.list.GetCount(), 2);
    // Fetched anew from the list; the old pointer in s.a is not used after the delete.
    CTableForm* back = s.d.list.GetFormAt(0);
    EXPECT_EQ(back->GetFormId(), 0);
    ASSERT_NE(back->GetCalculations(), nullptr);
    ASSERT_EQ(back->GetCalculations()->GetSize(), 1);
    EXPECT_TRUE(Cell(back, 2)->IsCalculated());
    EXPECT_EQ(Cell(back, 2)->GetAggregateType(), CALC_SUM);
    EXPECT_TRUE(Cell(back, 0)->HasDependents());
    EXPECT_EQ(static_cast<CCellCalc*>(back->GetCalculations()->GetAt(0))->Recalc(s.d.dc), 0);
    EXPECT_TRUE(s.log.requests.empty());
}
