// The statistics chart form in a Tables file: read back as a chart form with
// what it keeps behind the table, and written again byte for byte.
#include "forms/StatChartForm.h"
#include "tests/forms/RegularFormSupport.h"

TEST(StatChartForm, AChartFormRoundTripsThroughATablesFile)
{
    const std::string first = TestFilePath("chart.tbl");
    const std::string second = TestFilePath("chart-again.tbl");
    {
        TestDocument d;
        auto* chart = AddRegularForm<CStatChartForm>(d, 6, 3);
        chart->SetChartColumns(3);
        AddRegularForm<CTableForm>(d, 2, 2);
        ASSERT_TRUE(SaveTablesFile(d.list, first.c_str(), 0));
    }
    TestDocument e;
    ASSERT_TRUE(e.Load(first));
    ASSERT_EQ(e.list.GetCount(), 2) << "the form after the chart is read too";
    auto* loaded = dynamic_cast<CStatChartForm*>(e.list.GetFormAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetKind(), 18);
    EXPECT_EQ(loaded->GetChartColumns(), 3);
    EXPECT_EQ(loaded->GetAnchorNode(), -1);
    EXPECT_EQ(e.list.GetFormAt(1)->GetKind(), FORM_KIND_TABLE);
    ASSERT_TRUE(SaveTablesFile(e.list, second.c_str(), 0));
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
}
