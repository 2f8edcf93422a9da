// The runtime on the bundled example, offscreen: a table's browse form
// opened through a view request, the record commands and their states, the
// query box, the hosted record list and the rulers of browse mode, and the
// view's input aids.
#include "analysis/DlgCancelRowChanges.h"
#include "analysis/DlgCreateCrossTab.h"
#include "analysis/DlgDelRec.h"
#include "analysis/DlgGeneralQuery.h"
#include "analysis/DlgRecFind.h"
#include "analysis/DlgSort.h"
#include "examples/ExampleProject.h"
#include "app/MainFrame.h"
#include "app/NavigatorHost.h"
#include "recview/RecordsetView.h"
#include "view/ZarnView.h"
#include "db/ProjectDatabase.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/TableListForm.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/CmdUI.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ShownDocument.h"
#include "tests/ModalAnswers.h"
#include "tests/calc/MessageRecorder.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Commands that a test expects to be disabled while no browse form is open, and to do nothing if
// sent anyway. Find, Sort and Query are left out: Query in particular is offered with a database
// open before there is a form.
const UINT kRecordCommands[] = {Cmd::kFirstRecord, Cmd::kPrevRecord,   Cmd::kNextRecord,       Cmd::kLastRecord,
                                Cmd::kAddRecord,   Cmd::kDeleteRecord, Cmd::kDeleteAllRecords, Cmd::kRefresh,
                                Cmd::kUndoAll,     Cmd::kCloseBrowse};

// Gives the tests three ways to the running program: the state a command would show, the key of
// the record the form stands on, and a statement sent through the query box. They read the view's
// form afresh on each call, so they stay usable after a test closes the form or opens another.
class BrowseShellTest : public ExampleProgramTest {
protected:
    // Each field of 商品 shows in a column of its own.
    static void ExpectGoodsFields(CRegularForm* form)
    {
        // Columns are looked up by field name, so the check does not depend on their order. A
        // negative index means the field has no column; comparing each index with the earlier ones
        // then finds two fields sharing a column, which for four fields makes 0 + 1 + 2 + 3 = 6
        // comparisons.
        std::vector<int> columns;
        for (const char* field : {"商品号", "名称", "单价", "库存"})
            columns.push_back(FieldColumn(form, field));
        for (size_t i = 0; i < columns.size(); ++i) {
            EXPECT_GE(columns[i], 0) << i;
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(columns[i], columns[j]) << i;
        }
    }
    // Runs the frame's update handler for the command and reports the resulting state. The call
    // also has the side effects of that handler: for the respond command it refreshes the button's
    // text, so some tests call it just for that and ignore the result.
    bool Enabled(UINT id)
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, FALSE);
        return ui.m_bEnabled;
    }
    // Reads field 0 of the form's recordset, which is the key in 商品 and 订单. It follows the
    // recordset and not the row on show: on the new-record row it still gives the key of the
    // record last stood on. Without a form or a recordset it gives -1.
    long Key()
    {
        CRegularForm* form = view->GetBrowseForm();
        return form && form->GetRecordset() ? form->GetRecordset()->GetFieldValue(0).lVal : -1;
    }
    // Puts the text into the query box and sends the frame IDOK, the command on which it reads the
    // box. The frame then decides whether the text is a word to find, a statement to run or one to
    // refuse.
    void Enter(const char* text)
    {
        frame->GetQueryCombo()->SetEditText(CString::FromUtf8(text));
        frame->SendMessage(WM_COMMAND, IDOK, 0);
    }
};

} // namespace

TEST_F(BrowseShellTest, ATableRequestOpensItsFormAndTheRecordCommandsMoveThroughIt)
{
    for (UINT id : kRecordCommands)
        EXPECT_FALSE(Enabled(id)) << id << ": no form yet";
    // Sent although its state is disabled, because a message can reach the handler without the
    // state being asked first. The handler has to cope with the missing form by itself.
    Command(Cmd::kNextRecord); // does nothing without a form

    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(view->GetCurrentForm(), form);
    ExpectGoodsFields(form);
    // Row counts of a form include the new-record row, here 3 + 1 = 4. The same extra row is part
    // of the form row counts expected in the other tests.
    EXPECT_EQ(form->GetRowCount(), 4) << "three goods and the new-record row";
    CString name;
    form->GetCellTextAtRow(1, FieldColumn(form, "名称"), &name);
    EXPECT_EQ(U(name), "笔记本");

    EXPECT_EQ(Key(), 1);
    EXPECT_FALSE(Enabled(Cmd::kFirstRecord)) << "on the first record";
    EXPECT_FALSE(Enabled(Cmd::kPrevRecord));
    EXPECT_TRUE(Enabled(Cmd::kNextRecord));
    EXPECT_TRUE(Enabled(Cmd::kLastRecord));
    EXPECT_FALSE(Enabled(Cmd::kUndoAll)) << "nothing typed";
    Command(Cmd::kNextRecord);
    EXPECT_EQ(Key(), 2);
    // Going to the last record lands one row past it, on the new-record row, while the recordset
    // stays on key 3. That is why two steps back are needed to reach key 2: the first goes from
    // the new-record row to record 3, the second to record 2.
    Command(Cmd::kLastRecord);
    EXPECT_TRUE(form->IsOnAppendRow()) << "the last row is the new-record row";
    EXPECT_EQ(Key(), 3);
    EXPECT_FALSE(Enabled(Cmd::kNextRecord));
    EXPECT_FALSE(Enabled(Cmd::kLastRecord));
    Command(Cmd::kPrevRecord);
    Command(Cmd::kPrevRecord);
    EXPECT_EQ(Key(), 2);
    Command(Cmd::kFirstRecord);
    EXPECT_EQ(Key(), 1);

    EXPECT_TRUE(Enabled(Cmd::kAddRecord));
    Command(Cmd::kAddRecord);
    EXPECT_TRUE(form->IsOnAppendRow());
    EXPECT_TRUE(Enabled(Cmd::kAddRecord)) << "offered on the new-record row, where it does nothing";
    Command(Cmd::kAddRecord);
    EXPECT_TRUE(form->IsOnAppendRow());
    EXPECT_FALSE(Enabled(Cmd::kDeleteRecord)) << "the new-record row is no record";

    // Closing the form leaves no current form and every command disabled.
    EXPECT_TRUE(Enabled(Cmd::kCloseBrowse));
    Command(Cmd::kCloseBrowse);
    EXPECT_EQ(view->GetBrowseForm(), nullptr);
    EXPECT_EQ(view->GetCurrentForm(), nullptr);
    // The same commands as at the start, so closing the form has to bring back the state from
    // before it was opened, with no command left enabled by the form that is gone.
    for (UINT id : kRecordCommands)
        EXPECT_FALSE(Enabled(id)) << id;
}

// A No to the question must leave both the table's rows and the current position as they were, so
// the row count and the key are checked after it.
TEST_F(BrowseShellTest, DeletingAsksFirstAndNoLeavesTheRecord)
{
    ASSERT_EQ(Open("订单"), 1);
    ASSERT_TRUE(Enabled(Cmd::kDeleteRecord));
    std::vector<CString> asked;
    // Takes the place of the current message handler for one command, to keep the question's text
    // and answer No. The handler holds a reference to the local list, so it must be taken out
    // before the test function ends.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        asked.push_back(r.text);
        return IDNO;
    });
    Command(Cmd::kDeleteRecord);
    // Put back before the first ASSERT that follows, since a failed ASSERT returns at once and
    // would leave a handler referring to a list that no longer exists.
    SetMessageBoxHandler(previous);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(U(asked[0]).find("确实要删除当前记录吗"), std::string::npos);
    EXPECT_EQ(view->GetBrowseForm()->GetRowCount(), 3) << "both orders stay";
    EXPECT_EQ(Key(), 1001);
}

// The button's text tells the two kinds of commit apart by its blanks: \" 提交 \" with a blank on
// either side on an existing record, and \"提交\" without them on the new-record row. The
// comparisons must keep those blanks.
TEST_F(BrowseShellTest, TheRespondButtonNamesWhatItWouldDo)
{
    ASSERT_EQ(Open("商品"), 1);
    const int index = frame->BrowseToolBar().CommandToIndex(Cmd::kRespond);
    ASSERT_GE(index, 0);
    EXPECT_FALSE(Enabled(Cmd::kRespond)) << "nothing to commit";
    EXPECT_EQ(U(frame->BrowseToolBar().GetButtonText(index)), " 提交 ");
    Command(Cmd::kAddRecord);
    // Called for its side effect: the update handler sets the button's text, so without this call
    // the next line would read the text left from the record shown before.
    Enabled(Cmd::kRespond);
    EXPECT_EQ(U(frame->BrowseToolBar().GetButtonText(index)), "提交") << "on the new-record row";
    // The counter is static and so outlives a form. It is set by hand to a pending value here, so
    // that the 0 after closing can come only from the close itself; otherwise it could carry over
    // into the next form.
    CTableForm::s_nUpdateCounter = 1;
    view->CloseBrowseForm();
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 0) << "the browse form's frame went with it";
    EXPECT_FALSE(Enabled(Cmd::kRespond));
}

// Follows one query box through its outcomes: a single word is searched for in the form, a
// statement that writes or has no source is refused with a message, and a complete SELECT switches
// the frame from the form view, kind 32, to the record list, kind 16.
TEST_F(BrowseShellTest, TheQueryBoxFindsSingleWordsAndRunsQueriesInTheRecordList)
{
    ASSERT_EQ(Open("商品"), 1);
    // A keyword standing alone is still one word, so it is searched for and no record list is
    // created.
    Enter("SELECT");
    EXPECT_EQ(frame->GetViewKind(), 32) << "a single word is a find";
    EXPECT_EQ(frame->GetRecordList(), nullptr);

    Enter("UPDATE 商品 SET 库存 = 0");
    // Begins with SELECT but would create a table, so it gets the same message as the UPDATE
    // before it. Testing the first word alone would let it through.
    Enter("SELECT 名称 INTO x FROM 商品");
    Enter("SELECT 名称");
    // The three refusals are counted from the back of the recorder, so a message from the search
    // above would not shift them: third from last for UPDATE, second from last for SELECT INTO,
    // last for the SELECT without FROM.
    ASSERT_GE(recorder.boxes.size(), 3u);
    EXPECT_EQ(recorder.boxes[recorder.boxes.size() - 3].text, LoadStringById(524));
    EXPECT_EQ(recorder.boxes[recorder.boxes.size() - 2].text, LoadStringById(524));
    EXPECT_EQ(recorder.boxes.back().text, LoadStringById(699));
    EXPECT_EQ(frame->GetViewKind(), 32);

    Enter("select 名称 from 商品 //r");
    ASSERT_EQ(frame->GetViewKind(), 16) << "the keyword is tested upper-cased";
    CRecordsetView* list = frame->GetRecordList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(frame->GetHostedView(), list);
    ASSERT_NE(list->GetRecordset(), nullptr);
    EXPECT_FALSE(list->GetRecordset()->CanUpdate()) << "//r asks for read-only";
    EXPECT_EQ(U(frame->GetQueryCombo()->GetItemText(0)), "select 名称 from 商品 //r") << "kept with its suffix";
    EXPECT_FALSE(frame->Rulers().IsShown()) << "no rulers over the record list";

    // The kind already shown only has its layout saved: a typed statement
    // has no source to keep it by, so only the change is settled.
    list->SetColumnWidth(0, list->GetColumnWidth(0) + 10);
    ASSERT_TRUE(list->IsLayoutChanged());
    EXPECT_EQ(frame->SetBrowseViewKind(16), list);
    EXPECT_FALSE(list->IsLayoutChanged());
    EXPECT_NE(list->GetRecordset(), nullptr);

    EXPECT_EQ(frame->SetBrowseViewKind(32), view);
    // The pointer is used after the switch: leaving the record list drops its recordset but keeps
    // the list object itself.
    EXPECT_EQ(list->GetRecordset(), nullptr) << "the list left behind is emptied";
    EXPECT_TRUE(frame->Rulers().IsShown()) << "they were shown before";
}

// The record list has no rulers over it, so switching to it and back must restore the user's
// choice and not simply show them. The round trip 32, 16, 32 is made with the rulers switched off
// beforehand, then the command has to bring them back.
TEST_F(BrowseShellTest, RulersHiddenInBrowseModeStayHiddenAcrossTheRecordList)
{
    ASSERT_TRUE(frame->Rulers().IsShown());
    EXPECT_TRUE(Enabled(Cmd::kRulers));
    Command(Cmd::kRulers);
    EXPECT_FALSE(frame->Rulers().IsShown());
    EXPECT_EQ(frame->RulersShown(), 0);
    ASSERT_NE(frame->SetBrowseViewKind(16), nullptr);
    ASSERT_EQ(frame->SetBrowseViewKind(32), view);
    EXPECT_FALSE(frame->Rulers().IsShown());
    Command(Cmd::kRulers);
    EXPECT_TRUE(frame->Rulers().IsShown());
}

TEST_F(BrowseShellTest, AStraySpinButtonIsHiddenOnceAndPrintZoomLeavesBrowseModeAlone)
{
    CStringList values;
    values.AddTail("甲");
    view->ShowInputSpin(CPoint(200, 40), 20, &values, FALSE, FALSE);
    // Must come before the next check, because asking whether the spin is active hides a stray
    // one. The first call answers TRUE and puts it away; the second finds nothing and answers
    // FALSE.
    EXPECT_TRUE(view->IsDropDownVisible());
    EXPECT_TRUE(view->IsInputSpinActive()) << "a stray spin button";
    EXPECT_FALSE(view->IsDropDownVisible());
    EXPECT_FALSE(view->IsInputSpinActive());

    // A print zoom of 150 must not reach the screen in browse mode: the document's scale stays at
    // 1.0 and the ruler's zoom at 100.
    view->SetPrintZoom(150);
    EXPECT_FLOAT_EQ(view->GetDocument()->m_fScaleX, 1.0f);
    EXPECT_EQ(frame->GetHorzRuler()->GetZoom(), 100);
}

// The instant is chosen so that the UTC day and the local day differ: read as UTC it would give 1
// March, read as local time it gives 2 March. Clock and time zone belong to the whole process, so
// both are put back before the results are checked.
TEST_F(BrowseShellTest, TheCalendarOfAnEmptyDateCellOpensOnTheLocalDate)
{
    ASSERT_EQ(Open("订单"), 1);
    const char* previous = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv. Later
    // the pointer serves only to tell whether TZ was set at all, so that an unset variable is
    // removed again and not left empty.
    const std::string saved = previous ? previous : "";
    setenv("TZ", "Asia/Shanghai", 1);
    // Changing the environment alone is not enough for certain: tzset makes the C library read TZ
    // again, here and once more after the old value is back.
    tzset();
    // 2026-03-01 16:30 UTC is 00:30 on 2 March in Shanghai.
    const auto old = CZarnView::SetSystemClock([] { return 1772382600LL; });
    const COleDateTime date = view->GetCalendarDate();
    CZarnView::SetSystemClock(old);
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(date.GetYear(), 2026);
    EXPECT_EQ(date.GetMonth(), 3);
    EXPECT_EQ(date.GetDay(), 2);
}

TEST_F(BrowseShellTest, ABrowsePreviewShowsAgainOnlyTheRulersItHid)
{
    ASSERT_EQ(Open("商品"), 1);
    struct Case {
        // Whether the rulers are shown when the preview begins, and so also what must be found
        // after it ends.
        bool rulersBefore;
    } const cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        // The command toggles, so it is sent only when the rulers are not yet in the state the
        // case needs. The assertion after it confirms the start, without which the last check of
        // the loop would prove nothing.
        if (frame->Rulers().IsShown() != c.rulersBefore)
            Command(Cmd::kRulers);
        ASSERT_EQ(frame->Rulers().IsShown(), c.rulersBefore);
        ASSERT_TRUE(frame->BeginBrowsePreview());
        EXPECT_EQ(frame->GetActiveView(), frame->GetBrowsePreview());
        EXPECT_FALSE(view->IsWindowVisible()) << "the preview takes the view's place";
        EXPECT_FALSE(frame->Rulers().IsShown());
        // A second begin is refused while the first preview is open. If it went through, it would
        // note the rulers as already hidden and the true state from before would be lost.
        EXPECT_FALSE(frame->BeginBrowsePreview()) << "one preview at a time";
        frame->EndBrowsePreview();
        EXPECT_EQ(frame->GetActiveView(), view);
        EXPECT_EQ(frame->GetBrowsePreview(), nullptr);
        EXPECT_EQ(frame->Rulers().IsShown(), c.rulersBefore);
    }
    EXPECT_EQ(view->GetBrowseForm()->GetRowCount(), 4) << "the form is still there";
}

// The typed query leaves the frame on the record list with no form open, so the request has to do
// two things: open the form and switch the frame back to the form view.
TEST_F(BrowseShellTest, ARequestAfterATypedQueryBringsTheFormViewBack)
{
    Enter("SELECT 名称 FROM 商品");
    ASSERT_EQ(frame->GetViewKind(), 16);
    ASSERT_EQ(Open("商品"), 1);
    EXPECT_EQ(frame->GetViewKind(), 32);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_NE(view->GetBrowseForm(), nullptr);
}

TEST_F(BrowseShellTest, ARequestsOwnStatementChoosesAndOrdersTheRecordsOfTheForm)
{
    CViewRequest r;
    r.m_strSource = CString::FromUtf8("商品");
    // Stocks are 100, 200 and 50, so the condition keeps goods 1 and 2 and the descending order
    // puts 笔记本 with 200 first. With the new-record row that makes three rows and a first key of 2.
    r.m_strBrowseSql = CString::FromUtf8("SELECT * FROM [商品] WHERE [库存] > 60 ORDER BY [库存] DESC");
    r.m_strProjectPath = view->GetDocument()->GetProjectPath();
    ASSERT_EQ(view->OpenBrowseForm(r, 1), 1);
    CRegularForm* form = view->GetBrowseForm();
    ExpectGoodsFields(form); // the table's fields, whatever the statement selects
    EXPECT_EQ(form->GetRowCount(), 3);
    CString first;
    form->GetCellTextAtRow(0, FieldColumn(form, "名称"), &first);
    EXPECT_EQ(U(first), "笔记本");
    EXPECT_EQ(Key(), 2);

    CViewRequest unknown;
    unknown.m_strSource = CString::FromUtf8("没有的表");
    unknown.m_strProjectPath = r.m_strProjectPath;
    // The failed request comes while a form is open. It returns 0 and leaves the view with no form
    // at all, so the earlier one does not stay behind under the wrong request.
    EXPECT_EQ(view->OpenBrowseForm(unknown, 1), 0);
    EXPECT_EQ(view->GetBrowseForm(), nullptr);
    EXPECT_TRUE(view->GetDocument()->GetFormList().IsEmpty()) << "no title row left behind";
}

namespace {

QAbstractButton* DialogButton(QDialog* dialog, int id) { return ChildById<QAbstractButton>(dialog, id); }

} // namespace

// The query command asks for a table and a condition and browses the
// records that meet it.
TEST_F(BrowseShellTest, TheQueryCommandBrowsesTheRecordsOfTheChosenCondition)
{
    EXPECT_TRUE(Enabled(Cmd::kQuery)) << "offered with a database open, before any form";
    // Has to be in place before the command is sent, because the command runs a modal dialog and
    // does not return until the dialog is answered. The count of dialogs seen afterwards proves
    // that one really opened.
    ModalAnswers answers([](QDialog* dialog) {
        auto* tree = ChildById<QTreeWidget>(dialog, CDlgGeneralQuery::IDC_TREE);
        ASSERT_NE(tree, nullptr);
        // The tables sit below other nodes of the tree, so the search goes down recursively. The
        // name must be found exactly once, or the choice of node would be ambiguous.
        const auto found = tree->findItems(QString::fromUtf8("商品"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tree->setCurrentItem(found[0]);
        ChildById<QPlainTextEdit>(dialog, CDlgQuery::IDC_CONDITION)->setPlainText(QString::fromUtf8("[库存] < 150"));
        DialogButton(dialog, IDOK)->click();
    });
    Command(Cmd::kQuery);
    EXPECT_EQ(answers.seen, 1);
    CDataViewForm* form = view->GetDataView();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(U(form->GetSourceName()), "商品");
    EXPECT_EQ(form->GetRowCount(), 3) << "two goods under 150 and the new-record row";
    // The stocks under 150 are 100 and 50, of goods 1 and 3, so the form opens on key 1.
    EXPECT_EQ(Key(), 1);
}

// In the running program: the find dialog of a table's form finds over the
// table's fields; the sort dialog orders the rows.
TEST_F(BrowseShellTest, TheFindAndSortDialogsOfATablesFormMoveAndOrderItsRecords)
{
    ASSERT_EQ(Open("商品"), 1);
    ASSERT_TRUE(Enabled(Cmd::kFind));
    ASSERT_TRUE(Enabled(Cmd::kSort));
    {
        // Each answering object lives in a block of its own, so the one for the find dialog is
        // gone before the one for the sort dialog is set up, and its count covers one command.
        ModalAnswers answers([](QDialog* dialog) {
            ChildById<QPlainTextEdit>(dialog, CDlgRecFind::IDC_CONDITION)->setPlainText(QString::fromUtf8("[名称] = '墨水'"));
            DialogButton(dialog, IDOK)->click();
        });
        Command(Cmd::kFind);
        EXPECT_EQ(answers.seen, 1);
    }
    EXPECT_EQ(Key(), 3);
    {
        ModalAnswers answers([](QDialog* dialog) {
            ChildById<QPlainTextEdit>(dialog, CDlgSort::IDC_ORDER)->setPlainText(QString::fromUtf8("[库存] DESC"));
            DialogButton(dialog, IDOK)->click();
        });
        // By falling stock the order is 200, 100, 50, which puts 笔记本 in row 0 although its key is
        // 2.
        Command(Cmd::kSort);
        EXPECT_EQ(answers.seen, 1);
    }
    CString first;
    view->GetBrowseForm()->GetCellTextAtRow(0, FieldColumn(view->GetBrowseForm(), "名称"), &first);
    EXPECT_EQ(U(first), "笔记本");
    EXPECT_TRUE(recorder.boxes.empty());
}


// Typing alone marks the form as modified and turns on Undo and Respond; nothing is saved here.
// The button's text has no blanks around it, since the row being typed is a new one.
TEST_F(BrowseShellTest, TypingOnTheNewRecordRowMarksItAndRespondOffersToAddIt)
{
    ASSERT_EQ(Open("订单明细"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_TRUE(form->IsOnAppendRow()) << "an empty table shows its new-record row";
    view->SetFocus();
    TypeRow(view, {"7", "1001", "1", "5"});
    EXPECT_TRUE(form->IsDocumentModified());
    EXPECT_TRUE(Enabled(Cmd::kUndoAll));
    EXPECT_TRUE(Enabled(Cmd::kRespond));
    const int respond = frame->BrowseToolBar().CommandToIndex(Cmd::kRespond);
    EXPECT_EQ(U(frame->BrowseToolBar().GetButtonText(respond)), "提交");
}

// Leaving the new-record row of an empty table adds the line, and the
// trigger takes its quantity off the stock of its goods. Leaving the goods'
// key filled in their price, which the line keeps.
TEST_F(BrowseShellTest, LeavingTheNewRecordRowOfAnEmptyTableAddsTheLineAndTheStockFollows)
{
    // The ways of leaving the row that must all save it. Each is a function run at the same point
    // of the loop, so the checks after it are the same whichever way was taken.
    struct Case {
        const char* how;
        std::function<void()> leave;
    } const cases[] = {
        {"Tab past the last cells", [&] {
             // After typing, the current cell is 数量. The first Tab moves on to 单价, the second goes
             // past the last cell and so leaves the row.
             SendKey(view, Qt::Key_Tab, "\t");
             SendKey(view, Qt::Key_Tab, "\t");
         }},
        {"Down", [&] { SendKey(view, Qt::Key_Down, QString()); }},
        {"the respond button", [&] { Command(Cmd::kRespond); }},
    };
    // The running stock the file should hold. It is carried through the loop because the lines are
    // deleted below without their quantity coming back: 100, then 95, 90 and 85.
    long stock = Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1");
    ASSERT_EQ(stock, 100);
    long line = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(Open("订单明细"), 1);
        CRegularForm* form = view->GetBrowseForm();
        ASSERT_TRUE(form->IsOnAppendRow());
        view->SetFocus();
        // The temporary string behind c_str lives until the end of the whole statement, so the
        // pointer stays good while the row is typed. A pointer kept from it for a later line would
        // not.
        TypeRow(view, {std::to_string(line).c_str(), "1001", "1", "5"});
        c.leave();
        EXPECT_FALSE(recorder.boxes.size()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
        EXPECT_EQ(Stored(("SELECT 数量 FROM 订单明细 WHERE 明细号 = " + std::to_string(line)).c_str()), 5);
        // The helper gives back a whole number, so the price is multiplied by ten in the query:
        // 12.5 becomes 125 and the fraction is not lost.
        EXPECT_EQ(Stored(("SELECT 单价 * 10 FROM 订单明细 WHERE 明细号 = " + std::to_string(line)).c_str()), 125);
        EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), stock - 5) << "the stock follows the line";
        EXPECT_EQ(form->GetRowCount(), 2) << "the line and a new-record row";
        EXPECT_FALSE(form->IsDocumentModified());
        stock -= 5;
        // Empty again for the next way of leaving.
        view->CloseBrowseForm();
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        // Removes the line straight from the file, with the form closed first, so that the next
        // case again opens on an empty table. With dbFailOnError a failed delete raises an error
        // and does not pass unnoticed into the next case.
        db.Execute(CString::FromUtf8("DELETE FROM [订单明细]"), dbFailOnError);
        db.Close();
        ++line;
    }
}

// A new goods key typed over the old one refills the line's price as soon
// as its cell is left.
TEST_F(BrowseShellTest, TypingAnotherGoodsKeyAndLeavingItsCellRefillsThePrice)
{
    ASSERT_EQ(Open("订单明细"), 1);
    CRegularForm* form = view->GetBrowseForm();
    view->SetFocus();
    // Reads the price as the cell shows it, before anything is saved. Row 0 is the new-record row
    // here, since the table has no records.
    const auto price = [&] {
        CString text;
        form->GetCellTextAtRow(0, FieldColumn(form, "单价"), &text);
        return U(text);
    };
    TypeRow(view, {"9", "1001", "1"});
    SendKey(view, Qt::Key_Tab, "\t");
    EXPECT_EQ(price(), "12.5");
    // Goes back to the goods cell and removes the old key with End and Backspace; typing 2 without
    // that would add a digit to the 1. The Tab after it leaves the cell and fetches the price of
    // goods 2, which is 6.
    form->MoveToCell(0, FieldColumn(form, "商品号"), 0);
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_Backspace, "\b");
    TypeText(view, "2");
    SendKey(view, Qt::Key_Tab, "\t");
    EXPECT_EQ(price(), "6");
    EXPECT_TRUE(recorder.boxes.empty());
}

// An order's date has no format: the cell shows the date alone, takes typed
// digits over it and the order keeps the new date.
// A date cell without a format shows the stored date; the person rubs its
// text out and types another date, which the respond button stores and the
// cell shows back as the stored date.
TEST_F(BrowseShellTest, ADateWithoutAFormatIsShownAndTypedAsItsDate)
{
    ASSERT_EQ(Open("订单"), 1);
    CRegularForm* form = view->GetBrowseForm();
    view->SetFocus();
    const int date = FieldColumn(form, "日期");
    CString shown;
    form->GetCellTextAtRow(0, date, &shown);
    EXPECT_EQ(U(shown), "01/05/2026");
    form->MoveToCell(0, date, 0);
    SendKey(view, Qt::Key_End);
    // The number of backspaces is taken once from the text first shown, ten for 01/05/2026. The
    // cell shrinks with each key while the local copy stays the same, so the loop ends exactly
    // when the cell is empty.
    for (int n = shown.GetLength(); n > 0; --n)
        SendKey(view, Qt::Key_Backspace);
    TypeText(view, "2026-02-05");
    form->GetCellTextAtRow(0, date, &shown);
    EXPECT_EQ(U(shown), "2026-02-05") << "the cell keeps the text as typed";
    Command(Cmd::kRespond);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    // Compares the date inside the query, since the helper returns a number: a count of 1 means
    // that order 1001 holds 5 February. The cell then shows the same day month first, as
    // 02/05/2026, which sets it apart from the text typed.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单 WHERE 订单号 = 1001 AND 日期 = #2026-02-05#"), 1);
    form->GetCellTextAtRow(0, date, &shown);
    EXPECT_EQ(U(shown), "02/05/2026") << "the saved row shows the stored date";
}

// The road through a table: add a record through the commands, change a
// cell, delete with its question, move; each step in the file and in the
// command states.
TEST_F(BrowseShellTest, ATableIsBrowsedChangedAddedToAndDeletedFromInItsFile)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    view->SetFocus();
    EXPECT_FALSE(Enabled(Cmd::kFirstRecord));
    EXPECT_FALSE(Enabled(Cmd::kPrevRecord));
    EXPECT_TRUE(Enabled(Cmd::kNextRecord));
    EXPECT_TRUE(Enabled(Cmd::kDeleteRecord));
    // The only dialog on this road: the refused change of a trigger's field.
    std::string rowChange;
    // Stays in place for the whole test, so a dialog at an unexpected step is answered too and
    // shows up in the count, which is checked again later. Pressing OK means Yes here: the refused
    // change is dropped.
    ModalAnswers answers([&](QDialog* dialog) {
        auto* message = ChildById<QPlainTextEdit>(dialog, 1329);
        // A question mark stands in when the message control is not found, so the test fails with
        // a readable text and not on a null pointer.
        rowChange = message ? message->toPlainText().toStdString() : "?";
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });

    // Add: the new-record row takes what is typed; the next move stores it.
    ASSERT_TRUE(Enabled(Cmd::kAddRecord));
    Command(Cmd::kAddRecord);
    ASSERT_TRUE(form->IsOnAppendRow());
    EXPECT_FALSE(Enabled(Cmd::kNextRecord));
    EXPECT_FALSE(Enabled(Cmd::kDeleteRecord));
    TypeRow(view, {"4", "橡皮", "1.5", "30"});
    EXPECT_TRUE(form->IsDocumentModified());
    EXPECT_TRUE(Enabled(Cmd::kUndoAll));
    // The move is what saves: it first stores the typed row, then goes to record 1. Storing adds a
    // record, so the row count rises from 4 to 5, and with nothing left pending Undo is disabled
    // again.
    Command(Cmd::kFirstRecord);
    EXPECT_EQ(StoredText("SELECT 名称 FROM 商品 WHERE 商品号 = 4"), "橡皮");
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 4"), 30);
    EXPECT_EQ(Key(), 1);
    EXPECT_EQ(form->GetRowCount(), 5) << "four goods and the new-record row";
    EXPECT_FALSE(Enabled(Cmd::kUndoAll));

    // Change: the stock is kept by the triggers of the order lines, so a
    // digit typed into it is refused when the move saves; Yes to the question
    // drops it and the record stays.
    Command(Cmd::kNextRecord);
    ASSERT_EQ(Key(), 2);
    int row = -1, column = -1;
    // Moving between records keeps the column, so the current cell is still in 库存, where the
    // typing of the new row ended.
    form->GetCurrentCell(&row, &column);
    ASSERT_EQ(column, FieldColumn(form, "库存")) << "the column typed in last";
    // The text goes in at the start of the cell, in front of what it holds: 5 before 200 gives
    // 5200. The name typed further down lands in front of the old one in the same way.
    TypeText(view, "5");
    CString typed;
    form->GetCellTextAtRow(row, column, &typed);
    ASSERT_EQ(U(typed), "5200");
    Command(Cmd::kPrevRecord);
    EXPECT_EQ(answers.seen, 1);
    EXPECT_NE(rowChange.find("触发更改字段“库存”不能被直接更改"), std::string::npos) << rowChange;
    EXPECT_EQ(Key(), 2) << "a refused save does not move";
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 2"), 200);
    form->GetCellTextAtRow(row, column, &typed);
    EXPECT_EQ(U(typed), "200") << "the typed digit was dropped";
    EXPECT_FALSE(Enabled(Cmd::kUndoAll));

    // The name is the record's own: typed in, it is stored by the move back.
    SendKey(view, Qt::Key_Left);
    // Two steps to the left, from 库存 over 单价 to 名称.
    SendKey(view, Qt::Key_Left);
    form->GetCurrentCell(&row, &column);
    ASSERT_EQ(column, FieldColumn(form, "名称"));
    TypeText(view, "新");
    form->GetCellTextAtRow(row, column, &typed);
    ASSERT_EQ(U(typed), "新笔记本");
    EXPECT_TRUE(Enabled(Cmd::kUndoAll));
    Command(Cmd::kPrevRecord);
    EXPECT_EQ(Key(), 1);
    EXPECT_EQ(StoredText("SELECT 名称 FROM 商品 WHERE 商品号 = 2"), "新笔记本");
    EXPECT_FALSE(Enabled(Cmd::kUndoAll));
    // Still the one dialog from the refused stock change, so saving the name asked nothing.
    EXPECT_EQ(answers.seen, 1);

    // Delete: asked first, then gone from the file.
    Command(Cmd::kNextRecord);
    ASSERT_EQ(Key(), 2);
    // The recorder answers Yes for this one command and goes back to 0 right after it, so a later
    // question would not be confirmed by accident.
    recorder.answer = IDYES;
    Command(Cmd::kDeleteRecord);
    recorder.answer = 0;
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, LoadStringById(688));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 商品号 = 2"), 0);
    // Goods 1, 3 and 4 remain: three to begin with, one added, one deleted. The form shows them
    // and the new-record row, four rows.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品"), 3);
    EXPECT_EQ(form->GetRowCount(), 4);

    // Moves over what is left.
    Command(Cmd::kFirstRecord);
    EXPECT_EQ(Key(), 1);
    EXPECT_FALSE(Enabled(Cmd::kFirstRecord));
    EXPECT_FALSE(Enabled(Cmd::kPrevRecord));
    Command(Cmd::kNextRecord);
    EXPECT_EQ(Key(), 3);
    EXPECT_TRUE(Enabled(Cmd::kPrevRecord));
    Command(Cmd::kLastRecord);
    EXPECT_TRUE(form->IsOnAppendRow());
    EXPECT_EQ(Key(), 4);
    EXPECT_FALSE(Enabled(Cmd::kNextRecord));
    EXPECT_FALSE(Enabled(Cmd::kLastRecord));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品"), 3) << "moving writes nothing";
    EXPECT_EQ(recorder.boxes.size(), 1u);

    view->CloseBrowseForm();
    for (UINT id : kRecordCommands) {
        EXPECT_FALSE(Enabled(id)) << id;
        // Sends the command in spite of its disabled state. Delete, Delete all and Add are among
        // them, so the unchanged count afterwards shows that none of them reached the table.
        Command(id);
    }
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品"), 3) << "commands without a form do nothing";
}

// Keys typed after 添加新记录 or 末一个记录 go into the new-record row of a
// table that has records, and leaving the row adds them.
TEST_F(BrowseShellTest, TheNewRecordRowOfATableWithRecordsTakesTypedKeys)
{
    for (UINT command : {Cmd::kAddRecord, Cmd::kLastRecord}) {
        SCOPED_TRACE(command);
        ASSERT_EQ(Open("订单"), 1);
        CRegularForm* form = view->GetBrowseForm();
        view->SetFocus();
        Command(command);
        ASSERT_TRUE(form->IsOnAppendRow());
        // The record added in the first pass stays in the table, so the second pass needs a key of
        // its own. Orders 1001 and 1002 are already there.
        const long key = command == Cmd::kAddRecord ? 1003 : 1004;
        TypeRow(view, {std::to_string(key).c_str(), "北街书屋"});
        EXPECT_TRUE(form->IsDocumentModified());
        CString name;
        // The new-record row is the last row of the form, so its index is the row count less one.
        form->GetCellTextAtRow(form->GetRowCount() - 1, FieldColumn(form, "客户"), &name);
        EXPECT_EQ(U(name), "北街书屋");
        Command(Cmd::kPrevRecord);
        EXPECT_EQ(StoredText(("SELECT 客户 FROM 订单 WHERE 订单号 = " + std::to_string(key)).c_str()), "北街书屋");
        // The text after << is evaluated only if the check fails, and then there is at least one
        // box to read.
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        view->CloseBrowseForm();
    }
}

namespace {

QRadioButton* Scope(QDialog* dialog, int id) { return ChildById<QRadioButton>(dialog, id); }

} // namespace

// 删除记录... deletes what its dialog chose, each after its own question.
TEST_F(BrowseShellTest, TheDeletionDialogDeletesTheChosenRunOfRecords)
{
    // What to choose in the dialog and what must be left, always starting from goods 1, 2 and 3
    // with the form on 2. The sum of the keys tells which records went and not just how many: 1 +
    // 3 = 4 means that 2 is gone.
    struct Case {
        const char* what;
        int scope;
        const char* count;
        UINT answer;
        UINT question;
        long keysLeft; // the sum of the keys left, -1 for none
        int recordsLeft;
    } const cases[] = {
        {"the current record", CDlgDelRec::IDC_CURRENT, nullptr, IDYES, 688, 1 + 3, 2},
        {"the current record, answered No", CDlgDelRec::IDC_CURRENT, nullptr, IDNO, 688, 1 + 2 + 3, 3},
        {"the current record and all after it", CDlgDelRec::IDC_TO_END, nullptr, IDYES, 711, 1, 1},
        {"the current record and one more", CDlgDelRec::IDC_COUNTED, "2", IDYES, 712, 1, 1},
        {"the current record only, counted", CDlgDelRec::IDC_COUNTED, "1", IDYES, 712, 1 + 3, 2},
        {"all", CDlgDelRec::IDC_ALL, nullptr, IDYES, 463, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Fills the table anew for each case, directly in the file and before the form opens,
            // since the case before may have deleted records.
            CDaoDatabase db;
            db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
            db.Execute(CString::FromUtf8("DELETE FROM [商品]"), dbFailOnError);
            for (const char* row : {"(1, '钢笔', 12.5, 100)", "(2, '笔记本', 6, 200)", "(3, '墨水', 8.8, 50)"})
                db.Execute(CString::FromUtf8("INSERT INTO [商品] VALUES ") + CString::FromUtf8(row), dbFailOnError);
            db.Close();
        }
        ASSERT_EQ(Open("商品"), 1);
        ASSERT_TRUE(Enabled(Cmd::kDeleteRecords));
        // Standing on the middle record makes the choices differ: one record lies before it, which
        // must survive a deletion to the end, and one after it.
        Command(Cmd::kNextRecord);
        ASSERT_EQ(Key(), 2);
        // Drops the questions of the case before, so that box 0 is the question of this one.
        recorder.boxes.clear();
        recorder.answer = int(c.answer);
        ModalAnswers answers([&](QDialog* dialog) {
            EXPECT_TRUE(Scope(dialog, CDlgDelRec::IDC_CURRENT)->isChecked()) << "on a record it is preselected";
            auto* count = ChildById<QLineEdit>(dialog, CDlgDelRec::IDC_COUNT);
            // The count can be typed only while the counted choice is selected, so the field
            // starts disabled and is checked again after the click.
            EXPECT_FALSE(count->isEnabled());
            Scope(dialog, c.scope)->click();
            EXPECT_EQ(count->isEnabled(), c.scope == CDlgDelRec::IDC_COUNTED);
            if (c.count)
                count->setText(c.count);
            ChildById<QAbstractButton>(dialog, IDOK)->click();
        });
        Command(Cmd::kDeleteRecords);
        recorder.answer = 0;
        EXPECT_EQ(answers.seen, 1);
        ASSERT_GE(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].text, LoadStringById(c.question));
        // With no records left the sum is null, which the helper gives back as -1; hence the -1 in
        // the last case.
        EXPECT_EQ(Stored("SELECT SUM(商品号) FROM 商品"), c.keysLeft);
        EXPECT_EQ(view->GetBrowseForm()->GetRowCount(), c.recordsLeft + 1) << "the form shows what is left";
        view->CloseBrowseForm();
    }
}

// On the new-record row only 全部 can be chosen; Cancel deletes nothing.
TEST_F(BrowseShellTest, TheDeletionDialogOffersOnlyAllOnTheNewRecordRow)
{
    ASSERT_EQ(Open("商品"), 1);
    Command(Cmd::kAddRecord);
    // This command opens the dialog and needs just some record in the table, unlike the plain
    // delete command, which is disabled on the new-record row because there is no current record.
    ASSERT_TRUE(Enabled(Cmd::kDeleteRecords)) << "there are records to delete";
    ModalAnswers answers([](QDialog* dialog) {
        EXPECT_TRUE(Scope(dialog, CDlgDelRec::IDC_ALL)->isChecked());
        for (int id : {CDlgDelRec::IDC_CURRENT, CDlgDelRec::IDC_TO_END, CDlgDelRec::IDC_COUNTED})
            EXPECT_FALSE(Scope(dialog, id)->isEnabled()) << id;
        ChildById<QAbstractButton>(dialog, IDCANCEL)->click();
    });
    Command(Cmd::kDeleteRecords);
    EXPECT_EQ(answers.seen, 1);
    EXPECT_TRUE(recorder.boxes.empty()) << "no question after Cancel";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品"), 3);

    // An empty table offers nothing to delete.
    ASSERT_EQ(Open("订单明细"), 1);
    EXPECT_FALSE(Enabled(Cmd::kDeleteRecords));
}

namespace {

// Ticks the field at a zero-based row of one of the dialog's lists. A wrong row number would reach
// a null item, so the numbers have to follow the order of the fields in each list.
void Check(QDialog* dialog, int list, int row)
{
    ChildById<QListWidget>(dialog, list)->item(row)->setCheckState(Qt::Checked);
}

// The rows a record list shows, a line per record, cells joined by "|".
std::string Shown(CRecordsetView* list)
{
    // Each record ends with a semicolon, the last one too, and an empty cell leaves two bars side
    // by side: \"笔记本||200;\" has nothing in its middle column. No records give an empty string.
    std::string rows;
    for (long r = 0; r < list->GetRecordCount(); ++r) {
        for (int c = 0; c < list->GetColumnCount(); ++c)
            rows += (c ? "|" : "") + U(list->GetCellText(r, c));
        rows += ";";
    }
    return rows;
}

} // namespace

// 创建交叉统计... in the running program: the dialog's statement opens in the
// record list, which shows its rows, and the history walks back and forth
// between it and a form.
TEST_F(BrowseShellTest, CrossStatisticsShowTheirRowsInTheRecordListAndJoinTheHistory)
{
    ASSERT_EQ(Open("商品"), 1);
    ASSERT_TRUE(Enabled(Cmd::kCreateCrossStat));
    ModalAnswers answers([](QDialog* dialog) {
        // Rows 商品号, 名称, 库存; statistics 商品号, 单价, 库存.
        Check(dialog, CDlgCreateCrossTab::IDC_ROW_FIELDS, 1);
        Check(dialog, CDlgCreateCrossTab::IDC_COLUMN_FIELDS, 0);
        Check(dialog, CDlgCreateCrossTab::IDC_STAT_FIELDS, 2);
        ChildById<QLineEdit>(dialog, CDlgCreateCrossTab::IDC_CONDITION)->setText(QString::fromUtf8("库存 > 60"));
        // The checks are taken up when the dialog's loop is idle.
        QTimer::singleShot(50, dialog, [dialog] {
            // Looks at the button only after the dialog has had time to take up the checks. If it
            // is still disabled the dialog is rejected, so the modal loop ends and the test
            // reports a failure where it would otherwise hang.
            QAbstractButton* ok = DialogButton(dialog, IDOK);
            EXPECT_TRUE(ok->isEnabled());
            if (ok->isEnabled())
                ok->click();
            else
                dialog->reject();
        });
    });
    Command(Cmd::kCreateCrossStat);
    EXPECT_EQ(answers.seen, 1);
    ASSERT_EQ(frame->GetViewKind(), 16);
    CRecordsetView* list = frame->GetRecordList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(U(list->GetStatement()), "TRANSFORM Sum(库存) SELECT 名称 FROM 商品 WHERE 库存 > 60 GROUP BY 名称 PIVOT 商品号");
    // Stocks over 60 leave goods 1 and 2, and each key becomes a column beside the names: 1 + 2 =
    // 3. Each name has stock under its own key alone, so one cell in each row stays empty.
    ASSERT_EQ(list->GetColumnCount(), 3) << "名称 and the goods 1 and 2";
    EXPECT_EQ(U(list->GetColumnTitle(0)), "名称");
    EXPECT_EQ(U(list->GetColumnTitle(2)), "2");
    EXPECT_EQ(Shown(list), "笔记本||200;钢笔|100|;");
    list->GetWidget()->grab(); // paints the rows in sight
    EXPECT_TRUE(recorder.boxes.empty());

    CZarnDoc* doc = view->GetDocument();
    // The form and the statistics are one entry each, the newer at index 1. Back and forward move
    // over these entries and reopen them without adding new ones, so the count is the same at the
    // end.
    ASSERT_EQ(doc->GetQueryHistoryCount(), 2);
    EXPECT_EQ(doc->GetQueryHistoryEntry(1)->m_nKind, CViewRequest::KIND_RECORD_LIST);
    EXPECT_EQ(doc->GetQueryHistoryEntry(1)->m_strSql, list->GetStatement());
    Command(Cmd::kHistoryBack);
    EXPECT_EQ(frame->GetViewKind(), 32);
    ASSERT_NE(view->GetDataView(), nullptr);
    EXPECT_EQ(U(view->GetDataView()->GetSourceName()), "商品");
    Command(Cmd::kHistoryForward);
    ASSERT_EQ(frame->GetViewKind(), 16);
    EXPECT_EQ(Shown(frame->GetRecordList()), "笔记本||200;钢笔|100|;");
    EXPECT_EQ(doc->GetQueryHistoryCount(), 2) << "walking adds nothing";
}

// The record-list answers of the query dialogs and the navigator open in the
// record list with their rows; a table without a statement reads its fields.
TEST_F(BrowseShellTest, RecordListAnswersShowTheirRows)
{
    ModalAnswers answers([](QDialog* dialog) {
        auto* tree = ChildById<QTreeWidget>(dialog, CDlgGeneralQuery::IDC_TREE);
        const auto found = tree->findItems(QString::fromUtf8("商品"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tree->setCurrentItem(found[0]);
        ChildById<QPlainTextEdit>(dialog, CDlgQuery::IDC_CONDITION)->setPlainText(QString::fromUtf8("[库存] < 150"));
        // The choice of the record list has to be made before OK, as it decides where the same
        // condition is shown: here in the list, in the earlier query test in a form.
        ChildById<QAbstractButton>(dialog, CDlgQuery::IDC_RECORD_LIST)->click();
        DialogButton(dialog, IDOK)->click();
    });
    Command(Cmd::kQuery);
    ASSERT_EQ(frame->GetViewKind(), 16);
    EXPECT_EQ(Shown(frame->GetRecordList()), "1|钢笔|12.5|100;3|墨水|8.8|50;");
    EXPECT_EQ(view->GetDocument()->GetQueryHistoryCount(), 1);

    CNavigatorHost host;
    NavigatorRequest grid;
    grid.view = NavigatorRequest::kRecordGrid;
    grid.sourceName = G("订单");
    EXPECT_EQ(host.OpenRequest(view->GetDocument(), grid), 1);
    CRecordsetView* list = frame->GetRecordList();
    // The request names a table and no statement, so the statement is built from the table's
    // fields, each name in brackets.
    EXPECT_EQ(U(list->GetStatement()), "SELECT [订单号],[客户],[日期] FROM [订单]");
    EXPECT_EQ(list->GetRecordCount(), 2);
    EXPECT_EQ(U(list->GetCellText(1, 1)), "南湖文具");
    EXPECT_EQ(view->GetDocument()->GetQueryHistoryCount(), 2);
}

namespace {

std::string RespondText(CMainFrame* frame)
{
    // Reads the text as it was last set and does not refresh it, so the state of the respond
    // command has to be asked for first.
    const int respond = frame->BrowseToolBar().CommandToIndex(Cmd::kRespond);
    return U(frame->BrowseToolBar().GetButtonText(respond));
}

} // namespace

// 打开(栅格) on 商品: a record typed into the blank row is in the file once
// Down leaves it. A change of 库存, which the order lines' triggers keep, is
// refused in 375; 否 leaves the typed 90 in the cell and 100 in the file.
TEST_F(BrowseShellTest, TheRecordListAddsATypedRecordAndKeepsARefusedChange)
{
    CNavigatorHost host;
    NavigatorRequest grid;
    grid.view = NavigatorRequest::kRecordGrid;
    grid.sourceName = G("商品");
    ASSERT_EQ(host.OpenRequest(view->GetDocument(), grid), 1);
    CRecordsetView* list = frame->GetRecordList();
    ASSERT_EQ(list->GetRowCount(), 4) << "three goods and the blank row";
    list->SetFocus();
    // Three steps down from the first record, row 0, reach row 3, the blank row after the three
    // goods.
    for (int i = 0; i < 3; ++i)
        SendKey(list, Qt::Key_Down);
    ASSERT_TRUE(list->IsOnNewRow());
    EXPECT_FALSE(Enabled(Cmd::kRespond)) << "nothing typed yet";
    EXPECT_EQ(RespondText(frame), "提交");
    TypeRow(list, {"4", "橡皮", "1.5"});
    EXPECT_TRUE(Enabled(Cmd::kRespond)) << "typed and not yet committed";
    SendKey(list, Qt::Key_Down);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(StoredText("SELECT 名称 FROM 商品 WHERE 商品号 = 4"), "橡皮");
    EXPECT_EQ(Stored("SELECT 单价 * 10 FROM 商品 WHERE 商品号 = 4"), 15);
    EXPECT_EQ(list->GetRecordCount(), 4);
    EXPECT_TRUE(list->IsOnNewRow()) << "on the next blank row";

    {
        std::string refusal;
        // Presses Cancel, which is the 否 of this dialog: the typed value stays in its cell for the
        // person to correct. The block ends this answering object before the one for closing the
        // program is made.
        ModalAnswers answers([&](QDialog* dialog) {
            auto* message = ChildById<QPlainTextEdit>(dialog, CDlgCancelRowChanges::IDC_MESSAGE);
            refusal = message ? message->toPlainText().toStdString() : "?";
            ChildById<QAbstractButton>(dialog, IDCANCEL)->click();
        });
        // The list stands on the blank row after four records, row 4, so four steps up lead to row
        // 0. End then goes to the last column, which the next checks confirm to be 库存.
        for (int i = 0; i < 4; ++i)
            SendKey(list, Qt::Key_Up);
        SendKey(list, Qt::Key_End);
        ASSERT_EQ(list->GetCurrentRow(), 0);
        ASSERT_EQ(U(list->GetColumnTitle(list->GetCurrentColumn())), "库存");
        // Typing in the list replaces the cell's text: the 100 becomes 90, where the form would
        // have put the digits in front.
        TypeText(list, "90");
        // Called to refresh the button. The text now has its blanks, because the row being changed
        // is an existing record.
        Enabled(Cmd::kRespond);
        EXPECT_EQ(RespondText(frame), " 提交 ");
        SendKey(list, Qt::Key_Down);
        EXPECT_EQ(answers.seen, 1);
        EXPECT_NE(refusal.find("库存"), std::string::npos) << refusal;
        EXPECT_EQ(list->GetCurrentRow(), 0) << "a refused row keeps the cell";
        EXPECT_EQ(U(list->GetCellText(0, list->GetCurrentColumn())), "90");
        EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100);
    }

    // Closing the program asks about the refused row again: 否 keeps the
    // program open on it, 是 drops it and closes.
    int asked = 0;
    ModalAnswers closing([&](QDialog* dialog) {
        ChildById<QAbstractButton>(dialog, ++asked == 1 ? IDCANCEL : IDOK)->click();
    });
    frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(U(list->GetCellText(0, list->GetCurrentColumn())), "90");
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100);
}

// On the empty 订单明细 the list shows one blank row and no message; a line
// committed with the respond button goes through the add trigger, which
// takes its quantity off the goods' stock. A typed SELECT over two tables has
// no editors and its respond button only browses.
TEST_F(BrowseShellTest, TheRecordListCommitsANewLineThroughItsTrigger)
{
    CNavigatorHost host;
    NavigatorRequest grid;
    grid.view = NavigatorRequest::kRecordGrid;
    grid.sourceName = G("订单明细");
    ASSERT_EQ(host.OpenRequest(view->GetDocument(), grid), 1);
    CRecordsetView* list = frame->GetRecordList();
    EXPECT_EQ(list->GetRowCount(), 1);
    EXPECT_TRUE(recorder.boxes.empty());
    list->SetFocus();
    TypeRow(list, {"1", "1001", "1", "5"});
    // The button commits the line without leaving it by a key. The trigger then takes 5 off the
    // 100 in stock, and a fresh blank row follows the new record, so the list has two rows.
    Command(Cmd::kRespond);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 5);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 95);
    EXPECT_EQ(list->GetRowCount(), 2);

    CViewRequest typed;
    typed.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
    // Two tables in the FROM part give rows that belong to no single table, so the list offers no
    // editing. The state check below also refreshes the button, whose text turns to 浏览.
    typed.m_strSql = G("SELECT 订单.订单号, 商品.名称 FROM 订单, 商品");
    ASSERT_TRUE(frame->RunQueryRequest(typed, TRUE));
    EXPECT_FALSE(Enabled(Cmd::kRespond));
    EXPECT_EQ(RespondText(frame), "浏览");
}
