// The designer on the bundled example: the units of a page footer, of a view
// over source fields and of statistics over connect strings, edited in the
// property grid as a person does. No designer command makes views of kind
// 0x1300 or statistics of 0x2500 to 0x2700: the test stores a view and
// statistics items made through their dialogs under those kinds and opens
// the saved project again.
#include "tests/app/ItemPropertiesScreen.h"

namespace {

// Edits units through the property grid and checks what reaches the unit's binding and the item's
// texts. A click on a node loads its unit into the grid, rows are typed or picked, and a click on
// another node commits them, so the tests read a binding only after that second click. Where a
// special item kind is needed, StoreItemAs() sets it before the first click, and the node numbers
// collected earlier are used on after it. Undo and reopening then show that a commit is one step
// and survives a save.
constexpr int kMultiQueryButton = 1063;
constexpr int kLongType = 3;

void ChooseMultiQuery(QDialog* d) { AppTest::DialogControl<QAbstractButton>(d, kMultiQueryButton)->click(); }

// Gives -1 when no form in the list is a page footer, which the caller must rule out before using
// the index.
int FooterIndex(CFormList& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetFormAt(i)->IsPageFooter())
            return i;
    return -1;
}

} // namespace

TEST_F(ItemPropertiesScreen, APageFooterUnitPrintsTheTimeInTheFormatChosen)
{
    NewItem("统计", "页脚统计");
    ASSERT_TRUE(Screen::Choose(frame, {"插入", "页眉页脚", "添加页脚"}));
    Screen::Settle();
    const int footer = FooterIndex(doc->GetFormList());
    ASSERT_GE(footer, 0);
    // The body is a form other than the footer: index 1 if the footer comes first, else index 0.
    const int body = footer == 0 ? 1 : 0;
    std::vector<int> empty = EmptyNodes(footer);
    ASSERT_GE(empty.size(), 1u);
    // Leaving the band for a unit of the item's form commits the rows.
    const std::vector<int> bodyNodes = EmptyNodes(body);
    ASSERT_GE(bodyNodes.size(), 1u);
    empty.resize(1);
    ClickNode(empty[0], footer);
    ASSERT_EQ(grid->GetObjectKind(), kObjectPageFooter);
    EXPECT_EQ(AllValues(), (std::vector<std::string>{"页脚 (off)", "描述", " (off)", "是"}));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "时间"));
    EXPECT_TRUE(Enabled("数据格式"));
    // The default format is remembered as shown, so the commit can be compared with it without
    // fixing its text here.
    const std::string date = Row("数据格式");
    EXPECT_FALSE(date.empty()) << "the default date format";
    ASSERT_TRUE(Screen::PickInGridRow(grid, "首页显示", "否"));
    ClickNode(bodyNodes[0], body);
    const CUnitField* bound = Binding(empty[0], footer);
    ASSERT_NE(bound, nullptr);
    // In a footer unit the length member carries the unit type: 3 for 时间, and 1 for 页码 further
    // down.
    EXPECT_EQ(bound->Definition().length, 3) << "时间";
    EXPECT_EQ(bound->Definition().flag1, 0) << "not on the first page";
    EXPECT_EQ(U(bound->Definition().format), date);

    ClickNode(empty[0], footer);
    EXPECT_EQ(Row("单元类型"), "时间");
    // A page number has no date format, so the change of type empties that row and disables it.
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "页码"));
    EXPECT_EQ(Row("数据格式"), "");
    EXPECT_FALSE(Enabled("数据格式"));
    ClickNode(bodyNodes[0], body);
    EXPECT_EQ(Binding(empty[0], footer)->Definition().length, 1);
    // The two commits are separate undo steps, so a single 撤消 takes the length from 1 back to 3
    // and not to an unbound unit.
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(Binding(empty[0], footer)->Definition().length, 3) << "撤消 brings the time back";
}

TEST_F(ItemPropertiesScreen, ASourceFieldUnitTakesAPlaceholderByTypeAndLeavesItsInputList)
{
    MessageRecorder recorder;
    NewItem("视图", "外部视图");
    const std::vector<int> empty = EmptyNodes();
    ASSERT_GE(empty.size(), 2u);
    const int text = empty[0], number = empty[1];
    StoreItemAs(0x1300);
    ClickNode(text);
    ASSERT_EQ(grid->GetObjectKind(), kObjectViewUnit);
    EXPECT_EQ(grid->GetRowsShown(), 16);
    EXPECT_EQ(Row("单元类型"), "字段单元");
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "源表", "商品"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "源字段", "名称"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "数据类型", "文本"));
    EXPECT_EQ(Row("占位符"), "");
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "连接字串", "DSN=货品;PWD=abc"));
    // 30000 is beyond the limit of 10000. Only this row is refused: the other rows typed before it
    // are still committed, and the number stays 0.
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "单元序号", "30000"));
    ClickNode(number);
    ASSERT_EQ(recorder.boxes.size(), 1u) << "the number above the range is refused";
    EXPECT_NE(U(recorder.boxes[0].text).find("10000"), std::string::npos);
    const CUnitField* bound = Binding(text);
    ASSERT_NE(bound, nullptr);
    // The 占位符 row was left empty, and the commit fills in an underscore because the data type is
    // text.
    EXPECT_EQ(bound->Definition().placeholder, '_') << "a text field without placeholder";
    EXPECT_EQ(bound->Definition().fieldNumber, 0) << "the number kept";
    EXPECT_EQ(U(bound->Definition().tableName), "商品");
    EXPECT_EQ(bound->Definition().sourceKind, 1);
    // For this kind the connect string belongs to the item and not to the unit's binding, so it is
    // read through ItemText().
    EXPECT_EQ(ItemText(FormText::ConnectString), "DSN=货品;PWD=abc") << "stored as typed";

    // The input list is the 输入列表 page's: an apply leaves it.
    const_cast<CUnitField*>(bound)->InputList().AddTail(G("甲"));
    // The entries go straight into the binding, past the grid, so that the next commit has
    // something it could lose.
    const_cast<CUnitField*>(bound)->InputList().AddTail(G("乙"));
    ClickNode(text);
    EXPECT_EQ(Row("单元序号"), "0");
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "单元提示", "名称"));
    // The limit itself is accepted: 10000 is stored, and the recorder still holds just the one
    // earlier box at the end.
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "单元序号", "10000"));
    ClickNode(number);
    // The binding is fetched again after the commit, so the checks don't rest on the earlier
    // pointer still being the unit's.
    bound = Binding(text);
    EXPECT_EQ(bound->Definition().fieldNumber, 10000);
    EXPECT_EQ(U(bound->Definition().unitTip), "名称");
    ASSERT_EQ(bound->InputList().GetCount(), 2);
    EXPECT_EQ(U(bound->InputList().GetHead()), "甲");

    // A number field takes no placeholder.
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "源字段", "单价"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "数据类型", "长整型"));
    ClickNode(text);
    EXPECT_EQ(Binding(number)->Definition().fieldKind, kLongType);
    // The same empty placeholder row gives 0 here, where the text field got an underscore.
    EXPECT_EQ(Binding(number)->Definition().placeholder, 0);
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

TEST_F(ItemPropertiesScreen, ExternalMultiQueryUnitsKeepTheirOwnConnectStringsWithThePasswordMasked)
{
    NewItem("统计", "外部多表", ChooseMultiQuery);
    const std::vector<int> empty = EmptyNodes();
    ASSERT_GE(empty.size(), 3u);
    const int first = empty[0], second = empty[1], third = empty[2];
    StoreItemAs(0x2600);
    ClickNode(first);
    ASSERT_EQ(grid->GetObjectKind(), kObjectStatUnit);
    EXPECT_EQ(Row("统计类型"), "多查询统计(外部)");
    EXPECT_EQ(Row("单元类型"), "统计");
    // In a multi-query item each unit keeps its own connect string in textA, so the two units
    // below can hold different ones.
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "连接字串", "DSN=甲;PWD=abc"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "数据表", "订单"));
    ClickNode(second);
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "连接字串", "DSN=乙"));
    ClickNode(third);
    EXPECT_EQ(U(Binding(first)->Definition().textA), "DSN=甲;PWD=abc");
    EXPECT_EQ(U(Binding(second)->Definition().textA), "DSN=乙");

    // The password shows only while its row is being edited.
    ClickNode(first);
    const int row = Screen::GridRowOf(grid, "连接字串");
    // Row() gives the value the cell holds, GetShownText() the text it displays. Only the second
    // is masked, so the stored string stays complete.
    EXPECT_EQ(Row("连接字串"), "DSN=甲;PWD=abc");
    EXPECT_EQ(U(grid->GetShownText(row)).find("abc"), std::string::npos);
    ASSERT_TRUE(Screen::GoToGridRow(grid, "连接字串"));
    EXPECT_EQ(U(grid->GetShownText(row)), "DSN=甲;PWD=abc");
    // Moving to another row of the same unit is enough to mask the password again; no commit is
    // needed.
    ASSERT_TRUE(Screen::GoToGridRow(grid, "数据表"));
    EXPECT_EQ(U(grid->GetShownText(row)).find("abc"), std::string::npos);

    // A 时间 unit: the date formats, no connect string.
    ClickNode(third);
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "时间"));
    EXPECT_EQ(Row("连接字串"), "");
    EXPECT_FALSE(Enabled("连接字串"));
    // The grid keeps two cells per row, label then value, so the value cell of row 5 would be 5 *
    // 2 + 1 = 11.
    EXPECT_EQ(grid->Cells()[Screen::GridRowOf(grid, "数据格式") * 2 + 1].nFormatKind, unsigned(kFormatDate));
    ClickNode(first);
    EXPECT_EQ(Binding(third)->Definition().columnContentKind, 0x9000);
}

TEST_F(ItemPropertiesScreen, AnExternalSingleQueryUnitWritesTheItemsQueryWhateverItsType)
{
    NewItem("统计", "外部统计");
    const std::vector<int> empty = EmptyNodes();
    ASSERT_GE(empty.size(), 2u);
    const int node = empty[0], other = empty[1];
    StoreItemAs(0x2500);
    ClickNode(node);
    ASSERT_EQ(grid->GetObjectKind(), kObjectStatUnit);
    EXPECT_EQ(Row("统计类型"), "单一查询统计(外部)");
    EXPECT_EQ(grid->GetRowsShown(), 17);
    // The type is switched to 时间 before any text is typed. In a multi-query item that disables the
    // connect string; here the rows still take input, because they belong to the item.
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "时间"));
    EXPECT_EQ(grid->Cells()[Screen::GridRowOf(grid, "数据格式") * 2 + 1].nFormatKind, unsigned(kFormatDate));
    // Each entry ties a grid row to the item text it must end up in. The same table serves for
    // typing and for the checks after the commit, the undo and the reopening.
    const struct {
        const char* label;
        const char* typed;
        FormText text;
    } texts[] = {{"连接字串", "DSN=外;PWD=abc", FormText::ConnectString}, {"数据表", "订单", FormText::StatTable},
                 {"条件", "[金额]>1", FormText::StatCondition},       {"分组", "[客户]", FormText::StatGrouping},
                 {"排序", "[日期]", FormText::StatOrder},            {"定制条件", "[年份]", FormText::CustomCondition},
                 {"统计提示", "外部", FormText::ItemTip}};
    for (const auto& t : texts)
        ASSERT_TRUE(Screen::TypeInGridRow(grid, t.label, t.typed)) << t.label;
    ClickNode(other);
    for (const auto& t : texts)
        EXPECT_EQ(ItemText(t.text), t.typed) << t.label;
    EXPECT_EQ(Binding(node)->Definition().columnContentKind, 0x9000);
    // The binding also records the kind of the item it was made under.
    EXPECT_EQ(Binding(node)->Definition().statisticsVariant, 0x2500);

    // One undo step: the binding and the item's texts come back.
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    // The unit had no binding before the commit, so undoing it leaves null and not an empty
    // definition.
    EXPECT_EQ(Binding(node), nullptr);
    for (const auto& t : texts)
        EXPECT_EQ(ItemText(t.text), "") << t.label;

    // 重复, then saved and opened again: the item keeps its texts.
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    Reopen();
    for (const auto& t : texts)
        EXPECT_EQ(ItemText(t.text), t.typed) << t.label;
    ClickNode(node);
    EXPECT_EQ(Row("单元类型"), "时间");
    EXPECT_EQ(Row("连接字串"), "DSN=外;PWD=abc");
}
