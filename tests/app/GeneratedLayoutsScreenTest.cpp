// The designer on a project with an order table and its detail table: a new
// master/detail view starts with its title row and automatic record list;
// the list's columns are inserted and deleted, the edits taken back and
// done again, and the project saved and opened again keeps them. A new
// statistics item with a chart starts with its chart table, which is stored
// with the project and read back. A formula 求和 writes on the list is stored
// as the list's column calculation, or said with its reason.
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "calc/CellCalc.h"
#include "calc/MsgBatch.h"
#include "dialogs/DlgGraphRpt.h"
#include "project/FormListBlob.h"
#include "project/ZarnDoc.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "forms/AutoListForm.h"
#include "forms/FormClasses.h"
#include "forms/StatChartForm.h"
#include "forms/TitleRowForm.h"
#include "grid/FormList.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignerProject.h"
#include "tests/app/ScreenUser.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/grid/FormTestSupport.h"
#include "units/UnitField.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace design_model;

namespace {

constexpr UINT kInsertRows = 32893;
constexpr UINT kInsertColumns = 32895;
constexpr UINT kDeleteRow = 32896;
constexpr UINT kInsertLikeLeft = 32777;
constexpr UINT kInsertLikeRight = 32779;
constexpr UINT kMergeDown = 32783;
constexpr UINT kMergeAcross = 32784;
constexpr UINT kNewItem = 32960;
constexpr UINT kOpenItem = 32958;

// A project of the table 订单 (one form of three cells), its detail table 明细
// of two fields and the relation between them.
void WriteProject(const CString& path)
{
    InstallFormClasses();
    FormWindow wnd{800, 600};
    CZarnDoc doc;
    wnd.doc = &doc;
    doc.GetFormList().SetView(&wnd);
    CDC* dc = wnd.GetDC();
    AddTableWithForm(doc, &wnd, dc, "订单");
    AddTable(doc, "明细", {{"品名", kFieldText, "", 10}, {"单号", kFieldText, "", 8}});
    SetRelations(doc, {{"订单明细", "订单", "编号", "明细", "单号", true}});
    wnd.ReleaseDC(dc);
    ASSERT_TRUE(doc.PrepareProjectSave(FALSE));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    doc.ResetCurrentItem();
}

bool Offered(CZarnView* view, UINT id)
{
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnableChanged && ui.m_bEnabled;
}

template <class T>
T* Control(QDialog* dialog, int id)
{
    return AppTest::DialogControl<T>(dialog, id);
}

void Pick(QComboBox* box, const char* utf8)
{
    const int index = box->findText(QString::fromUtf8(utf8));
    ASSERT_GE(index, 0) << utf8;
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The column bound as an inserted one: no field, the format of a number.
bool IsInsertedColumn(const CUnitField* binding)
{
    const FieldDefinition& d = binding->Definition();
    return d.sourceKind == 4 && d.columnContentKind == 1 && d.fieldName.IsEmpty() && d.fieldNumber == -1;
}

std::vector<std::string> ColumnFields(const CAutoListForm* list)
{
    std::vector<std::string> fields;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        const CUnitField* binding = list->GetColumnBinding(c);
        fields.push_back(IsInsertedColumn(binding) ? "+" : U(binding->Definition().fieldName));
    }
    return fields;
}

class GeneratedLayoutsScreen : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        project = CString::FromQString(m_dir.filePath("订货.ddp"));
        WriteProject(project);
        frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        Open();
    }
    void Open() { OpenInDesigner(*m_app, frame, project, &doc, &view); }
    CZarnTree& Tree() { return frame->GetProjectWindow()->GetDesignTree(); }
    // 新建 on a category of the design tree, its dialogs answered.
    int NewItem(const char* category, const std::function<void(QDialog*)>& answer)
    {
        Tree().SelectItem(Tree().FindCategory(G(category)));
        ModalAnswers answers(answer);
        Tree().OnCmdMsg(kNewItem, CN_COMMAND, nullptr, nullptr);
        Screen::Settle();
        return answers.seen;
    }
    // 新建 on 视图: a master/detail view of 订单 and 明细; the dialogs seen.
    int NewOrderView(const char* name)
    {
        return NewItem("视图", [name](QDialog* d) {
            Control<QLineEdit>(d, 1089)->setText(QString::fromUtf8(name));
            Control<QAbstractButton>(d, 1201)->click(); // 主从视图
            Pick(Control<QComboBox>(d, 1202), "订单");
            Pick(Control<QComboBox>(d, 1203), "明细");
            Screen::Press(d, "确定");
        });
    }
    void OpenItem(const char* category, const char* name)
    {
        HTREEITEM item = Tree().FindChild(Tree().FindCategory(G(category)), G(name));
        ASSERT_NE(item, nullptr) << name;
        Tree().SelectItem(item);
        Tree().OnCmdMsg(kOpenItem, CN_COMMAND, nullptr, nullptr);
        Screen::Settle();
    }
    void SaveCloseAndOpen()
    {
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
        Screen::Settle();
        ASSERT_FALSE(doc->IsModified());
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
        Screen::Settle();
        Open();
    }
    // A click into the cell a node of the form holds.
    void ClickCell(CTableForm* form, int node)
    {
        CRect cell;
        int corners[4];
        ASSERT_TRUE(form->GetCellRectFromTopLeft(node, &cell, corners));
        view->LogicalToClient(&cell);
        Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Settle();
    }
    // The middle of a record cell on the screen.
    QPoint RecordCellPoint(CRegularForm* form, int row, int column)
    {
        CRect cell = form->GetCellRect(row, column);
        view->LogicalToClient(&cell);
        return QPoint(cell.CenterPoint().x, cell.CenterPoint().y);
    }
    void ClickRecordCell(CRegularForm* form, int row, int column)
    {
        Screen::Click(view, RecordCellPoint(form, row, column));
        Screen::Settle();
    }
    // A click on a record cell, then its design menu by a right click there.
    ::testing::AssertionResult ChooseInCellMenu(CRegularForm* form, int row, int column,
                                                std::initializer_list<const char*> path)
    {
        ClickRecordCell(form, row, column);
        QString missed;
        Screen::ChooseInNextPopup(path, &missed);
        Screen::RightClick(view, RecordCellPoint(form, row, column));
        Screen::Settle();
        if (!missed.isEmpty())
            return ::testing::AssertionFailure() << missed.toStdString();
        return ::testing::AssertionSuccess();
    }
    // The view's list as the project stores it, which the runtime reads.
    std::unique_ptr<CFormList> StoredView(const char* name)
    {
        const int index = doc->GetViews().Find(G(name));
        if (index < 0)
            return nullptr;
        return std::unique_ptr<CFormList>(
            LoadFormListFromBlob(doc->GetViews().m_blobs[index], doc->GetViews().m_sizes[index], doc));
    }
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (int i = 0; i < doc->GetFormList().GetCount(); ++i)
            kinds.push_back(doc->GetFormList().GetFormAt(i)->GetKind());
        return kinds;
    }

    QTemporaryDir m_dir;
    CString project;
    CMainFrame* frame = nullptr;
    CZarnDoc* doc = nullptr;
    CZarnView* view = nullptr;
};

} // namespace

// 插入列... and 删除当前列 come from the record form's design menu.
TEST_F(GeneratedLayoutsScreen, AGeneratedListKeepsItsInsertedColumnThroughUndoRedoAndSaving)
{
    const int dialogs = NewOrderView("订单一览");
    ASSERT_EQ(dialogs, 1);
    ASSERT_EQ(Kinds(), (std::vector<int>{16, 19, 33}));
    auto* list = dynamic_cast<CAutoListForm*>(doc->GetFormList().GetFormAt(2));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(doc->m_pActiveForm, list);
    EXPECT_EQ(ColumnFields(list), (std::vector<std::string>{"品名", "单号"}));

    // The title row the document built takes the column commands of a table.
    auto* titles = dynamic_cast<CTitleRowForm*>(doc->GetFormList().GetFormAt(1));
    ASSERT_NE(titles, nullptr);
    ClickCell(titles, titles->GetTopLeftNode());
    ASSERT_EQ(view->GetCurrentForm(), titles);
    const std::vector<bool> built{Offered(view, kInsertLikeRight), Offered(view, kMergeAcross)};
    EXPECT_EQ(built, (std::vector<bool>{true, true}));
    titles->SetMode(0);
    const std::vector<bool> unbuilt{Offered(view, kInsertLikeLeft), Offered(view, kInsertLikeRight),
                                    Offered(view, kMergeDown), Offered(view, kMergeAcross)};
    EXPECT_EQ(unbuilt, (std::vector<bool>{false, false, false, false}));
    titles->SetMode(1);

    ClickRecordCell(list, 0, 0);
    ASSERT_EQ(view->GetCurrentForm(), list);
    EXPECT_FALSE(Offered(view, kInsertRows)) << "插入行 on a generated list";
    EXPECT_FALSE(Offered(view, kDeleteRow)) << "删除当前行 on a generated list";
    ASSERT_TRUE(Offered(view, kInsertColumns));
    {
        ModalAnswers answers([](QDialog* d) { Screen::Press(d, "确定"); });
        ASSERT_TRUE(ChooseInCellMenu(list, 0, 0, {"插入", "插入列..."}));
        ASSERT_EQ(answers.seen, 1);
    }
    ASSERT_EQ(list->GetColumnCount(), 3);
    const std::vector<std::string> inserted = ColumnFields(list);
    EXPECT_EQ(std::count(inserted.begin(), inserted.end(), "+"), 1) << "bound as the list's new columns are";

    // The current column goes; a field column of the list may go too.
    ASSERT_TRUE(ChooseInCellMenu(list, 0, 0, {"插入", "删除当前列"}));
    ASSERT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(ColumnFields(list).at(0), inserted.at(1));

    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(ColumnFields(list), inserted);
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(ColumnFields(list), (std::vector<std::string>{"品名", "单号"}));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    EXPECT_EQ(ColumnFields(list), inserted);

    SaveCloseAndOpen();
    OpenItem("视图", "订单一览");
    ASSERT_EQ(Kinds(), (std::vector<int>{16, 19, 33}));
    list = dynamic_cast<CAutoListForm*>(doc->GetFormList().GetFormAt(2));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ColumnFields(list), inserted) << "the inserted column was stored with the view";
}

// 于表右 and 于表底 from the menu bar on the built title row: the cell each
// adds is a title (an empty title binding), kept through saving.
TEST_F(GeneratedLayoutsScreen, ATitleAddedAlongTheTitleRowsEdgeIsATitle)
{
    ASSERT_EQ(NewOrderView("订单标题"), 1);
    auto* titles = dynamic_cast<CTitleRowForm*>(doc->GetFormList().GetFormAt(1));
    ASSERT_NE(titles, nullptr);
    auto titleCells = [&] {
        int titled = 0, cells = 0;
        titles->ForEachNode([&](int, CGridNode& n) {
            if (!n.holdsUnit || !n.unit)
                return;
            ++cells;
            const CUnitField* b = n.unit->GetBinding();
            titled += b && b->Definition().sourceKind == 5 && b->GetFieldName().IsEmpty();
        });
        return std::pair{cells, titled};
    };
    const auto [cells, titled] = titleCells();
    ClickCell(titles, titles->GetTopLeftNode());
    ASSERT_EQ(view->GetCurrentForm(), titles);
    ASSERT_TRUE(Screen::Choose(frame, {"插入", "增加列", "于表右"}));
    Screen::Settle();
    EXPECT_EQ(titleCells(), std::pair(cells + 1, titled + 1));
    ASSERT_TRUE(Screen::Choose(frame, {"插入", "增加行", "于表底"}));
    Screen::Settle();
    EXPECT_EQ(titleCells(), std::pair(cells + 2, titled + 2));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(titleCells(), std::pair(cells + 1, titled + 1));

    SaveCloseAndOpen();
    OpenItem("视图", "订单标题");
    titles = dynamic_cast<CTitleRowForm*>(doc->GetFormList().GetFormAt(1));
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titleCells(), std::pair(cells + 1, titled + 1)) << "the added title was stored";
}

// 格式 > 表行高度... on the generated record list asks the one record row
// height (5 to 100 pixels); 撤消 takes it back.
TEST_F(GeneratedLayoutsScreen, TheRowHeightOfAGeneratedListIsSetFromTheFormatMenu)
{
    ASSERT_EQ(NewOrderView("订单行高"), 1);
    auto* list = dynamic_cast<CAutoListForm*>(doc->GetFormList().GetFormAt(2));
    ASSERT_NE(list, nullptr);
    ClickRecordCell(list, 0, 0);
    ASSERT_EQ(view->GetCurrentForm(), list);
    const int before = list->GetRecordRowHeight();

    std::vector<std::string> titles;
    auto answer = [&titles](const char* height) {
        return [&titles, height](QDialog* d) {
            titles.push_back(d->windowTitle().toStdString());
            Control<QLineEdit>(d, 1359)->setText(QString::fromUtf8(height));
            Screen::Press(d, "确定");
        };
    };
    {
        ModalAnswers answers(answer("42"));
        ASSERT_TRUE(Screen::Choose(frame, {"格式", "表行高度..."}));
        Screen::Settle();
        ASSERT_EQ(answers.seen, 1);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"规则表行高度"}));
    EXPECT_EQ(list->GetRecordRowHeight(), 42);
    EXPECT_EQ(list->GetCellRect(1, 0).Height(), 42) << "a further row has the record row height";

    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(list->GetRecordRowHeight(), before);
}

TEST_F(GeneratedLayoutsScreen, AStatisticsChartTableIsStoredAndReadBack)
{
    const int dialogs = NewItem("统计", [](QDialog* d) {
        if (auto* items = Control<QLineEdit>(d, CDlgGraphRpt::IDC_ITEMS)) {
            items->setText("3");
            Control<QLineEdit>(d, CDlgGraphRpt::IDC_COLUMN_WIDTH)->setText("50");
        } else {
            Control<QLineEdit>(d, 1089)->setText(QString::fromUtf8("销售图"));
            Control<QAbstractButton>(d, 1291)->click(); // 带统计图
        }
        Screen::Press(d, "确定");
    });
    ASSERT_EQ(dialogs, 2);
    auto* chart = dynamic_cast<CStatChartForm*>(doc->m_pActiveForm);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetChartColumns(), 3);
    EXPECT_EQ(chart->GetChartType(), 0x2000) << "from the item's type 0x2110";
    CRect table;
    chart->GetFormRect(&table);
    EXPECT_EQ(table.Width(), 4 * 50);
    const CRect drawn = chart->GetChartRect();

    SaveCloseAndOpen();
    OpenItem("统计", "销售图");
    ASSERT_EQ(doc->GetFormList().GetCount(), 1);
    chart = dynamic_cast<CStatChartForm*>(doc->GetFormList().GetFormAt(0));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetChartColumns(), 3);
    EXPECT_EQ(chart->GetAnchorNode(), 0);
    EXPECT_EQ(chart->GetChartRect(), drawn);
    const CUnitField* column = chart->GetCellUnit(3 + 7)->GetBinding();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->Definition().columnContentKind, 0x2000);
    EXPECT_EQ(column->Definition().statisticsVariant, 0x2110);
}

// A chart statistics item left without its chart table gets one from the
// view's menu: 构造统计图... asks the items and sizes and inserts the table.
TEST_F(GeneratedLayoutsScreen, AChartItemWithoutFormsGetsItsChartTableFromTheMenu)
{
    const int dialogs = NewItem("统计", [](QDialog* d) {
        if (Control<QLineEdit>(d, CDlgGraphRpt::IDC_ITEMS)) {
            Screen::Press(d, "取消");
            return;
        }
        Control<QLineEdit>(d, 1089)->setText(QString::fromUtf8("空图"));
        Control<QAbstractButton>(d, 1291)->click(); // 带统计图
        Screen::Press(d, "确定");
    });
    ASSERT_EQ(dialogs, 2);
    ASSERT_EQ(doc->GetFormList().GetCount(), 0);
    {
        std::string title;
        ModalAnswers answers([&title](QDialog* d) {
            title = d->windowTitle().toStdString();
            Control<QLineEdit>(d, CDlgGraphRpt::IDC_ITEMS)->setText("2");
            Control<QLineEdit>(d, CDlgGraphRpt::IDC_COLUMN_WIDTH)->setText("40");
            Screen::Press(d, "确定");
        });
        QString missed;
        Screen::ChooseInNextPopup({"构造统计图..."}, &missed);
        Screen::RightClick(view, QPoint(200, 200));
        Screen::Settle();
        ASSERT_TRUE(missed.isEmpty()) << missed.toStdString();
        ASSERT_EQ(answers.seen, 1);
        EXPECT_EQ(title, "构造统计图");
    }
    ASSERT_EQ(Kinds(), std::vector<int>{kStatChartFormKind});
    auto* chart = dynamic_cast<CStatChartForm*>(doc->GetFormList().GetFormAt(0));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetChartColumns(), 2);
    EXPECT_EQ(chart->GetChartType(), 0x2000) << "from the item's type 0x2110";
    CRect table;
    chart->GetFormRect(&table);
    EXPECT_EQ(table.Width(), 3 * 40);
}

namespace {

// The messages that come with details, as they would show, kept.
class GeneratedListFormulaScreen : public GeneratedLayoutsScreen {
protected:
    void SetUp() override
    {
        GeneratedLayoutsScreen::SetUp();
        m_previous = CMsgBatch::SetDetailsPresenter(
            [this](const CString& texts, const CString& details) { shown.push_back(U(texts) + "|" + U(details)); });
    }
    void TearDown() override
    {
        CMsgBatch::SetDetailsPresenter(m_previous);
        GeneratedLayoutsScreen::TearDown();
    }
    std::vector<std::string> shown;
    CMsgBatch::DetailsPresenter m_previous;
};

} // namespace

// 求和 over a row of the generated list, dragged from an inserted column over
// both fields, writes [1]+[2] into the inserted column; saving stores it as
// that column's calculation. A column deleted from under the formula leaves
// it naming a column that is not there: saving says 512 with the reason.
TEST_F(GeneratedListFormulaScreen, ASumWrittenOnTheListIsStoredAsItsColumnsCalculation)
{
    ASSERT_EQ(NewOrderView("订单合计"), 1);
    auto* list = dynamic_cast<CAutoListForm*>(doc->GetFormList().GetFormAt(2));
    ASSERT_NE(list, nullptr);
    // The title row first: the list the new item made current takes the
    // mouse once it is entered from another form.
    auto* titles = dynamic_cast<CTitleRowForm*>(doc->GetFormList().GetFormAt(1));
    ASSERT_NE(titles, nullptr);
    ClickCell(titles, titles->GetTopLeftNode());
    ClickRecordCell(list, 0, 0);
    ASSERT_TRUE(list->IsFocused());
    {
        ModalAnswers answers([](QDialog* d) { Screen::Press(d, "确定"); });
        ASSERT_TRUE(ChooseInCellMenu(list, 0, 0, {"插入", "插入列..."}));
        ASSERT_EQ(answers.seen, 1);
    }
    ASSERT_EQ(ColumnFields(list), (std::vector<std::string>{"+", "品名", "单号"}));
    Screen::Drag(view, RecordCellPoint(list, 0, 0), RecordCellPoint(list, 0, 2));
    ASSERT_EQ(list->GetCurrentColumnIndex(), 0);
    ASSERT_TRUE(Screen::Choose(frame, {"高级", "求和"}));
    Screen::Settle();
    EXPECT_EQ(U(list->GetColumnBinding(0)->Definition().formula), "[1]+[2]");

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    EXPECT_EQ(shown, std::vector<std::string>{}) << "a formula that holds says nothing";
    {
        std::unique_ptr<CFormList> stored = StoredView("订单合计");
        ASSERT_NE(stored, nullptr);
        auto* kept = dynamic_cast<CAutoListForm*>(stored->GetFormAt(2));
        ASSERT_NE(kept, nullptr);
        const CCellCalc* calc = kept->FindCalcSetting(0);
        ASSERT_NE(calc, nullptr) << "the formula was stored as the column's calculation";
        ASSERT_TRUE(calc->HasCaseFormula());
        EXPECT_EQ(U(calc->GetCaseFormula()->GetFormula()), "[1]+[2]");
    }

    ASSERT_TRUE(ChooseInCellMenu(list, 0, 2, {"插入", "删除当前列"}));
    ASSERT_EQ(list->GetColumnCount(), 2);
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(U(LoadStringById(512))), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("视图“订单合计”中的计算错误信息: "), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("计算公式\"[1]+[2]\"中的计算单元序号超出范围:0--1。"), std::string::npos) << shown[0];
    std::unique_ptr<CFormList> stored = StoredView("订单合计");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(dynamic_cast<CAutoListForm*>(stored->GetFormAt(2))->GetColumnCalcCount(), 0)
        << "a formula that fails makes no calculation";
}
