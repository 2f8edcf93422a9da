// A structure edit on a cell that takes part in calculations takes the
// form's calculations away with it, those of other forms that read it too,
// so that none is left naming a cell that is gone.
#include "calc/CellCalc.h"
#include "platform/core/ObArray.h"
#include "tests/grid/CalcSampleFile.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

TEST(FormStructureCalc, DeletingTheLineOfACalculatedCellReleasesTheCalculations)
{
    const std::string path = TestFilePath("calc.tbl");
    WriteCalcSample(path);
    TestDocument d;
    ASSERT_TRUE(d.Load(path));
    CTableForm* a = d.list.GetFormAt(0);
    CTableForm* b = d.list.GetFormAt(1);
    a->SetDC(d.dc);
    ASSERT_TRUE(a->GetGridNodes()[2].unit->IsCalculated());
    // The line between A's cells 1 and 2: cell 2, the sum, goes.
    a->SetSelectedLine(2, 6);
    ASSERT_EQ(a->DeleteSelectedLine(), 1);
    EXPECT_TRUE(!a->GetCalculations() || a->GetCalculations()->GetSize() == 0);
    EXPECT_EQ(a->GetForeignCalculations().GetSize(), 0) << "B's sum read A's cell 2";
    EXPECT_TRUE(!b->GetCalculations() || b->GetCalculations()->GetSize() == 0);
    for (int node : {0, 1, 4})
        EXPECT_FALSE(a->GetGridNodes()[node].unit->HasDependents()) << node;

    // Editing and saving afterwards touch no calculation.
    a->SetActive(0, 1);
    SetCellText(a, 0, "7");
    a->SetActive(4, 1);
    EXPECT_TRUE(SaveTablesFile(d.list, TestFilePath("after.tbl").c_str(), 0));
}
