// The runtime on the bundled example, offscreen: what is typed into a record
// form is undone only within its own row, saved rows show what the database
// keeps, and unsaved rows are asked about before the form or the program goes.
#include "app/DlgPrompt.h"
#include "app/MainFrame.h"
#include "app/NavigatorHost.h"
#include "recview/RecordsetView.h"
#include "analysis/DlgQuery.h"
#include "db/DefinitionRows.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/TableListForm.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/JetConnection.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Menu.h"
#include "platform/ui/StandardCommands.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/SecondProgram.h"
#include "tests/StoredFields.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ShownDocument.h"
#include "tests/project/DesignModelSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

const char kOrderNumber[] = "订单号";
const char kName[] = "名称";
constexpr UINT kNavTableMenu = 345;
// Set for the second program: the project it opens, what it does there
// (kCommits or kHolds), and the file whose appearance ends it.
constexpr const char* kOtherProject = "ORVANE_OTHER_PROJECT";
constexpr const char* kOtherDoes = "ORVANE_OTHER_DOES";
constexpr const char* kOtherEnds = "ORVANE_OTHER_ENDS";
constexpr const char* kCommits = "commits";
constexpr const char* kHolds = "holds";
constexpr const char* kOtherDone = "OTHER-DONE";

using AppTest::MenuCommand;
const char kCustomer[] = "客户";

class RecordEditsTest : public ExampleProgramTest {
protected:
    // The second program works on the first one's project.
    void BeforeStart() override
    {
        if (qEnvironmentVariableIsSet(kOtherProject))
            project = CString::FromUtf8(qgetenv(kOtherProject).constData());
    }
    // This test program started again as a second runtime on the project,
    // doing `does`; returns once it has done it, the program left running
    // until `ends` appears.
    void StartOtherProgram(QProcess& other, const char* does, const QString& ends)
    {
        std::string said;
        ASSERT_TRUE(SecondProgram::Start(other, "RecordEditsTest.AsTheOtherProgram",
                                         {{kOtherProject, QString::fromUtf8(project.ToUtf8().c_str())},
                                          {kOtherDoes, does},
                                          {kOtherEnds, ends}},
                                         kOtherDone, said))
            << said;
    }
    // The first goods' name typed anew over the one shown.
    void RetypeName(CRegularForm* form, const char* name)
    {
        ClickCell(form, 0, FieldColumn(form, kName));
        Key(VK_END);
        for (size_t i = Cell(form, kName).size(); i > 0; --i)
            Key(VK_BACK);
        Type(name);
        EXPECT_EQ(Cell(form, kName), name);
    }
    CRegularForm* OpenForm(const char* table)
    {
        return Open(table) == 1 ? view->GetBrowseForm() : nullptr;
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            view->SendMessage(WM_CHAR, WPARAM(BYTE(*c)), 1);
    }
    void Key(UINT key) { view->SendMessage(WM_KEYDOWN, key, 0); }
    // A command of the navigator's menu of a table, on that table.
    void NavigatorCommand(const char* table, const char* text)
    {
        CNavTree& nav = frame->GetProjectWindow()->GetNavTree();
        HTREEITEM item = AppTest::FindTreeItem(nav, nav.GetRootItem(), table);
        ASSERT_NE(item, nullptr) << table;
        nav.SelectItem(item);
        CMenu popup;
        ASSERT_TRUE(popup.LoadMenu(kNavTableMenu));
        const UINT id = MenuCommand(&popup, text);
        ASSERT_NE(id, 0u) << text;
        nav.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
        QApplication::processEvents();
    }
    std::string Cell(CRegularForm* form, const char* field)
    {
        CString text;
        form->GetCurrentRowCellText(text, FieldColumn(form, field), nullptr);
        return U(text);
    }
    // Steps the log with 撤消 or 重复 as far as it goes (at most `limit` steps).
    int StepAll(const char* item, int limit = 20)
    {
        int steps = 0;
        while (steps < limit && MenuEnabled(item)) {
            Menu(item);
            ++steps;
        }
        return steps;
    }
    // The customer the SQLite file holds for an order.
    long CustomerIs(int order, const char* customer)
    {
        const std::string sql = "SELECT COUNT(*) FROM 订单 WHERE 订单号 = " + std::to_string(order) + " AND 客户 = '" +
                                customer + "'";
        return Stored(sql.c_str());
    }
};

} // namespace

// A pick on 1001, then the next record: the pick is stored with 1001 and the
// log is empty, so 撤消 reaches no other record; 1002 stays as it was.
TEST_F(RecordEditsTest, UndoAfterLeavingARecordWritesIntoNoOtherRecord)
{
    CRegularForm* form = OpenForm("订单");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, kCustomer));
    view->GetChoiceSpin().ActivateBuddy();
    CChoiceListWnd& list = view->GetChoiceList();
    ASSERT_TRUE(list.IsWindowVisible());
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    list.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Cell(form, kCustomer), "南湖文具");
    EXPECT_TRUE(MenuEnabled("撤消")) << "the pick can be taken back while its row is current";

    Menu("下一个记录");
    EXPECT_EQ(Cell(form, kOrderNumber), "1002");
    EXPECT_FALSE(MenuEnabled("撤消")) << "the saved row's records left the log";
    EXPECT_FALSE(view->GetDocument()->IsModified());
    Menu("撤消");
    EXPECT_EQ(Cell(form, kCustomer), "南湖文具");
    EXPECT_FALSE(form->IsDocumentModified()) << "nobody edited 1002";

    Menu("上一个记录");
    EXPECT_EQ(CustomerIs(1001, "南湖文具"), 1);
    EXPECT_EQ(CustomerIs(1002, "南湖文具"), 1);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单 WHERE 客户 = '东方书店'"), 0);
}

// Typed text in two cells of the new-record row goes back key by key and
// comes again, without the row being written.
TEST_F(RecordEditsTest, TypedTextInRecordCellsIsUndoneAndRedone)
{
    CRegularForm* form = OpenForm("订单");
    ASSERT_NE(form, nullptr);
    Menu("添加新记录");
    int row = 0, column = 0;
    form->GetCurrentCell(&row, &column);
    ClickCell(form, row, FieldColumn(form, kOrderNumber));
    EXPECT_FALSE(MenuEnabled("撤消"));
    Type("12");
    Key(VK_TAB);
    Type("xy");
    EXPECT_EQ(Cell(form, kOrderNumber), "12");
    EXPECT_EQ(Cell(form, kCustomer), "xy");
    ASSERT_TRUE(MenuEnabled("撤消")) << "typing leaves records";

    Menu("撤消");
    EXPECT_EQ(Cell(form, kCustomer), "x");
    EXPECT_EQ(Cell(form, kOrderNumber), "12");
    StepAll("撤消");
    EXPECT_EQ(Cell(form, kCustomer), "");
    EXPECT_EQ(Cell(form, kOrderNumber), "") << "the records behind the move went back in the first cell";

    StepAll("重复");
    EXPECT_EQ(Cell(form, kOrderNumber), "12");
    EXPECT_EQ(Cell(form, kCustomer), "xy");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单"), 2) << "nothing was written while the row was current";
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
}

// Steps of 撤消 that bring every typed cell of a record back to its stored
// value leave the record untouched: 提交 is greyed and leaving it asks
// nothing. A step that leaves a cell changed, or a 重复 after the steps,
// keeps it changed: leaving asks, and 否 leaves the file as it was.
TEST_F(RecordEditsTest, UndoStepsBackToTheStoredValuesLeaveTheRecordUntouched)
{
    const auto orders = [&] {
        return StoredFields(ProjectDatabasePath(project).ToUtf8(),
                            "SELECT group_concat(quote(订单号) || quote(客户) || quote(日期), ';') FROM 订单");
    };
    const std::vector<std::string> before = orders();
    const struct {
        const char* name;
        bool intoOrderNumber; // a digit typed into 订单号 after 客户's letters
        int undone;           // steps of 撤消; -1 as far as they go
        int redone;
        bool asks;
    } cases[] = {
        {"every step undone", false, -1, 0, false},
        {"one of two letters undone", false, 1, 0, true},
        {"the first cell still changed", true, 1, 0, true},
        {"both cells undone", true, -1, 0, false},
        {"a step done again", false, -1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRegularForm* form = OpenForm("订单");
        ASSERT_NE(form, nullptr);
        const std::string customer = Cell(form, kCustomer);
        ClickCell(form, 0, FieldColumn(form, kCustomer));
        Key(VK_END);
        Type("zq");
        if (c.intoOrderNumber) {
            ClickCell(form, 0, FieldColumn(form, kOrderNumber));
            Key(VK_END);
            Type("9");
        }
        ASSERT_TRUE(form->IsDocumentModified());
        if (c.undone < 0)
            StepAll("撤消");
        for (int i = 0; i < c.undone; ++i)
            Menu("撤消");
        for (int i = 0; i < c.redone; ++i)
            Menu("重复");
        if (!c.asks) {
            EXPECT_EQ(Cell(form, kCustomer), customer);
            EXPECT_EQ(Cell(form, kOrderNumber), "1001");
        }
        CTestCmdUI respond;
        respond.m_nID = Cmd::kRespond;
        respond.DoUpdate(frame, FALSE);
        EXPECT_EQ(bool(respond.m_bEnabled), c.asks) << "提交";

        recorder.boxes.clear();
        recorder.answer = IDNO;
        Menu("关闭浏览");
        EXPECT_EQ(view->GetBrowseForm(), nullptr);
        if (c.asks) {
            ASSERT_EQ(recorder.boxes.size(), 1u);
            EXPECT_EQ(U(recorder.boxes[0].text), "是否保存对 订单 的更改？");
        } else {
            EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        }
        EXPECT_EQ(orders(), before);
    }
}

// A saved row is read back: a trigger of the database that marks every
// changed name makes the row show the marked name as soon as the respond
// button stored it, without leaving the row, as a fresh opening shows it.
TEST_F(RecordEditsTest, ASavedRowShowsWhatTheDatabaseKept)
{
    {
        // The engine's own trigger: Jet's statements have none.
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        sqlite3* h = db.Connection()->Handle();
        const char* mark = "CREATE TRIGGER 名称_标记 AFTER UPDATE OF 名称 ON 商品 WHEN substr(NEW.名称, 1, 1) <> '*' "
                           "BEGIN UPDATE 商品 SET 名称 = '*' || NEW.名称 WHERE 商品号 = NEW.商品号; END";
        ASSERT_EQ(sqlite3_exec(h, mark, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        db.Close();
    }
    m_app->m_bMoveNext = FALSE; // the respond button stores and stays
    CRegularForm* form = OpenForm("商品");
    ASSERT_NE(form, nullptr);
    RetypeName(form, "pen");
    Command(Cmd::kRespond);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 商品号 = 1 AND 名称 = '*pen'"), 1);
    int row = -1, column = -1;
    form->GetCurrentCell(&row, &column);
    EXPECT_EQ(row, 0) << "the row was not left";
    EXPECT_FALSE(form->IsDocumentModified()) << "the row was stored";
    const std::string shown = Cell(form, kName);
    EXPECT_EQ(shown, "*pen") << "the row shows the stored value, not the typed text";

    Menu("关闭浏览");
    form = OpenForm("商品");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(shown, Cell(form, kName)) << "the saved row showed what a fresh read shows";
}

// Quitting, 关闭浏览 and opening another table with an unsaved row ask;
// Cancel keeps the program, the form and the typed text.
TEST_F(RecordEditsTest, LeavingAnUnsavedRowAsksAndCancelKeepsTheWork)
{
    CRegularForm* form = OpenForm("订单");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, kCustomer));
    Type("z");
    ASSERT_TRUE(form->IsDocumentModified());
    const std::string typed = Cell(form, kCustomer);

    recorder.answer = IDCANCEL;
    frame->SendMessage(WM_CLOSE);
    ASSERT_NE(m_app->m_pMainWnd, nullptr) << "Cancel keeps the program";
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "是否保存对 订单 的更改？");
    Menu("关闭浏览");
    EXPECT_EQ(view->GetBrowseForm(), form) << "Cancel keeps the form";
    EXPECT_EQ(Open("商品"), 0);
    EXPECT_EQ(view->GetBrowseForm(), form);
    EXPECT_EQ(recorder.boxes.size(), 3u);
    EXPECT_TRUE(form->IsDocumentModified());
    EXPECT_EQ(Cell(form, kCustomer), typed);
    EXPECT_EQ(CustomerIs(1001, "东方书店"), 1);

    // No drops the row's edits; Yes stores them.
    recorder.answer = IDNO;
    ASSERT_EQ(Open("商品"), 1);
    EXPECT_EQ(CustomerIs(1001, "东方书店"), 1);
    form = OpenForm("订单");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, kCustomer));
    Type("z");
    const std::string typedAgain = Cell(form, kCustomer);
    recorder.answer = IDYES;
    frame->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    EXPECT_EQ(CustomerIs(1001, typedAgain.c_str()), 1);
}

// The designer with a new table that was never saved asks before it quits;
// Cancel keeps it running with the table.
TEST(DesignerClose, ANewUnsavedTableAsksAndCancelKeepsIt)
{
    AppTest::FreshSettings();
    auto app = std::make_unique<CZarnApp>(CProgramVariant::Designer());
    ASSERT_TRUE(app->InitInstance());
    CDocTemplate* docTemplate = app->GetFirstDocTemplate();
    ASSERT_NE(docTemplate, nullptr);
    auto* doc = dynamic_cast<CZarnDoc*>(docTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE); // a table built and not saved
    MessageRecorder recorder;
    recorder.answer = IDCANCEL;
    app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    ASSERT_NE(app->m_pMainWnd, nullptr) << "Cancel keeps the designer";
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_NE(U(recorder.boxes[0].text).find("的更改？"), std::string::npos) << U(recorder.boxes[0].text);
    EXPECT_TRUE(doc->IsModified());

    recorder.answer = IDNO;
    app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    EXPECT_EQ(app->m_pMainWnd, nullptr) << "No lets it go";
    app.reset();
}

// 查询... on a table answered with a browse form opens the form on the
// condition; 打开(更新、排他) keeps other writers off the table; the
// navigator's 打开(添加) opens on the new-record row.
TEST_F(RecordEditsTest, NavigatorOpeningsDoWhatTheirItemsSay)
{
    {
        // The query dialog answered as a person would: a condition typed,
        // read-only unticked, 查询 pressed; a browse form of the table opens.
        AppTest::ModalAnswers answers([](QDialog* dialog) {
            ChildById<QPlainTextEdit>(dialog, CDlgQuery::IDC_CONDITION)->setPlainText(QString::fromUtf8("[订单号] > 1001"));
            auto* readOnly = ChildById<QAbstractButton>(dialog, CDlgQuery::IDC_READ_ONLY);
            if (readOnly->isChecked())
                readOnly->click();
            ChildById<QAbstractButton>(dialog, IDOK)->click();
        });
        NavigatorCommand("订单", "查询...");
        EXPECT_EQ(answers.seen, 1);
    }
    ASSERT_NE(view->GetBrowseForm(), nullptr) << "the browse answer opens the table's form";
    EXPECT_EQ(view->GetBrowseForm()->GetRowCount() - view->GetBrowseForm()->GetAppendRows(), 1);
    EXPECT_TRUE(view->GetBrowseForm()->CanAddRecord()) << "opened for update";

    NavigatorCommand("订单", "打开(更新、排他)");
    ASSERT_NE(view->GetBrowseForm(), nullptr);
    EXPECT_EQ(U(view->GetDocument()->GetCurrentRequest().m_strSource), "订单");
    {
        CDaoDatabase db;
        CDaoRecordset rs(&db);
        LONG code = 0;
        try {
            db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
            rs.Open(dbOpenDynaset, CString::FromUtf8("SELECT * FROM [订单]"));
            rs.Edit();
            rs.SetFieldValue(1, COleVariant(CString::FromUtf8("别人")));
            rs.Update();
        } catch (CDaoException* e) {
            code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
            e->Delete();
        }
        EXPECT_EQ(code, 3008) << "another writer is kept off";
    }

    NavigatorCommand("商品", "打开(添加)");
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->IsOnAppendRow()) << "opened ready to add a record";
}

// Pane 2 of the status bar says whether the form shown takes edits, form
// after form, whatever the one before it said.
TEST_F(RecordEditsTest, PaneTwoSaysWhetherTheShownFormTakesEdits)
{
    const struct {
        const char* item;
        const char* command; // empty: opened by a double click
        const char* pane;
    } steps[] = {
        {"商品", "打开(更新)", "更新"}, {"商品", "打开(只读)", "只读"}, {"订单", "打开(更新、排他)", "更新"},
        {"商品销量", "", "只读"},       {"订单", "打开(更新)", "更新"}, {"订单", "打开(只读)", "只读"},
        {"订单及明细", "", "更新"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.item) + " " + step.command);
        if (*step.command)
            NavigatorCommand(step.item, step.command);
        else
            ASSERT_TRUE(OpenInNavigator(step.item));
        ASSERT_NE(view->GetBrowseForm(), nullptr);
        EXPECT_EQ(U(frame->StatusBar().GetPaneText(2)), step.pane);
    }
}

// A view without its design cannot be shown: opening one, from the navigator
// or through a design query on it, says so and keeps the form that is shown.
TEST_F(RecordEditsTest, AViewThatCannotOpenAsAFormSaysWhy)
{
    CZarnDoc* doc = view->GetDocument();
    doc->GetViews().Add(CString::FromUtf8("订单视图"), nullptr, 0, 0x1000, CString(), CString(), 0);
    design_model::AddQueryRow(*doc, {"看订单视图", "", "", "订单视图[视图]", "", "", "", ""});
    CNavTree& nav = frame->GetProjectWindow()->GetNavTree();
    nav.FillFromDocument(doc, FALSE);
    CRegularForm* shown = OpenForm("订单");
    ASSERT_NE(shown, nullptr);
    for (const char* item : {"订单视图", "看订单视图"}) {
        SCOPED_TRACE(item);
        recorder.boxes.clear();
        HTREEITEM found = AppTest::FindTreeItem(nav, nav.GetRootItem(), item);
        ASSERT_NE(found, nullptr);
        nav.SelectItem(found);
        static_cast<CTreeCtrl&>(nav).OnTreeDoubleClick(found);
        QApplication::processEvents();
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(U(recorder.boxes[0].text), "\"订单视图\"的表体为空。");
        EXPECT_EQ(view->GetBrowseForm(), shown);
    }
}

// A find in the 查询/查找 box that matches nothing says so, in the form and
// in the record list; a select statement opens its rows.
TEST_F(RecordEditsTest, TheQueryBoxOpensItsStatementAndSaysWhenAFindMatchesNothing)
{
    auto enter = [&](const char* text) {
        frame->SetQueryComboText(G(text));
        frame->OnQueryBoxEnter();
        QApplication::processEvents();
    };
    ASSERT_NE(OpenForm("订单"), nullptr);
    enter("没有的");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "本记录集中未找到指定的记录。");
    enter("南湖");
    EXPECT_EQ(recorder.boxes.size(), 1u) << "a match is shown, not told";

    enter("SELECT * FROM 订单 WHERE 订单号 >= 1001 ORDER BY 订单号");
    auto* list = dynamic_cast<CRecordsetView*>(frame->GetHostedView());
    ASSERT_NE(list, nullptr) << (recorder.boxes.size() > 1 ? U(recorder.boxes.back().text) : "");
    EXPECT_EQ(list->GetRecordCount(), 2);
    enter("1,002");
    EXPECT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(list->GetCurrentRow(), 1) << "the list finds by the current column's value";
    // The find goes on after the current record; what it looked for is
    // told with the message, in the prompt dialog.
    {
        AppTest::ModalAnswers close([&](QDialog* d) { d->reject(); });
        enter("1002");
        EXPECT_EQ(close.seen, 1);
    }
    EXPECT_EQ(recorder.boxes.size(), 1u) << "no second word on it";
    enter("东方");
    EXPECT_EQ(recorder.boxes.size(), 2u);
}

// A project that never saved a trend chart or a record list has no file of
// them: the delete dialogs list nothing, and say nothing of a missing file.
TEST_F(RecordEditsTest, DeletingTrendsOrRecordListsOfAProjectWithoutThemShowsAnEmptyList)
{
    for (const char* item : {"删除走势图...", "删除记录列表..."}) {
        SCOPED_TRACE(item);
        int shown = 0;
        AppTest::ModalAnswers close([&](QDialog* d) {
            ++shown;
            d->reject();
        });
        Menu(item);
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    }
}

// 打开(栅格) shows a table as a record list: its designed fields in design
// order, its records and the blank row; read-only and a typed statement over
// two tables have no blank row.
TEST_F(RecordEditsTest, OpenInGridListsTheTableInDesignOrderWithTheBlankRow)
{
    NavigatorCommand("商品", "打开(栅格)");
    auto* list = dynamic_cast<CRecordsetView*>(frame->GetHostedView());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetColumnCount(), 4);
    std::string titles;
    for (int c = 0; c < list->GetColumnCount(); ++c)
        titles += U(list->GetColumnTitle(c)) + ";";
    EXPECT_EQ(titles, "商品号;名称;单价;库存;");
    EXPECT_EQ(U(list->GetStatement()), "SELECT [商品号],[名称],[单价],[库存] FROM [商品]");
    EXPECT_EQ(list->GetRecordCount(), 3);
    EXPECT_EQ(list->GetRowCount(), 4) << "the blank row";
    EXPECT_TRUE(list->CanEditRecords());

    CNavigatorHost host;
    NavigatorRequest readOnly;
    readOnly.view = NavigatorRequest::kRecordGrid;
    readOnly.sourceName = G("商品");
    readOnly.openOptions = dbReadOnly;
    EXPECT_EQ(host.OpenRequest(view->GetDocument(), readOnly), 1);
    list = dynamic_cast<CRecordsetView*>(frame->GetHostedView());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRowCount(), 3) << "no blank row";
    EXPECT_FALSE(list->CanEditRecords());

    frame->SetQueryComboText(G("SELECT 订单.订单号, 商品.名称 FROM 订单, 商品"));
    frame->OnQueryBoxEnter();
    QApplication::processEvents();
    list = dynamic_cast<CRecordsetView*>(frame->GetHostedView());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRecordCount(), 6);
    EXPECT_EQ(list->GetNewRows(), 0) << "fields of two tables";
    EXPECT_TRUE(recorder.boxes.empty());
}

// With the list shown and the focus in the navigator, a second 打开(栅格)
// opens its table in the list. A row typed into the list is in the file once
// 打开(更新) puts the form view in its place.
TEST_F(RecordEditsTest, TheNavigatorReopensTheListAndATypedRowIsCommittedWhenTheFormReturns)
{
    CNavTree& nav = frame->GetProjectWindow()->GetNavTree();
    NavigatorCommand("订单", "打开(栅格)");
    nav.SetFocus();
    QApplication::processEvents();
    NavigatorCommand("商品", "打开(栅格)");
    auto* list = dynamic_cast<CRecordsetView*>(frame->GetHostedView());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(U(list->GetStatement()), "SELECT [商品号],[名称],[单价],[库存] FROM [商品]");

    list->SetFocus();
    for (int i = 0; i < 3; ++i)
        SendKey(list, Qt::Key_Down);
    ASSERT_TRUE(list->IsOnNewRow());
    TypeRow(list, {"4", "橡皮", "1.5"});
    nav.SetFocus();
    NavigatorCommand("商品", "打开(更新)");
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 商品号 = 4 AND 名称 = '橡皮'"), 1);
    EXPECT_EQ(frame->GetHostedView(), dynamic_cast<CView*>(view));
}

// Run by the next tests as their second program: a runtime on their project
// that commits a new name for the first goods in its form, or holds 订单
// with 打开(更新、排他) until told to end.
TEST_F(RecordEditsTest, AsTheOtherProgram)
{
    if (!qEnvironmentVariableIsSet(kOtherProject))
        GTEST_SKIP() << "only as the second program";
    if (qgetenv(kOtherDoes) == kCommits) {
        m_app->m_bMoveNext = FALSE;
        CRegularForm* form = OpenForm("商品");
        ASSERT_NE(form, nullptr);
        RetypeName(form, "other");
        Command(Cmd::kRespond);
        ASSERT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        ASSERT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 商品号 = 1 AND 名称 = 'other'"), 1);
    } else {
        NavigatorCommand("订单", "打开(更新、排他)");
        ASSERT_NE(view->GetBrowseForm(), nullptr);
        ASSERT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    }
    SecondProgram::SayDoneAndWait(kOtherDone, QString::fromLocal8Bit(qgetenv(kOtherEnds)));
}

// Two runtimes on one record: the first shows it, the second commits a new
// name, then the first commits its own. The first is told, the second's name
// stays, and the first's row shows it; a commit made after that goes through.
TEST_F(RecordEditsTest, ARecordAnotherProgramChangedIsNotWrittenOver)
{
    if (qEnvironmentVariableIsSet(kOtherProject))
        GTEST_SKIP() << "the second program runs only its own part";
    // Every stored field but the first goods' name, as the SQLite file holds it.
    const auto others = [&] {
        return StoredFields(ProjectDatabasePath(project).ToUtf8(),
                            "SELECT group_concat(quote(商品号) || quote(单价) || quote(库存) || "
                            "CASE WHEN 商品号 = 1 THEN '' ELSE quote(名称) END, ';') FROM 商品");
    };
    const std::vector<std::string> before = others();
    m_app->m_bMoveNext = FALSE;
    CRegularForm* form = OpenForm("商品");
    ASSERT_NE(form, nullptr);
    const std::string price = Cell(form, "单价");
    {
        const QString ends = m_dir.filePath("other-ends");
        QProcess other;
        StartOtherProgram(other, kCommits, ends);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(SecondProgram::End(other, ends)) << other.readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(Cell(form, kName), "钢笔") << "the first program still shows what it read";

    RetypeName(form, "mine");
    recorder.boxes.clear();
    Command(Cmd::kRespond);
    ASSERT_EQ(recorder.boxes.size(), 1u) << "the first program is told";
    EXPECT_EQ(U(recorder.boxes[0].text),
              "其他用户或记录集已经更改了本记录，您的更改没有保存。\n现在显示的是更改后的记录。");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 商品号 = 1 AND 名称 = 'other'"), 1) << "nothing written over";
    EXPECT_EQ(Cell(form, kName), "other") << "the row shows the record as stored";
    EXPECT_EQ(Cell(form, "单价"), price);
    EXPECT_FALSE(form->IsDocumentModified());

    RetypeName(form, "mine");
    Command(Cmd::kRespond);
    EXPECT_EQ(recorder.boxes.size(), 1u) << (recorder.boxes.size() > 1 ? U(recorder.boxes[1].text) : "");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 商品号 = 1 AND 名称 = 'mine'"), 1);
    EXPECT_EQ(others(), before) << "no other field changed";
}

// 打开(更新、排他) in one runtime keeps a second runtime from opening the
// table for update, exclusively or not, with the system's text; reading it
// goes on, and once the first program ends the table opens for update.
TEST_F(RecordEditsTest, ATableHeldByAnotherProgramOpensForNoUpdate)
{
    if (qEnvironmentVariableIsSet(kOtherProject))
        GTEST_SKIP() << "the second program runs only its own part";
    const QString ends = m_dir.filePath("other-ends");
    QProcess other;
    StartOtherProgram(other, kHolds, ends);
    if (HasFatalFailure())
        return;
    // The summaries of the prompts a navigator command shows, each closed.
    const auto promptsOf = [this](const char* command) {
        std::vector<std::string> summaries;
        AppTest::ModalAnswers answers([&summaries](QDialog* d) {
            auto* summary = ChildById<QPlainTextEdit>(d, CDlgPrompt::IDC_SUMMARY);
            summaries.push_back(summary ? summary->toPlainText().toStdString() : "a dialog without a summary");
            d->reject();
        });
        NavigatorCommand("订单", command);
        return summaries;
    };
    for (const char* command : {"打开(更新、排他)", "打开(更新)"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(promptsOf(command), std::vector<std::string>{"有其他用户或记录集以排他方式使用创建本结果集的基表。\n"
                                                               "本结果集不能建立。"});
    }
    EXPECT_EQ(promptsOf("打开(只读)"), std::vector<std::string>{});
    ASSERT_NE(view->GetBrowseForm(), nullptr) << "reading goes on";
    EXPECT_EQ(U(view->GetDocument()->GetCurrentRequest().m_strSource), "订单");

    ASSERT_TRUE(SecondProgram::End(other, ends)) << other.readAllStandardOutput().toStdString();
    EXPECT_EQ(promptsOf("打开(更新、排他)"), std::vector<std::string>{});
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    ASSERT_NE(view->GetBrowseForm(), nullptr);
    EXPECT_TRUE(view->GetBrowseForm()->CanAddRecord()) << "open for update";
}

// 库存 is written by the order lines' triggers alone: digits typed into it
// are refused when the record is stored, and 全部撤消 or 刷新 shows the stored
// stock again, which the file still holds.
TEST_F(RecordEditsTest, ATriggerWrittenFieldShowsItsStoredValueAfterTheRefusal)
{
    m_app->m_bMoveNext = FALSE;
    for (const char* item : {"全部撤消", "刷新"}) {
        SCOPED_TRACE(item);
        CRegularForm* form = OpenForm("商品");
        ASSERT_NE(form, nullptr);
        const std::string stock = Cell(form, "库存");
        ASSERT_EQ(stock, "100");
        ClickCell(form, 0, FieldColumn(form, "库存"));
        Key(VK_END);
        Type("9");
        std::string asked;
        {
            // 否: the row keeps the typed digits, for the command to take back.
            ModalAnswers keep([&](QDialog* dialog) {
                for (QPlainTextEdit* text : dialog->findChildren<QPlainTextEdit*>())
                    asked += U(CString::FromQString(text->toPlainText())) + "\n";
                dialog->done(IDCANCEL);
            });
            Command(Cmd::kRespond);
            ASSERT_EQ(keep.seen, 1) << "the question whether to drop the row's changes";
        }
        EXPECT_NE(asked.find("不可以直接更改字段“库存”。"), std::string::npos) << asked;
        EXPECT_EQ(Cell(form, "库存"), stock + "9") << "kept, as answered";
        Menu(item);
        Screen::Settle();
        EXPECT_EQ(Cell(form, "库存"), stock);
        EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100);
        Menu("关闭浏览");
    }
}
