// The designer on the bundled example: a new statistics or event item, its
// units edited through the property grid as a person does, the item's texts
// kept in its form list, each commit one undo step, and the project saved
// and opened again keeping what was set.
#include "app/ExampleProject.h"
#include "app/MainFrame.h"
#include "app/ZarnView.h"
#include "doc/ZarnDoc.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "propgrid/InputForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignerProject.h"
#include "tests/app/PropertyGridScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr UINT kNewItemCommand = 32960;
constexpr UINT kOpenItemCommand = 32958;
constexpr int kShownStatRows = 17;

class ItemPropertiesScreen : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        CStringArray messages;
        const CString folder = CString::FromQString(m_dir.path());
        ASSERT_TRUE(MakeExampleProject(folder, messages));
        project = folder + "/" + ExampleProjectName();
        frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(CRect(0, 0, 1000, 700));
        Open();
        grid = dynamic_cast<CInputForm*>(frame->GetProjectWindow()->GetPropertyPane()->PaneWindow());
        ASSERT_NE(grid, nullptr);
    }
    // A new item of the category made through its dialog, its form open.
    void NewItem(const char* itemCategory, const char* itemName)
    {
        category = itemCategory;
        name = itemName;
        CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
        tree.SelectItem(tree.FindCategory(G(category)));
        // The item's name, then the first form's shape as offered.
        ModalAnswers answers([this](QDialog* d) {
            if (auto* edit = AppTest::DialogControl<QLineEdit>(d, 1089); edit && answered++ == 0)
                edit->setText(QString::fromUtf8(name));
            Screen::Press(d, "确定");
        });
        tree.OnCmdMsg(kNewItemCommand, CN_COMMAND, nullptr, nullptr);
        Screen::Settle();
        ASSERT_EQ(answers.seen, 2);
        ASSERT_GE(doc->m_formList.GetCount(), 1);
    }
    void Open() { OpenInDesigner(*m_app, frame, project, &doc, &view); }
    void Reopen()
    {
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
        Screen::Settle();
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
        Screen::Settle();
        Open();
        CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
        HTREEITEM item = tree.FindChild(tree.FindCategory(G(category)), G(name));
        ASSERT_NE(item, nullptr);
        tree.SelectItem(item);
        tree.OnCmdMsg(kOpenItemCommand, CN_COMMAND, nullptr, nullptr);
        Screen::Settle();
    }
    CTableForm* Form() { return doc->m_formList.GetFormAt(0); }
    // The nodes of the form whose unit holds nothing and has no binding.
    std::vector<int> EmptyNodes()
    {
        std::vector<int> found;
        Form()->ForEachNode([&](int node, CGridNode& n) {
            if (n.holdsUnit && n.unit && n.unit->IsEmpty() && !n.unit->GetBinding())
                found.push_back(node);
        });
        return found;
    }
    void ClickNode(int node)
    {
        CRect cell;
        int corners[4];
        ASSERT_TRUE(Form()->GetCellRectFromTopLeft(node, &cell, corners));
        view->LogicalToClient(&cell);
        Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Settle();
    }
    std::string Row(const char* label) { return U(grid->GetValue(Screen::GridRowOf(grid, label))); }
    bool Enabled(const char* label) { return grid->IsRowEnabled(Screen::GridRowOf(grid, label)); }
    std::vector<std::string> Choices(const char* label)
    {
        std::vector<std::string> out;
        const CStringList* list = grid->Cells()[Screen::GridRowOf(grid, label) * 2 + 1].pChoices;
        for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;)
            out.push_back(U(list->GetNext(p)));
        return out;
    }
    std::vector<std::string> AllValues()
    {
        std::vector<std::string> values;
        for (int row = 0; row < grid->GetRowsShown(); ++row)
            values.push_back(U(grid->GetValue(row)) + (grid->IsRowEnabled(row) ? "" : " (off)"));
        return values;
    }
    const CUnitField* Binding(int node)
    {
        CTableForm* form = Form();
        CUnit* unit = nullptr;
        form->ForEachNode([&](int n, CGridNode& g) {
            if (n == node)
                unit = g.unit;
        });
        return unit ? unit->GetBinding() : nullptr;
    }
    std::string ItemText(FormText t) { return U(doc->m_formList.DocumentText(t)); }
    // The [table].[field] entries of the named tables, in the project's order.
    std::vector<std::string> FieldEntries(const std::vector<std::string>& tables)
    {
        std::vector<std::string> out;
        for (int i = 0; i < doc->m_tables.m_names.GetSize(); ++i) {
            const std::string table = U(doc->m_tables.m_names[i]);
            if (std::find(tables.begin(), tables.end(), table) == tables.end())
                continue;
            CStringArray names;
            doc->GetTableFieldDefs(doc->m_tables.m_names[i], &names, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            for (int f = 0; f < names.GetSize(); ++f)
                out.push_back("[" + table + "].[" + U(names[f]) + "]");
        }
        return out;
    }

    QTemporaryDir m_dir;
    const char* category = "";
    const char* name = "";
    int answered = 0;
    CString project;
    CMainFrame* frame = nullptr;
    CZarnDoc* doc = nullptr;
    CZarnView* view = nullptr;
    CInputForm* grid = nullptr;
};

} // namespace

TEST_F(ItemPropertiesScreen, AStatisticsFieldUnitPicksFromTheNamedTablesAndKeepsItThroughSaving)
{
    NewItem("统计", "销量统计");
    ASSERT_EQ(doc->m_formList.GetItemKindWord() & 0xFFF0, 0x2100);
    const std::vector<int> empty = EmptyNodes();
    ASSERT_GE(empty.size(), 2u) << "the new item's form has empty units";
    const int node = empty[0], other = empty[1];
    ClickNode(node);
    ASSERT_EQ(grid->GetObjectKind(), kObjectStatUnit);
    EXPECT_EQ(grid->GetRowsShown(), kShownStatRows);
    EXPECT_EQ(Row("统计类型"), "单一查询统计");
    EXPECT_EQ(Row("单元类型"), "统计");
    EXPECT_EQ(Row("套打输出"), "是");
    EXPECT_EQ(Choices("单元类型"), (std::vector<std::string>{"标识", "统计", "计算", "字段", "独立统计", "用户", "时间"}));

    ASSERT_TRUE(Screen::TypeInGridRow(grid, "数据表", "订单明细"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "字段"));
    EXPECT_TRUE(Enabled("统计内容"));
    EXPECT_FALSE(Enabled("计算公式"));
    // 订单 is a substring of the text: its fields come too, those of 商品 do not.
    ASSERT_TRUE(Screen::PickInGridRow(grid, "统计内容", "[订单明细].[数量]"));
    const std::vector<std::string> offered = Choices("统计内容");
    EXPECT_EQ(offered, FieldEntries({"订单", "订单明细"}));
    for (const std::string& entry : offered)
        EXPECT_EQ(entry.find("[商品]"), std::string::npos) << entry;
    EXPECT_EQ(Row("数据类型"), "长整型");
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "条件", "[数量]>1"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "统计提示", "按件"));

    // Leaving the unit commits the rows: the binding and the item's texts.
    ClickNode(other);
    const CUnitField* bound = Binding(node);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->Definition().columnContentKind, 0x5000);
    EXPECT_EQ(U(bound->Definition().textA), "[订单明细].[数量]");
    EXPECT_EQ(bound->Definition().fieldKind, 3) << "长整型";
    EXPECT_EQ(bound->Definition().sourceKind, 2);
    EXPECT_EQ(bound->Definition().statisticsVariant & 0xFFF0, 0x2100);
    EXPECT_EQ(bound->Definition().listIndex, 1) << "套打输出 是";
    EXPECT_EQ(ItemText(FormText::StatTable), "订单明细");
    EXPECT_EQ(ItemText(FormText::StatCondition), "[数量]>1");
    EXPECT_EQ(ItemText(FormText::ItemTip), "按件");

    // A second commit on the same unit, then 撤消 takes back only it: the
    // binding and the item's texts; 重复 brings both again.
    ClickNode(node);
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "单元提示", "件数"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "条件", "[数量]>2"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "数据表", "订单明细,订单"));
    ClickNode(other);
    EXPECT_EQ(U(Binding(node)->Definition().unitTip), "件数");
    EXPECT_EQ(ItemText(FormText::StatCondition), "[数量]>2");
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    ASSERT_NE(Binding(node), nullptr);
    EXPECT_EQ(U(Binding(node)->Definition().unitTip), "") << "the binding comes back";
    EXPECT_EQ(U(Binding(node)->Definition().textA), "[订单明细].[数量]") << "the first commit stays";
    EXPECT_EQ(ItemText(FormText::StatCondition), "[数量]>1") << "the item's texts come back";
    EXPECT_EQ(ItemText(FormText::StatTable), "订单明细");
    EXPECT_EQ(ItemText(FormText::ItemTip), "按件");
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    EXPECT_EQ(U(Binding(node)->Definition().unitTip), "件数");
    EXPECT_EQ(ItemText(FormText::StatCondition), "[数量]>2");
    EXPECT_EQ(ItemText(FormText::StatTable), "订单明细,订单");
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(ItemText(FormText::StatCondition), "[数量]>1");
    ClickNode(node);
    const std::vector<std::string> shown = AllValues();

    Reopen();
    ASSERT_GE(doc->m_formList.GetCount(), 1);
    ClickNode(node);
    ASSERT_EQ(grid->GetObjectKind(), kObjectStatUnit);
    EXPECT_EQ(AllValues(), shown) << "the unit and the item show the same rows";
}

TEST_F(ItemPropertiesScreen, StatisticsUnitTypesSetTheirRowsAndAnIndependentStatisticLeavesTheQueryAlone)
{
    MessageRecorder recorder;
    NewItem("统计", "销量统计");
    const std::vector<int> empty = EmptyNodes();
    ASSERT_GE(empty.size(), 2u);
    const int node = empty[0], other = empty[1];
    ClickNode(node);
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "数据表", "订单"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "单元序号", "9999"));
    ClickNode(other);
    EXPECT_TRUE(recorder.boxes.empty());
    const CUnitField* bound = Binding(node);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->Definition().fieldNumber, 9999);
    EXPECT_EQ(bound->Definition().columnContentKind, 0x2000);
    EXPECT_EQ(ItemText(FormText::StatTable), "订单");

    // A statistic is typed as an expression: every character where the caret
    // stands, the caret moved inside the text as well.
    ClickNode(node);
    EXPECT_EQ(Row("单元类型"), "统计");
    EXPECT_TRUE(Enabled("统计内容"));
    EXPECT_TRUE(Choices("统计内容").empty());
    const char* const statistic = "SUM([订单明细].[数量])";
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "统计内容", statistic));
    EXPECT_EQ(Row("统计内容"), statistic);
    Screen::Key(grid, Qt::Key_Home);
    Screen::Key(grid, Qt::Key_Right);
    Screen::Key(grid, Qt::Key_Right);
    Screen::Key(grid, Qt::Key_Right);
    Screen::Type(Screen::Surface(grid), "1");
    EXPECT_EQ(Row("统计内容"), "SUM1([订单明细].[数量])");
    Screen::Key(grid, Qt::Key_Backspace);
    ClickNode(other);
    EXPECT_EQ(U(Binding(node)->Definition().textA), statistic);

    ClickNode(node);
    EXPECT_EQ(Row("数据类型"), "双精度型");
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "时间"));
    EXPECT_EQ(Row("数据类型"), "日期");
    EXPECT_EQ(Row("统计内容"), "");
    EXPECT_FALSE(Enabled("统计内容"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "计算"));
    EXPECT_EQ(Row("数据类型"), "双精度型");
    EXPECT_TRUE(Enabled("计算公式"));
    EXPECT_FALSE(Enabled("统计内容"));

    // Its own SQL: the item's table, condition, grouping and order stay.
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "独立统计"));
    EXPECT_EQ(Row("数据表"), "");
    EXPECT_FALSE(Enabled("数据表"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "定制条件", "[日期]"));
    ClickNode(other);
    bound = Binding(node);
    EXPECT_EQ(bound->Definition().columnContentKind, 0xA000);
    EXPECT_EQ(ItemText(FormText::StatTable), "订单");
    EXPECT_EQ(ItemText(FormText::CustomCondition), "[日期]");

    // 标识 leaves two rows.
    ClickNode(node);
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "标识"));
    EXPECT_EQ(grid->GetRowsShown(), 2);
}

TEST_F(ItemPropertiesScreen, AnEventUnitShowsItsEventAndStoresTheNumberWithoutBounds)
{
    MessageRecorder recorder;
    NewItem("事件", "入库");
    const std::vector<int> empty = EmptyNodes();
    ASSERT_GE(empty.size(), 2u);
    const int node = empty[0], other = empty[1];
    ClickNode(node);
    ASSERT_EQ(grid->GetObjectKind(), kObjectEventUnit);
    EXPECT_EQ(grid->GetRowsShown(), 23);
    // No event type stored yet: the first type and subtype, stored on apply.
    EXPECT_EQ(ItemText(FormText::EventType), "");
    EXPECT_EQ(Row("事件类型"), "添加事件");
    EXPECT_EQ(Row("子类型"), "不可更改");
    EXPECT_EQ(Row("单元类型"), "字段");
    EXPECT_EQ(Row("同步打印"), "否");
    EXPECT_TRUE(Enabled("同步打印"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "数据表", "订单明细"));
    EXPECT_EQ(Row("字段"), "明细号") << "the table's first field";
    EXPECT_EQ(Row("数据类型"), "长整型");
    ASSERT_TRUE(Screen::PickInGridRow(grid, "字段", "数量"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "单元序号", "20000"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "同步打印", "套打"));
    ClickNode(other);
    EXPECT_TRUE(recorder.boxes.empty()) << "no bound on an event's numbers";
    const CUnitField* bound = Binding(node);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->Definition().fieldNumber, 20000);
    EXPECT_EQ(bound->Definition().flag2, 2) << "字段";
    EXPECT_EQ(U(bound->Definition().tableName), "订单明细");
    EXPECT_EQ(U(bound->Definition().fieldName), "数量");
    EXPECT_EQ(bound->Definition().sourceKind, 3);
    EXPECT_EQ(U(bound->Definition().textA), "添加事件");
    EXPECT_EQ(ItemText(FormText::EventType), "添加事件");
    EXPECT_EQ(ItemText(FormText::EventSubtype), "不可更改");
    EXPECT_EQ(doc->m_formList.m_nEventValue, 2) << "套打 is the third print mode";

    // A conditional deletion: label or condition units, no synchronous printing.
    ClickNode(node);
    EXPECT_EQ(Row("单元序号"), "20000");
    EXPECT_EQ(Row("同步打印"), "套打");
    ASSERT_TRUE(Screen::PickInGridRow(grid, "事件类型", "删除事件"));
    EXPECT_EQ(Row("同步打印"), "否");
    EXPECT_FALSE(Enabled("同步打印"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "子类型", "条件删除"));
    EXPECT_EQ(Choices("单元类型"), (std::vector<std::string>{"标识", "条件"}));
    EXPECT_EQ(Row("同步打印"), "否");
    EXPECT_FALSE(Enabled("同步打印"));
    EXPECT_FALSE(Enabled("套打输出"));
    ClickNode(other);
    EXPECT_EQ(ItemText(FormText::EventType), "删除事件");
    EXPECT_EQ(ItemText(FormText::EventSubtype), "条件删除");
    EXPECT_EQ(doc->m_formList.m_nEventValue, 0);

    // 撤消 takes back the last commit's binding.
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    ASSERT_NE(Binding(node), nullptr);
    EXPECT_EQ(U(Binding(node)->Definition().textA), "添加事件");
}
