// The designer on the bundled example: the units of multi-query and
// classified statistics items, made through 新建统计, edited in the property
// grid as a person does; each commit writes the unit's binding and the
// item's texts as one undo step.
#include "forms/RegularForm.h"
#include "tests/app/ItemPropertiesScreen.h"

namespace {

// Control ids by which the two choosers below find their buttons in the dialog that NewItem opens.
constexpr int kMultiQueryButton = 1063;
constexpr int kClassifiedButton = 1405;
constexpr int kHeaderBox = 1406;

void ChooseMultiQuery(QDialog* d) { AppTest::DialogControl<QAbstractButton>(d, kMultiQueryButton)->click(); }

// The header box is clicked only when it is unchecked, since a click on a checked box would clear
// it. Without the header the design would lack the part the classified test expects at index 0.
void ChooseClassifiedWithHeader(QDialog* d)
{
    AppTest::DialogControl<QAbstractButton>(d, kClassifiedButton)->click();
    if (auto* header = AppTest::DialogControl<QAbstractButton>(d, kHeaderBox); header && !header->isChecked())
        header->click();
}

// The classified part is addressed by column, not by node as ClickNode does. The cell of row 0 is
// taken in the form's logical coordinates and must be converted to the view's before its centre
// can be clicked.
void ClickColumn(CZarnView* view, CRegularForm* form, int column)
{
    CRect cell = form->GetCellRect(0, column);
    view->LogicalToClient(&cell);
    Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    Screen::Settle();
}

// Keeps the document's order, because the test compares this list with the grid's choices element
// by element.
std::vector<std::string> ProjectTables(CZarnDoc* doc)
{
    std::vector<std::string> names;
    for (int i = 0; i < doc->GetTables().m_names.GetSize(); ++i)
        names.push_back(U(doc->GetTables().m_names[i]));
    return names;
}

} // namespace

// Works on two empty cells in turn. Edits typed for one are committed by clicking the other, so
// each group of binding checks follows such a click. The first cell goes from several tables to a
// single one, the second becomes a condition variable, and neither may disturb the other.
TEST_F(ItemPropertiesScreen, AMultiQueryUnitNamesItsOwnTablesAndKeepsItsQueryInItsBinding)
{
    NewItem("统计", "多表统计", ChooseMultiQuery);
    // The mask drops the lowest four bits, so any kind word from 0x2200 to 0x220F passes.
    ASSERT_EQ(doc->GetFormList().GetItemKindWord() & 0xFFF0, 0x2200);
    const std::vector<int> empty = EmptyNodes();
    ASSERT_GE(empty.size(), 2u);
    const int node = empty[0], other = empty[1];
    ClickNode(node);
    ASSERT_EQ(grid->GetObjectKind(), kObjectStatUnit);
    EXPECT_EQ(grid->GetRowsShown(), 15);
    EXPECT_EQ(Row("统计类型"), "多查询统计");
    EXPECT_EQ(Row("单元类型"), "统计(基于单一数据表)");

    // Many tables: typed, no lists for the tables or the content.
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "统计(基于多个数据表)"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "数据表", "订单,订单明细"));
    EXPECT_EQ(Row("数据表"), "订单,订单明细");
    EXPECT_TRUE(Choices("数据表").empty());
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "统计内容", "[数量]"));
    EXPECT_EQ(Row("统计内容"), "[数量]");
    EXPECT_TRUE(Choices("统计内容").empty());
    ASSERT_TRUE(Screen::PickInGridRow(grid, "统计函数", "累计 Sum"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "条件", "[数量]>1"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "统计提示", "多表"));
    // Leaving the cell commits what was typed, and the binding read next exists only after that.
    ClickNode(other);
    const CUnitField* bound = Binding(node);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->Definition().columnContentKind, 0x2200);
    EXPECT_EQ(U(bound->Definition().tableName), "订单,订单明细");
    EXPECT_EQ(U(bound->Definition().fieldName), "[数量]");
    // In a multi-query unit textA holds the function and fieldName the content. In the classified
    // test below, textA holds the content expression itself.
    EXPECT_EQ(U(bound->Definition().textA), "累计 Sum");
    EXPECT_EQ(U(bound->Definition().textB), "[数量]>1");
    EXPECT_EQ(bound->Definition().statisticsVariant & 0xFFF0, 0x2200);
    EXPECT_EQ(ItemText(FormText::ItemTip), "多表");
    EXPECT_EQ(ItemText(FormText::StatTable), "") << "the item keeps no query of its own";

    // One table: its list comes back, filled with the project's tables when
    // the pointer passes over the row.
    ClickNode(node);
    // The cell is selected anew, so this row is filled from the stored binding and shows that the
    // choice of several tables survived the commit.
    EXPECT_EQ(Row("单元类型"), "统计(基于多个数据表)");
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "统计(基于单一数据表)"));
    // Changing the unit type empties the table row: "订单,订单明细" is no single table, so table and
    // content are chosen again.
    EXPECT_EQ(Row("数据表"), "");
    ASSERT_TRUE(Screen::PickInGridRow(grid, "数据表", "订单明细"));
    EXPECT_EQ(Choices("数据表"), ProjectTables(doc));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "统计内容", "数量"));

    // A condition variable: its input list and type, no query rows.
    ClickNode(other);
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "条件变量"));
    EXPECT_EQ(Row("变量类型"), "文本");
    EXPECT_TRUE(Enabled("输入列表"));
    EXPECT_FALSE(Enabled("数据表"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "输入列表", "甲;乙"));
    ClickNode(node);
    // The first cell was committed when the second was clicked, and turning the second into a
    // variable must leave these values alone.
    EXPECT_EQ(U(Binding(node)->Definition().tableName), "订单明细");
    EXPECT_EQ(U(Binding(node)->Definition().fieldName), "数量");
    EXPECT_EQ(Binding(other)->Definition().columnContentKind, 0x6000);
    EXPECT_EQ(U(Binding(other)->Definition().textC), "甲;乙");
    EXPECT_EQ(Binding(other)->Definition().fieldKind, 0) << "文本";

    // 撤消 takes back the last commit: the variable's binding.
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(Binding(other), nullptr);
    EXPECT_EQ(U(Binding(node)->Definition().fieldName), "数量");
}

// Walks through the three parts in order: 0 the header, 1 the overall part, 2 the classified
// columns. Values typed in one part are checked after a click elsewhere has committed them, and
// the later parts show which texts are shared and which are their own.
TEST_F(ItemPropertiesScreen, AClassifiedItemShowsTheQueryTextsOfEachPartAndStoresThemTrimmed)
{
    NewItem("统计", "分类统计", ChooseClassifiedWithHeader);
    // A wider mask than in the multi-query test: the whole low byte is ignored, so 0x2300 to
    // 0x23FF pass.
    ASSERT_EQ(doc->GetFormList().GetItemKindWord() & 0xFF00, 0x2300);
    ASSERT_EQ(doc->GetFormList().GetCount(), 3) << "header, overall and classified parts";
    const std::vector<int> header = EmptyNodes(0), overall = EmptyNodes(1);
    ASSERT_GE(header.size(), 1u);
    // Two cells are needed here: the first is edited, and clicking the second commits it.
    ASSERT_GE(overall.size(), 2u);
    // The classified part is a list of columns.
    auto* classified = dynamic_cast<CRegularForm*>(Form(2));
    ASSERT_NE(classified, nullptr);

    ClickNode(header[0], 0);
    ASSERT_EQ(grid->GetObjectKind(), kObjectStatUnit);
    EXPECT_EQ(Row("统计类型"), "综合分类统计(表头)");
    EXPECT_EQ(Row("分组"), "");
    EXPECT_FALSE(Enabled("分组"));
    EXPECT_EQ(Row("排序"), "");
    EXPECT_FALSE(Enabled("排序"));
    EXPECT_EQ(Choices("单元类型"), (std::vector<std::string>{"标识", "统计", "计算", "字段", "用户", "时间"}));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "条件", " [年份]=2003 "));

    ClickNode(overall[0], 1);
    EXPECT_EQ(Row("统计类型"), "综合分类统计(综合)");
    EXPECT_EQ(Row("参与约束"), "系统指定");
    EXPECT_EQ(Row("套打输出"), "是");
    EXPECT_TRUE(Enabled("分组"));
    // The blanks around this and the next four values are deliberate. The commit has to strip
    // them, so " [金额]>1 " is stored as "[金额]>1", while the header condition typed above keeps its
    // blanks.
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "数据表", " 订单 "));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "统计内容", " SUM([金额]) "));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "条件", " [金额]>1 "));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "分组", " [客户] "));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "定制条件", " [日期] "));
    ClickNode(overall[1], 1);
    EXPECT_EQ(ItemText(FormText::HeaderCondition), " [年份]=2003 ") << "the header condition as typed";
    EXPECT_EQ(ItemText(FormText::OverallCondition), "[金额]>1");
    EXPECT_EQ(ItemText(FormText::OverallGrouping), "[客户]");
    EXPECT_EQ(ItemText(FormText::StatTable), "订单");
    EXPECT_EQ(ItemText(FormText::CustomCondition), "[日期]");
    const CUnitField* bound = Binding(overall[0], 1);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(U(bound->Definition().textA), "SUM([金额])");
    EXPECT_EQ(bound->Definition().flag2, 1) << "参与约束 系统指定";

    // The classified part: its number is the overall part's, 序号 has two rows.
    ClickColumn(view, classified, 0);
    ASSERT_EQ(grid->GetObjectKind(), kObjectStatUnit);
    EXPECT_EQ(Row("统计类型"), "综合分类统计(分类)");
    EXPECT_EQ(Choices("单元类型"), (std::vector<std::string>{"标识", "统计", "计算", "字段", "独立统计", "序号"}));
    // The column may already be of this type, so the type is picked only when it differs.
    if (Row("单元类型") != "统计") {
        ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "统计"));
    }
    // The table entered in the overall part appears here as well, but the condition does not: each
    // part has its own.
    EXPECT_EQ(Row("数据表"), "订单");
    EXPECT_EQ(Row("条件"), "");
    EXPECT_FALSE(Enabled("单元序号"));
    EXPECT_EQ(Row("参与约束"), "");
    EXPECT_FALSE(Enabled("参与约束"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "序号"));
    EXPECT_EQ(grid->GetRowsShown(), 2);
    // Going to another cell and back fills the grid again from the stored binding, so the two rows
    // that follow prove the type was saved and not merely still displayed.
    ClickNode(overall[1], 1);
    ClickColumn(view, classified, 0);
    EXPECT_EQ(grid->GetRowsShown(), 2);
    EXPECT_EQ(Row("单元类型"), "序号");
    ASSERT_NE(classified->GetActiveUnit(), nullptr);
    ASSERT_NE(classified->GetActiveUnit()->GetBinding(), nullptr);
    EXPECT_EQ(classified->GetActiveUnit()->GetBinding()->Definition().columnContentKind, 0x7000);

    // Back in the header part its own condition shows, without grouping.
    ClickNode(header[0], 0);
    // The header condition comes back with its blanks, untouched by the conditions committed for
    // the overall part in between.
    EXPECT_EQ(Row("条件"), " [年份]=2003 ");
    EXPECT_FALSE(Enabled("排序"));
}
