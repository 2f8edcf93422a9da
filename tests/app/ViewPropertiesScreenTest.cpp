// The designer on the bundled example: a new master/detail view of 订单 and
// 订单明细, its units edited through the property grid's view rows as a
// person does (clicks, typing, picks), each commit one undo step, and the
// project saved and opened again keeping what was set.
#include "examples/ExampleProject.h"
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "forms/RegularForm.h"
#include "forms/TitleRowForm.h"
#include "grid/FormList.h"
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
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr UINT kNewItem = 32960;
// A field unit and a calculated unit both show this many rows; a label shows two.
constexpr int kViewRows = 23;
// Places of the three generated forms in the document's form list; SetUp checks that there are
// three.
constexpr int kMainForm = 0;
constexpr int kTitleRow = 1;
constexpr int kDetailList = 2;
// The generated main form: a row of labels, the fields below them.
constexpr int kFirstFieldNode = 4;
// In the view made by SetUp the first field node is bound to 订单号 and this one to 客户.
constexpr int kSecondFieldNode = 5;

// Chooses an entry as a person would. Setting the index from code doesn't make Qt emit activated,
// so it is emitted here for the handlers that wait for it. An entry that isn't in the box gives -1
// and fails.
void PickInBox(QComboBox* box, const char* utf8)
{
    const int index = box->findText(QString::fromUtf8(utf8));
    ASSERT_GE(index, 0) << utf8;
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// SetUp copies the example project to a temporary folder, starts the designer on it and makes a
// master/detail view through the new item dialog. Tests then click a unit, which loads it into the
// property grid, edit rows there, and click another unit, which commits the edits to the first
// one's binding. A binding is therefore checked only after such a click. The grid's rows, by
// contrast, react to a pick at once.
class ViewPropertiesScreen : public AppTest::ProgramTest {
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
        // A window of fixed size keeps the cells that are clicked inside the visible part of the
        // view.
        frame->MoveWindow(CRect(0, 0, 1000, 700));
        Open();
        CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
        // The command sent below carries no word of what kind of item to make, so the category is
        // selected first.
        tree.SelectItem(tree.FindCategory(G("视图")));
        // Answers the dialog the command opens: the name, the master/detail choice, the master
        // table, the detail table, then OK. It is set up before the command because the dialog is
        // modal.
        ModalAnswers answers([](QDialog* d) {
            AppTest::DialogControl<QLineEdit>(d, 1089)->setText(QString::fromUtf8("订单视图"));
            AppTest::DialogControl<QAbstractButton>(d, 1201)->click(); // 主从视图
            PickInBox(AppTest::DialogControl<QComboBox>(d, 1202), "订单");
            PickInBox(AppTest::DialogControl<QComboBox>(d, 1203), "订单明细");
            Screen::Press(d, "确定");
        });
        tree.OnCmdMsg(kNewItem, CN_COMMAND, nullptr, nullptr);
        Screen::Settle();
        ASSERT_EQ(answers.seen, 1);
        ASSERT_EQ(doc->GetFormList().GetCount(), 3);
        // The pane's window is an input form only when it shows properties; any other window gives
        // null and stops the test here.
        grid = dynamic_cast<CInputForm*>(frame->GetProjectWindow()->GetPropertyPane()->PaneWindow());
        ASSERT_NE(grid, nullptr);
    }
    // Fills doc and view anew. After the project has been closed and opened again, form and
    // binding pointers taken earlier belong to the old document and must be fetched again.
    void Open() { OpenInDesigner(*m_app, frame, project, &doc, &view); }
    CTableForm* Form(int i) { return doc->GetFormList().GetFormAt(i); }
    // Clicks the middle of the cell whose top-left node is given. The rectangle comes in the
    // form's logical coordinates and is turned into client ones first, so scrolling and zoom are
    // the view's concern. The click also commits whatever was being edited for the unit left
    // behind.
    void ClickNode(CTableForm* form, int node)
    {
        CRect cell;
        int corners[4];
        ASSERT_TRUE(form->GetCellRectFromTopLeft(node, &cell, corners));
        view->LogicalToClient(&cell);
        Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Settle();
    }
    // The same for a list, by way of its first row, where a column is enough to name the cell.
    void ClickColumn(CRegularForm* form, int column)
    {
        CRect cell = form->GetCellRect(0, column);
        view->LogicalToClient(&cell);
        Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Settle();
    }
    // Rows are found by their label, so spaces inside a label, as in 源 字 段, have to be written
    // too.
    std::string Row(const char* label) { return U(grid->GetValue(Screen::GridRowOf(grid, label))); }
    bool Enabled(const char* label) { return grid->IsRowEnabled(Screen::GridRowOf(grid, label)); }
    // A disabled row is marked in its text, so comparing two results also notices a row that was
    // switched on or off with its value unchanged.
    std::vector<std::string> AllValues()
    {
        std::vector<std::string> values;
        for (int row = 0; row < grid->GetRowsShown(); ++row)
            values.push_back(U(grid->GetValue(row)) + (grid->IsRowEnabled(row) ? "" : " (off)"));
        return values;
    }
    // The binding of the unit at `node`, reached by a click on it.
    const CUnitField* Binding(CTableForm* form, int node)
    {
        // The click makes the unit active and so has effects of its own: it commits pending edits
        // and leaves the grid on this unit. The result is null when no unit is active there or the
        // unit has no binding.
        ClickNode(form, node);
        CUnit* unit = form->GetActiveUnit();
        return unit ? unit->GetBinding() : nullptr;
    }

    // Holds the project for the whole test, so it is still there to be opened a second time, and
    // is removed with the fixture.
    QTemporaryDir m_dir;
    CString project;
    CMainFrame* frame = nullptr;
    CZarnDoc* doc = nullptr;
    CZarnView* view = nullptr;
    CInputForm* grid = nullptr;
};

} // namespace

// Edits one unit in two commits, undoes and redoes the second, then saves, closes and reopens the
// project and reads the same rows again.
TEST_F(ViewPropertiesScreen, AFieldUnitOfTheMainFormTakesItsSourceAndKeepsItThroughSaving)
{
    MessageRecorder recorder;
    CTableForm* main = Form(kMainForm);
    const int node = kFirstFieldNode;
    ClickNode(main, node);
    ASSERT_EQ(grid->GetObjectKind(), kObjectViewUnit);
    EXPECT_EQ(grid->GetRowsShown(), kViewRows);
    EXPECT_EQ(Row("视图类型"), "主从视图(主视图)");
    EXPECT_EQ(Row("单元类型"), "字段");
    EXPECT_EQ(Row("源数据表"), "订单");
    EXPECT_EQ(Row("源 字 段"), "订单号");

    // A label shows two rows.
    ClickNode(main, main->GetTopLeftNode());
    EXPECT_EQ(grid->GetRowsShown(), 2);
    EXPECT_EQ(Row("单元类型"), "标识");
    EXPECT_EQ(Row("视图类型"), "主从视图(主视图)");
    ClickNode(main, node);

    // The table is picked before the field, because 数量 is a field of 订单明细 and not of 订单, which the
    // unit starts with.
    ASSERT_TRUE(Screen::PickInGridRow(grid, "源数据表", "订单明细"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "源 字 段", "数量"));
    // The type follows from the field picked, so its row is filled in but can't be edited.
    EXPECT_EQ(Row("数据类型"), "长整型");
    EXPECT_FALSE(Enabled("数据类型"));

    // A number past the bound is refused with the range message; the row keeps the stored one.
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "单元序号", "30000"));
    // Leaving the unit is what commits the typed number, so the message comes at this click and
    // not while typing.
    ClickNode(main, kSecondFieldNode);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "请输入一个介于 0 和 10000 之间的整数。");
    const CUnitField* bound = Binding(main, node);
    ASSERT_NE(bound, nullptr);
    EXPECT_NE(bound->Definition().fieldNumber, 30000);
    EXPECT_EQ(U(bound->Definition().tableName), "订单明细") << "the rest of the unit was taken";
    EXPECT_EQ(U(bound->Definition().fieldName), "数量");

    ClickNode(main, node);
    // The bound itself is allowed: 10000 is stored, and the count of message boxes stays at the
    // one from before.
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "单元序号", "10000"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "套打输出", "屏蔽占位"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "单元提示", "件数"));
    ClickNode(main, kSecondFieldNode);
    EXPECT_EQ(recorder.boxes.size(), 1u);
    bound = Binding(main, node);
    EXPECT_EQ(bound->Definition().fieldNumber, 10000);
    EXPECT_EQ(bound->Definition().listIndex, 2);
    EXPECT_EQ(bound->Definition().sourceKind, 1);

    // Choosing 字段 again for a 字段 unit changes no row.
    ClickNode(main, node);
    // Taken with the unit active, so the comparison after the pick covers all its rows and whether
    // they are enabled.
    const std::vector<std::string> before = AllValues();
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "字段"));
    EXPECT_EQ(AllValues(), before);

    // Every commit is one undo step: 撤消 takes the last edits back.
    ClickNode(main, kSecondFieldNode);
    // The first commit held the table and the field, the second the number, the print output and
    // the hint. One undo must therefore lose 10000 but keep 数量.
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    bound = Binding(main, node);
    ASSERT_NE(bound, nullptr);
    EXPECT_NE(bound->Definition().fieldNumber, 10000) << "the second commit undone";
    EXPECT_EQ(U(bound->Definition().fieldName), "数量") << "the first commit stays";
    // The second commit is brought back before saving, since the checks after reopening expect its
    // values too.
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
    Screen::Settle();
    Open();
    CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
    // A reopened project doesn't have the view's design in front, so the item is looked up by name
    // in the new tree and opened by command.
    HTREEITEM item = tree.FindChild(tree.FindCategory(G("视图")), G("订单视图"));
    ASSERT_NE(item, nullptr);
    tree.SelectItem(item);
    tree.OnCmdMsg(32958, CN_COMMAND, nullptr, nullptr);
    Screen::Settle();
    ClickNode(Form(kMainForm), kFirstFieldNode);
    ASSERT_EQ(grid->GetObjectKind(), kObjectViewUnit);
    EXPECT_EQ(Row("源数据表"), "订单明细");
    EXPECT_EQ(Row("源 字 段"), "数量");
    EXPECT_EQ(Row("数据类型"), "长整型");
    EXPECT_EQ(Row("单元序号"), "10000");
    EXPECT_EQ(Row("套打输出"), "屏蔽占位");
    EXPECT_EQ(Row("单元提示"), "件数");
}

// Sets and clears an import on the first column of the detail list, committing each time by a
// click on the next column, then walks the title row above the list.
TEST_F(ViewPropertiesScreen, TheDetailListImportsFromRelatedTablesAndTheTitleRowShowsLabels)
{
    auto* list = dynamic_cast<CRegularForm*>(Form(kDetailList));
    ASSERT_NE(list, nullptr);
    // The grid follows the list's column: a click moving to another one.
    ClickNode(Form(kMainForm), kFirstFieldNode);
    ClickColumn(list, 1);
    ClickColumn(list, 0);
    ASSERT_EQ(grid->GetObjectKind(), kObjectViewUnit);
    EXPECT_EQ(Row("视图类型"), "主从视图(从视图)");
    EXPECT_FALSE(Enabled("单元序号")) << "a generated list's columns keep their numbers";
    EXPECT_EQ(Row("源数据表"), "订单明细");
    // The grid keeps two cells to a row, the label and then the value, so row r has its value at r
    // * 2 + 1; row 3, for instance, at 7.
    const CStringList* imports = grid->Cells()[Screen::GridRowOf(grid, "数据导入") * 2 + 1].pChoices;
    ASSERT_NE(imports, nullptr);
    std::vector<std::string> offered;
    // GetNext returns the entry at the position and moves the position on; it becomes null after
    // the last one.
    for (POSITION p = imports->GetHeadPosition(); p;)
        offered.push_back(U(imports->GetNext(p)));
    EXPECT_EQ(offered, (std::vector<std::string>{"[无]", "商品"})) << "订单, the view's own table, is not offered";

    ASSERT_TRUE(Screen::PickInGridRow(grid, "数据导入", "商品"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "导入条件", "库存>0"));
    ClickColumn(list, 1);
    const CUnitField* first = list->GetColumnBinding(0);
    // The import table is kept in textD and its condition in textF, names that don't tell it;
    // flag5 stays 0 as long as no import field is given.
    EXPECT_EQ(U(first->Definition().textD), "商品");
    EXPECT_EQ(U(first->Definition().textF), "库存>0");
    EXPECT_EQ(first->Definition().flag5, 0) << "导入字段 empty is no import field";
    EXPECT_EQ(first->Definition().sourceKind, 4);
    EXPECT_EQ(first->Definition().columnContentKind, 1) << "still the list's field column";

    ClickColumn(list, 0);
    ASSERT_TRUE(Screen::PickInGridRow(grid, "数据导入", "[无]"));
    // The condition is emptied as soon as the table is taken away, before anything is committed.
    EXPECT_EQ(Row("导入条件"), "") << "no import table, no condition";
    ClickColumn(list, 1);
    first = list->GetColumnBinding(0);
    EXPECT_EQ(U(first->Definition().textD), "") << "[无] is stored as no import table";
    EXPECT_EQ(first->Definition().flag5, 0);

    // Every unit of the title row in title mode: two rows, a disabled 标识.
    auto* titles = dynamic_cast<CTitleRowForm*>(Form(kTitleRow));
    ASSERT_NE(titles, nullptr);
    // The two-row display checked below belongs to a title row whose flag is set.
    ASSERT_NE(titles->GetTitleRowFlag(), 0);
    int shown = 0;
    for (int node = titles->GetTopLeftNode(); node <= titles->GetBottomRightNode(); ++node) {
        CRect cell;
        int corners[4];
        // A node without a cell rectangle of its own can't be clicked and is skipped. The count
        // afterwards makes sure that the loop did check some units.
        if (!titles->GetCellRectFromTopLeft(node, &cell, corners))
            continue;
        ++shown;
        ClickNode(titles, node);
        EXPECT_EQ(grid->GetRowsShown(), 2) << node;
        EXPECT_EQ(Row("视图类型"), "主从视图(从视图标识)") << node;
        EXPECT_EQ(Row("单元类型"), "标识") << node;
        EXPECT_FALSE(Enabled("单元类型")) << node;
    }
    EXPECT_GE(shown, 2) << "a unit per column of the list";
}

// Each column of the generated detail list shows its field's own type and
// length, as a field picked by hand does, not the defaults of an unset unit.
TEST_F(ViewPropertiesScreen, TheDetailListShowsEachFieldsTypeAndLength)
{
    auto* list = dynamic_cast<CRegularForm*>(Form(kDetailList));
    ASSERT_NE(list, nullptr);
    struct Case {
        const char* field;
        const char* type;
        const char* length;
    };
    // Kept in the order of the list's columns, because the index of a case is also the column that
    // is clicked.
    const Case cases[] = {{"明细号", "长整型", "4"}, {"订单号", "长整型", "4"}, {"商品号", "长整型", "4"},
                          {"数量", "长整型", "4"},   {"单价", "货币", "8"}};
    ASSERT_EQ(list->GetColumnCount(), int(std::size(cases)));
    // Starts from the main form, so that the click on column 0 really moves to another unit and
    // loads the grid.
    ClickNode(Form(kMainForm), kFirstFieldNode);
    for (int column = 0; column < int(std::size(cases)); ++column) {
        const Case& c = cases[column];
        SCOPED_TRACE(c.field);
        ClickColumn(list, column);
        ASSERT_EQ(grid->GetObjectKind(), kObjectViewUnit);
        EXPECT_EQ(Row("源 字 段"), c.field);
        EXPECT_EQ(Row("数据类型"), c.type);
        EXPECT_EQ(Row("数据长度"), c.length);
    }
}

// Works on the 客户 unit: its placeholder is set and committed, then the unit is turned into a
// calculated one, which has to drop the table, the field and the placeholder it had.
TEST_F(ViewPropertiesScreen, ACalculatedUnitTakesAFormulaAndThePlaceholderTakesSingleBytesOnly)
{
    MessageRecorder recorder;
    CTableForm* main = Form(kMainForm);
    ClickNode(main, kSecondFieldNode);
    ASSERT_EQ(Row("源 字 段"), "客户");
    ASSERT_TRUE(Enabled("占 位 符")) << "a text field has its placeholder";
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "占 位 符", "#"));
    EXPECT_TRUE(recorder.beeps.empty());
    // The refused character leaves the row empty and doesn't bring back the # typed before it, so
    // @ is typed afresh below.
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "占 位 符", "中"));
    EXPECT_FALSE(recorder.beeps.empty()) << "a double-byte character is refused";
    EXPECT_EQ(Row("占 位 符"), "");
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "占 位 符", "@"));
    ClickNode(main, kFirstFieldNode);
    const CUnitField* bound = Binding(main, kSecondFieldNode);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->Definition().placeholder, '@');

    // The Binding call above has left this unit active, so the pick applies to it. The grid
    // changes its rows at once: the table is emptied and disabled, and the formula row opens.
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "计算"));
    EXPECT_EQ(grid->GetRowsShown(), kViewRows);
    EXPECT_EQ(Row("源数据表"), "");
    EXPECT_FALSE(Enabled("源数据表"));
    EXPECT_EQ(Row("数据类型"), "双精度型");
    EXPECT_TRUE(Enabled("计算公式"));
    EXPECT_FALSE(Enabled("占 位 符"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "计算公式", "[4]*2"));
    ClickNode(main, kFirstFieldNode);
    bound = Binding(main, kSecondFieldNode);
    EXPECT_EQ(bound->Definition().columnContentKind, 1);
    EXPECT_EQ(U(bound->Definition().formula), "[4]*2");
    EXPECT_EQ(U(bound->Definition().tableName), "");
    EXPECT_EQ(U(bound->Definition().fieldName), "");
    // The @ stored by the earlier commit is gone: a calculated unit keeps no placeholder.
    EXPECT_EQ(bound->Definition().placeholder, 0);
    EXPECT_EQ(Row("单元类型"), "计算");

    // 标识 leaves two rows.
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "标识"));
    EXPECT_EQ(grid->GetRowsShown(), 2);
}
