// The designer on the bundled example: a new statistics or event item, its
// units edited through the property grid as a person does, the item's texts
// kept in its form list, each commit one undo step, and the project saved
// and opened again keeping what was set.
#include "tests/app/ItemPropertiesScreen.h"

#include "calc/MsgBatch.h"
#include "explorer/NavTree.h"
#include "forms/EventForm.h"
#include "tests/app/DesignTreeScreen.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr int kShownStatRows = 17;

} // namespace

TEST_F(ItemPropertiesScreen, AStatisticsFieldUnitPicksFromTheNamedTablesAndKeepsItThroughSaving)
{
    NewItem("统计", "销量统计");
    ASSERT_EQ(doc->GetFormList().GetItemKindWord() & 0xFFF0, 0x2100);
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
    ASSERT_GE(doc->GetFormList().GetCount(), 1);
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
    EXPECT_EQ(doc->GetFormList().m_nEventValue, 2) << "套打 is the third print mode";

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
    EXPECT_EQ(doc->GetFormList().m_nEventValue, 0);

    // 撤消 takes back the last commit's binding.
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    ASSERT_NE(Binding(node), nullptr);
    EXPECT_EQ(U(Binding(node)->Definition().textA), "添加事件");
}

// 更改事件 and 条件更改 picked for an empty cell make it a 条件 unit, whose
// table a person picks next: the row was greyed until the unit type was
// picked again.
TEST_F(ItemPropertiesScreen, AConditionalChangeOffersItsTableAtOnce)
{
    NewItem("事件", "改数量");
    const std::vector<int> empty = EmptyNodes();
    ASSERT_GE(empty.size(), 2u);
    const int node = empty[0], other = empty[1];
    ClickNode(node);
    ASSERT_TRUE(Screen::PickInGridRow(grid, "事件类型", "更改事件"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "子类型", "条件更改"));
    EXPECT_EQ(Row("单元类型"), "条件");
    EXPECT_TRUE(Enabled("数据表"));
    EXPECT_FALSE(Enabled("字段")) << "a condition names no field";
    ASSERT_TRUE(Screen::PickInGridRow(grid, "数据表", "订单明细"));
    ClickNode(other);
    const CUnitField* bound = Binding(node);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(U(bound->Definition().tableName), "订单明细");
    EXPECT_EQ(ItemText(FormText::EventSubtype), "条件更改");
    EXPECT_EQ(ItemText(FormText::EventTable), "订单明细");
}

// An add event made by clicks, whose last unit applied is a title, keeps the
// table of its field units and opens in the runtime on that table.
TEST_F(ItemPropertiesScreen, AnAddEventMadeByClicksOpensInTheRuntime)
{
    NewItem("事件", "入库");
    const std::vector<int> empty = EmptyNodes();
    ASSERT_GE(empty.size(), 2u);
    const int field = empty[0], title = empty[1];
    ClickNode(field);
    ASSERT_TRUE(Screen::PickInGridRow(grid, "数据表", "订单明细"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "字段", "数量"));
    ClickNode(title);
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "标识"));
    ClickNode(field);
    ASSERT_NE(Binding(title), nullptr);
    EXPECT_EQ(Binding(title)->Definition().flag2, 0) << "标识";
    EXPECT_EQ(ItemText(FormText::EventType), "添加事件");
    EXPECT_EQ(ItemText(FormText::EventTable), "订单明细") << "the title unit has no table to give the event";
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    CloseProgram();

    std::string batch;
    const CMsgBatch::DetailsPresenter previous =
        CMsgBatch::SetDetailsPresenter([&](const CString& texts, const CString& details) { batch += U(texts + details); });
    MessageRecorder recorder;
    frame = StartOn(CProgramVariant::Runtime(), project);
    ASSERT_NE(frame, nullptr);
    CNavTree& nav = frame->GetProjectWindow()->GetNavTree();
    HTREEITEM item = AppTest::FindTreeItem(nav, nav.GetRootItem(), "入库");
    ASSERT_NE(item, nullptr);
    nav.SelectItem(item);
    static_cast<CTreeCtrl&>(nav).OnTreeDoubleClick(item);
    Screen::Settle();
    CMsgBatch::SetDetailsPresenter(previous);
    EXPECT_EQ(batch, "");
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    auto* browse = dynamic_cast<CZarnView*>(frame->GetBrowseView());
    ASSERT_NE(browse, nullptr);
    auto* event = dynamic_cast<CEventForm*>(browse->GetBrowseForm());
    ASSERT_NE(event, nullptr) << "the event opened";
    EXPECT_EQ(U(event->GetTableName()), "订单明细");
}

// The open project chosen again from 文件's recent list is read anew only
// after the question about its changes, as 打开 asks: 取消 keeps the work
// where it is; 是 saves it, and a statistics made after the reading goes
// into the file with it at 退出, asked once.
TEST_F(ItemPropertiesScreen, TheOpenProjectChosenFromTheRecentListAsksFirstAndKeepsBothStatistics)
{
    NewItem("统计", "一号统计");
    ASSERT_TRUE(doc->IsModified());
    // The menu lists its recent files once opened.
    QMenuBar* bar = Screen::MenuBar(frame);
    QAction* file = Screen::Entry(bar->actions(), Screen::Text("文件"));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file).center());
    QApplication::processEvents();
    QString recent;
    for (QAction* a : file->menu()->actions())
        if (a->isVisible() && a->text().contains(QString::fromUtf8(ExampleProjectName().ToUtf8().c_str())))
            recent = Screen::Shown(a->text());
    Screen::CloseMenus();
    ASSERT_FALSE(recent.isEmpty()) << "文件 lists the open project";
    const std::string entry = recent.toStdString();

    const std::string projectName = U(ExampleProjectName());
    MessageRecorder recorder;
    recorder.answer = IDCANCEL;
    // The questions asked, Yes, No or Cancel.
    const auto questions = [&] {
        std::vector<std::string> asked;
        for (const MessageBoxRequest& r : recorder.boxes)
            if ((r.type & MB_TYPEMASK) == MB_YESNOCANCEL)
                asked.push_back(U(r.text));
        return asked;
    };
    // The open documents of the project: the designer started with a new one besides.
    const auto projectDocuments = [&] {
        std::vector<CZarnDoc*> found;
        for (POSITION pos = m_app->GetFirstDocTemplate()->GetFirstDocPosition(); pos;) {
            auto* open = dynamic_cast<CZarnDoc*>(m_app->GetFirstDocTemplate()->GetNextDoc(pos));
            if (open && open->GetPathName() == project)
                found.push_back(open);
        }
        return found;
    };
    CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
    const auto listed = [&](const char* item) { return tree.FindChild(tree.FindCategory(G("统计")), G(item)) != nullptr; };

    ASSERT_TRUE(Screen::Choose(frame, {"文件", entry.c_str()}));
    Screen::Settle();
    ASSERT_EQ(questions().size(), 1u) << "the changed project asks before it is read again";
    EXPECT_NE(questions()[0].find(projectName), std::string::npos) << questions()[0];
    EXPECT_TRUE(listed("一号统计")) << "取消 keeps the work in the tree";
    EXPECT_EQ(projectDocuments(), std::vector<CZarnDoc*>{doc});

    recorder.answer = IDYES;
    ASSERT_TRUE(Screen::Choose(frame, {"文件", entry.c_str()}));
    Screen::Settle();
    EXPECT_EQ(questions().size(), 2u);
    const std::vector<CZarnDoc*> open = projectDocuments();
    ASSERT_EQ(open.size(), 1u) << "no hidden copy of the project stays open";
    doc = open[0];
    EXPECT_TRUE(listed("一号统计")) << "the saved statistics is read again";
    answered = 0;
    NewItem("统计", "二号统计");
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "退出"}));
    Screen::Settle();
    EXPECT_EQ(questions().size(), 3u) << "退出 asks once";
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);

    CZarnDoc stored;
    ASSERT_TRUE(stored.LoadProjectFile(project, nullptr, CString(), CString(), {}));
    EXPECT_GE(stored.GetStatistics().Find(G("一号统计")), 0);
    EXPECT_GE(stored.GetStatistics().Find(G("二号统计")), 0);
}
