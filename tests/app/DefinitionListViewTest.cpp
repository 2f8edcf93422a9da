// The designer's definition lists on the bundled example, as a person works
// on them: the design tree's 关系 and 查询 open the list view, 新 adds a row
// through its name dialog, the property grid edits it, 撤消 and 重复 take the
// list's changes back and forth, and a saved query runs in iOrvane.
#include "app/ChildFrame.h"
#include "examples/ExampleProject.h"
#include "view/ZarnView.h"
#include "project/DesignDefinitions.h"
#include "project/ZarnDoc.h"
#include "explorer/DesignItemBlock.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "explorer/ZarnListView.h"
#include "forms/DataViewForm.h"
#include "forms/TableListForm.h"
#include "grid/FormList.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MDIChildWnd.h"
#include "propgrid/InputForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/PropertyGridUser.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

constexpr int kQueryFrameRow = 2;
constexpr int kQueryConditionRow = 3;

class DefinitionListView : public AppTest::ProgramTest, public PropertyGridUser {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        CStringArray messages;
        const CString folder = CString::FromUtf8(m_dir.path().toStdString());
        ASSERT_TRUE(MakeExampleProject(folder, messages));
        project = folder + "/" + ExampleProjectName();
        frame = StartOn(CProgramVariant::Designer(), project);
        ASSERT_NE(frame, nullptr);
        Activate();
        CZarnDockWnd* dock = frame->GetProjectWindow();
        ASSERT_NE(dock, nullptr);
        tree = qobject_cast<QTreeWidget*>(dock->GetDesignTree().GetWidget());
        grid = dynamic_cast<CInputForm*>(dock->GetPropertyPane()->PaneWindow());
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(grid, nullptr);
    }

    // The designer's window is the one a person works in.
    void Activate()
    {
        frame->GetWidget()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame->GetWidget()));
        Screen::Settle();
    }
    // A double click on a node of the design tree; the list view it shows, or null.
    CZarnListView* OpenList(const char* node)
    {
        QTreeWidgetItem* item = Screen::TreeItem(tree, node);
        if (!item)
            return nullptr;
        Screen::DoubleClick(tree, item);
        Screen::Settle();
        auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
        return child && child->GetViewMode() == 1 ? child->GetListView() : nullptr;
    }
    static QTreeWidget* Rows(CZarnListView* list)
    {
        QTreeWidget* rows = list && list->GetWidget() ? list->GetWidget()->findChild<QTreeWidget*>() : nullptr;
        return rows;
    }
    // The list's context menu: a right click into its rows, then `entry`.
    void ChooseInList(CZarnListView* list, const char* entry)
    {
        QTreeWidget* rows = Rows(list);
        ASSERT_NE(rows, nullptr);
        Screen::ChooseInNextPopup(entry);
        const QPoint at(20, rows->viewport()->height() - 5);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
        QApplication::sendEvent(rows->viewport(), &menu);
        Screen::Settle();
    }
    // 新 in the list's menu, the name typed into its dialog.
    void NewRow(CZarnListView* list, const char* menuEntry, const char* name)
    {
        AppTest::ModalAnswers answers([name](QDialog* d) {
            auto* edit = d->findChild<QLineEdit*>();
            if (!edit)
                return;
            QTest::mouseClick(edit, Qt::LeftButton);
            Screen::Type(edit, name);
            Screen::Press(d, "确定");
        });
        ChooseInList(list, menuEntry);
        EXPECT_EQ(answers.seen, 1);
        Activate();
    }
    // The list takes the focus back: the grid commits as it leaves.
    static void FocusList(CZarnListView* list)
    {
        list->SetFocus();
        Screen::Settle();
    }
    CZarnDoc* Doc() { return dynamic_cast<CZarnDoc*>(frame->MDIGetActive()->GetActiveDocument()); }

    QTemporaryDir m_dir;
    CString project;
    CMainFrame* frame = nullptr;
    QTreeWidget* tree = nullptr;
    MessageRecorder recorder;
};

} // namespace

TEST_F(DefinitionListView, RelationsOpenAsTwoRowsOfEightColumns)
{
    CZarnListView* list = OpenList("关系");
    ASSERT_NE(list, nullptr) << "关系 shows the definition list view";
    QTreeWidget* rows = Rows(list);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    ASSERT_EQ(rows->columnCount(), 8);
    EXPECT_EQ(rows->headerItem()->text(0), Screen::Text("关系名称"));
    EXPECT_EQ(rows->headerItem()->text(7), Screen::Text("级联更新"));
    EXPECT_EQ(rows->topLevelItem(0)->text(0), Screen::Text("订单的明细"));
    EXPECT_EQ(rows->topLevelItem(1)->text(3), Screen::Text("订单明细"));
    // The first row is current and shows in the grid; the tree's other items bring the forms back.
    EXPECT_EQ(list->GetCurrentRow(), 0);
    EXPECT_EQ(grid->GetObjectKind(), int(kObjectRelation));
    Screen::DoubleClick(tree, Screen::TreeItem(tree, "商品"));
    Screen::Settle();
    auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    EXPECT_EQ(child->GetViewMode(), 0);
    EXPECT_EQ(U(Doc()->GetCurrentItemName()), "商品");
}

// 新建查询... on the design tree's node opens the list and asks for the new row's name.
TEST_F(DefinitionListView, TheTreesNewOnAListNodeAddsARow)
{
    QTreeWidgetItem* node = Screen::TreeItem(tree, "查询");
    ASSERT_NE(node, nullptr);
    AppTest::ModalAnswers answers([](QDialog* d) {
        if (auto* edit = d->findChild<QLineEdit*>()) {
            Screen::Type(edit, "大额订单");
            Screen::Press(d, "确定");
        }
    });
    Activate();
    Screen::Click(tree, node);
    Screen::ChooseInNextPopup("新建查询...");
    Screen::RightClick(tree, node);
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
    auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    ASSERT_EQ(child->GetViewMode(), 1);
    CZarnListView* list = child->GetListView();
    EXPECT_EQ(list->GetListKind(), CZarnListView::kQueries);
    ASSERT_EQ(list->GetRowCount(), 1);
    EXPECT_EQ(U(list->GetCellText(0, 0)), "大额订单");
}

// Shift+Down in the grid commits the row's edit and moves the list to the next row.
TEST_F(DefinitionListView, ShiftDownInTheGridCommitsAndMovesTheList)
{
    CZarnListView* list = OpenList("关系");
    ASSERT_NE(list, nullptr);
    Activate();
    TypeIntoRow(1, "关系甲");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::sendEvent(grid->GetClientWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::sendEvent(grid->GetClientWidget(), &release);
    Screen::Settle();
    EXPECT_EQ(U(list->GetCellText(0, 0)), "关系甲");
    EXPECT_EQ(list->GetCurrentRow(), 1);
    EXPECT_EQ(U(grid->Cells()[1 * 2 + 1].pText ? *grid->Cells()[1 * 2 + 1].pText : CString()), "商品的明细");
    // Shift+Left is swallowed: neither the list nor the grid's caret moves.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::sendEvent(grid->GetClientWidget(), &left);
    EXPECT_EQ(list->GetCurrentRow(), 1);
}

// A new table made while a list is shown brings the form view back with its first form.
TEST_F(DefinitionListView, ANewTableMadeFromTheListShowsItsForm)
{
    CZarnListView* list = OpenList("一类触发");
    ASSERT_NE(list, nullptr);
    Activate();
    AppTest::ModalAnswers answers([](QDialog* d) { EXPECT_TRUE(Screen::AnswerNewTable(d, "货品", {2, 2, 30, 60})); });
    ASSERT_TRUE(Screen::ChooseNewTable(frame));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 2);
    auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    ASSERT_EQ(child->GetViewMode(), 0);
    auto* view = dynamic_cast<CZarnView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(U(Doc()->GetCurrentItemName()), "货品");
    EXPECT_EQ(view->GetFormList()->GetCount(), 1);
    // The list's history waits for it: back in the list, 撤消 has nothing of the table's.
    EXPECT_EQ(OpenList("一类触发"), list);
    EXPECT_FALSE(Doc()->CanUndoLog());
}

// A new query typed in the grid, saved, runs in iOrvane with its condition.
TEST_F(DefinitionListView, ANewQueryEditedInTheGridRunsInTheRuntime)
{
    CZarnListView* list = OpenList("查询");
    ASSERT_NE(list, nullptr);
    NewRow(list, "新查询...", "大额订单");
    ASSERT_EQ(list->GetRowCount(), 1);
    EXPECT_EQ(U(list->GetCellText(0, 0)), "大额订单");
    EXPECT_EQ(grid->GetObjectKind(), int(kObjectQuery));
    PickInRow(kQueryFrameRow, "订单[表]");
    TypeIntoRow(kQueryConditionRow, "订单号>1001");
    FocusList(list);
    EXPECT_EQ(U(list->GetCellText(0, 3)), "订单[表]");
    EXPECT_EQ(U(list->GetCellText(0, 1)), "订单号>1001");
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    EXPECT_FALSE(Doc()->IsModified());
    DWORD size = 0;
    EXPECT_NE(Doc()->FindDefinitionBlob(CDesignDefinitions::QUERIES, &size), nullptr);

    frame->SendMessage(WM_CLOSE);
    Screen::Settle();
    m_app.reset();
    m_app = std::make_unique<CZarnApp>(CProgramVariant::Runtime());
    m_app->SetShellArgument(project);
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* runtime = m_app->MainFrame();
    runtime->MoveWindow(CRect(0, 0, 1000, 700));
    Screen::Settle();
    auto* nav = qobject_cast<QTreeWidget*>(runtime->GetProjectWindow()->GetNavTree().GetWidget());
    ASSERT_NE(nav, nullptr);
    QTreeWidgetItem* query = Screen::TreeItem(nav, "大额订单");
    ASSERT_NE(query, nullptr) << "the navigator lists the saved query";
    Screen::DoubleClick(nav, query);
    Screen::Settle();
    auto* browse = dynamic_cast<CZarnView*>(runtime->GetBrowseView());
    ASSERT_NE(browse, nullptr);
    CDataViewForm* records = browse->GetDataView();
    ASSERT_NE(records, nullptr);
    CDaoRecordset* rs = records->GetCurrentRecordset();
    ASSERT_NE(rs, nullptr);
    std::vector<long> orders;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        COleVariant v = rs->GetFieldValue(0);
        v.ChangeType(VT_I4);
        orders.push_back(v.lVal);
    }
    EXPECT_EQ(orders, std::vector<long>{1002});
}

// 撤消 before saving takes the new row away; 重复 puts it back where it was, with only its name.
TEST_F(DefinitionListView, UndoAndRedoOfANewRowAppendNothingToTheLog)
{
    CZarnListView* list = OpenList("关系");
    ASSERT_NE(list, nullptr);
    list->SelectRow(0);
    NewRow(list, "新关系...", "甲");
    ASSERT_EQ(list->GetRowCount(), 3);
    const int used = Doc()->GetUndoLog().GetUsedLength();
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(list->FindRowByName(G("甲")), -1);
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    ASSERT_EQ(list->GetRowCount(), 3);
    EXPECT_EQ(list->FindRowByName(G("甲")), 2);
    for (int c = 1; c < 8; ++c)
        EXPECT_TRUE(list->GetCellText(2, c).IsEmpty()) << c;
    EXPECT_EQ(Doc()->GetUndoLog().GetUsedLength(), used);
    EXPECT_TRUE(list->IsModified());
}

namespace {

// The design tree's 复制, 剪切, 粘贴, 撤消 and 重复, reached through the 编辑
// menu while the tree has the keyboard focus.
class DesignTreeClipboard : public DefinitionListView {
protected:
    void SetUp() override
    {
        DefinitionListView::SetUp();
        trees = &frame->GetProjectWindow()->GetDesignTree();
    }
    void Select(const char* name)
    {
        QTreeWidgetItem* item = Screen::TreeItem(tree, name);
        ASSERT_NE(item, nullptr) << name;
        Activate();
        Screen::Click(tree, item);
        tree->setFocus();
        Screen::Settle();
    }
    ::testing::AssertionResult Edit(const char* entry) { return Screen::Choose(frame, {"编辑", entry}); }
    std::vector<BYTE> Form(const char* name)
    {
        int size = 0;
        const void* blob = Doc()->GetItemBlob(G(name), 0, &size);
        const BYTE* bytes = static_cast<const BYTE*>(blob);
        return blob ? std::vector<BYTE>(bytes, bytes + size) : std::vector<BYTE>();
    }
    CZarnTree* trees = nullptr;
};

} // namespace

TEST_F(DesignTreeClipboard, APastedItemAsksForAFreeNameAndKeepsItsForm)
{
    Select("商品");
    ASSERT_TRUE(Edit("复制"));
    Screen::Settle();
    std::vector<std::string> preset;
    const char* typed[] = {"订单", "商品2"};
    AppTest::ModalAnswers answers([&](QDialog* d) {
        auto* edit = d->findChild<QLineEdit*>();
        if (!edit)
            return;
        preset.push_back(edit->text().toStdString());
        edit->selectAll();
        Screen::Type(edit, typed[std::min<size_t>(preset.size() - 1, 1)]);
        Screen::Press(d, "确定");
    });
    ASSERT_TRUE(Edit("粘贴"));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 2) << "a taken name is asked for again";
    EXPECT_EQ(preset, (std::vector<std::string>{"商品", "订单"}));
    ASSERT_NE(Screen::TreeItem(tree, "商品2"), nullptr);
    EXPECT_FALSE(Form("商品2").empty());
    EXPECT_EQ(Form("商品2"), Form("商品"));

    Select("商品2");
    ASSERT_TRUE(Edit("撤消"));
    Screen::Settle();
    EXPECT_EQ(Screen::TreeItem(tree, "商品2"), nullptr);
    ASSERT_TRUE(Edit("重复"));
    Screen::Settle();
    EXPECT_NE(Screen::TreeItem(tree, "商品2"), nullptr);
    EXPECT_EQ(Form("商品2"), Form("商品"));
}

TEST_F(DesignTreeClipboard, ABlockOfAnotherVersionOrCutShortPastesNothing)
{
    const BYTE form[] = {1, 2, 3};
    std::vector<BYTE> block = DesignItemBlock::Build(0, G("外来"), form, sizeof form);
    std::vector<std::vector<BYTE>> bad = {block, block};
    bad[0][6] = 2; // version 0x20000
    bad[1].pop_back();
    for (const std::vector<BYTE>& bytes : bad) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(DesignItemClipboardFormat(), bytes.data(), bytes.size());
        CloseClipboard();
        Select("商品");
        AppTest::ModalAnswers answers([](QDialog* d) { d->reject(); });
        ASSERT_TRUE(Edit("粘贴"));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 0);
        EXPECT_EQ(Screen::TreeItem(tree, "外来"), nullptr);
    }
}

// 剪切 of the last table takes the category's last item; 撤消 brings it back
// with the mark of its unsaved changes, 重复 takes it again.
TEST_F(DesignTreeClipboard, TheLastItemCutFromACategoryComesBackWithItsMark)
{
    HTREEITEM tables = trees->FindCategory(G("数据表"));
    for (const char* name : {"订单", "订单明细"}) {
        Select(name);
        ASSERT_TRUE(Edit("剪切"));
        Screen::Settle();
    }
    trees->SetItemMark(trees->FindChild(tables, G("商品")), TRUE);
    Select("商品");
    ASSERT_TRUE(Edit("剪切"));
    Screen::Settle();
    EXPECT_EQ(trees->GetChildItem(tables), nullptr);
    std::vector<BYTE> data;
    DesignItemBlock block;
    ASSERT_TRUE(GetClipboardData(DesignItemClipboardFormat(), data));
    ASSERT_TRUE(block.Parse(data.data(), data.size()));
    EXPECT_EQ(U(block.name), "商品");

    Select("数据表");
    ASSERT_TRUE(Edit("撤消"));
    Screen::Settle();
    HTREEITEM back = trees->FindChild(tables, G("商品"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(trees->IsItemMarked(back));
    ASSERT_TRUE(Edit("重复"));
    Screen::Settle();
    EXPECT_EQ(trees->FindChild(tables, G("商品")), nullptr);
}

// Two queries made in the list; the grid shows the rows of the one clicked,
// of the one left after the other is deleted, and of the one 撤消 brings back.
TEST_F(DefinitionListView, TheGridShowsTheQueryClickedDeletedOrBroughtBack)
{
    CZarnListView* list = OpenList("查询");
    ASSERT_NE(list, nullptr);
    const struct {
        const char* name;
        const char* frame;
        const char* condition;
    } queries[] = {{"甲查询", "订单[表]", "订单号>1001"}, {"乙查询", "商品[表]", "商品号<3"}};
    for (const auto& q : queries) {
        NewRow(list, "新查询...", q.name);
        PickInRow(kQueryFrameRow, q.frame);
        TypeIntoRow(kQueryConditionRow, q.condition);
        FocusList(list);
    }
    ASSERT_EQ(list->GetRowCount(), 2);
    QTreeWidget* rows = Rows(list);
    ASSERT_NE(rows, nullptr);
    const auto spot = [&](int row) { return rows->visualItemRect(rows->topLevelItem(row)).center(); };
    const auto shown = [&] {
        return U(grid->GetValue(kQueryFrameRow)) + " " + U(grid->GetValue(kQueryConditionRow));
    };
    const auto shows = [&](int query) { return std::string(queries[query].frame) + " " + queries[query].condition; };
    for (const int row : {0, 1, 0, 1}) {
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, spot(row));
        Screen::Settle();
        EXPECT_EQ(grid->GetObjectKind(), int(kObjectQuery));
        EXPECT_EQ(shown(), shows(row)) << "row " << row << " clicked";
    }

    Screen::ChooseInNextPopup("删除当前项");
    QTest::mousePress(rows->viewport(), Qt::RightButton, Qt::NoModifier, spot(1));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, spot(1), rows->viewport()->mapToGlobal(spot(1)));
    QApplication::sendEvent(rows->viewport(), &menu);
    QTest::mouseRelease(rows->viewport(), Qt::RightButton, Qt::NoModifier, spot(1));
    Screen::Settle();
    ASSERT_EQ(list->GetRowCount(), 1);
    EXPECT_EQ(U(list->GetCellText(0, 0)), "甲查询");
    EXPECT_EQ(shown(), shows(0)) << "乙查询 deleted";

    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    ASSERT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(shown(), shows(1)) << "乙查询 brought back";
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, spot(0));
    Screen::Settle();
    EXPECT_EQ(shown(), shows(0)) << "甲查询 clicked after 撤消";
}
