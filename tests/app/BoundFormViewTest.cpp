// A regular form bound to a real SQLite table in a form view offscreen,
// moved by the view's record commands, keys, the wheel and index seeks.
#include "view/ZarnView.h"
#include "analysis/DlgRecFind.h"
#include "analysis/DlgSort.h"
#include "analysis/DlgSortByIndex.h"
#include "calc/MsgBatch.h"
#include "dialogs/DlgButtonEdit.h"
#include "db/ProjectDatabase.h"
#include "forms/RegularForm.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/UiConstants.h"
#include "res/ResourceIds.h"
#include "tests/app/ShownDocument.h"
#include "tests/ModalAnswers.h"
#include "tests/calc/MessageRecorder.h"
#include "units/FieldType.h"
#include "units/ZarnButtonCtrl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates a small database, binds its table to a form with room for ten rows, and moves through
// the records by commands, keys, the wheel, the scroll bar and dialogs. Open() comes before any
// use of the form, since it builds the table, binds the columns and opens the record set.
// Offered() and RunCommand() send a command id down the view's own route, and an id counts as
// offered only if a handler enabled it. The checks compare the window's top record, the current
// row within the window and the record the set stands on, which must stay in step.
bool Offered(CZarnView* view, UINT id)
{
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnableChanged && ui.m_bEnabled;
}

void RunCommand(CZarnView* view, UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

// The form draws on a DC of the view for calls made outside a handler.
struct ViewDC {
    // Needed around direct calls into the form that may draw, and held for just as long as those
    // calls last.
    ViewDC(CZarnView* v, CTableForm* f) : view(v), form(f), dc(v->GetDC()) { form->SetDC(dc); }
    ~ViewDC()
    {
        // The form lets go of the DC before the view releases it, so it never holds a released
        // one.
        form->SetDC(nullptr);
        view->ReleaseDC(dc);
    }
    CZarnView* view;
    CTableForm* form;
    CDC* dc;
};

// A table 表 (号 long with an index, 名 text, 值 long) of `records` rows,
// shown by a form of ten rows in a view.
class BoundFormView : public ::testing::Test {
protected:
    // Builds the table with the given number of rows and opens it in the form. The open type
    // decides what is possible later: dbOpenTable allows index order and seeks, the default
    // dynaset typed sort and find.
    void Open(int records, int openType = dbOpenDynaset)
    {
        const CString path = CString::FromQString(m_dir.filePath("project.mdb"));
        {
            // The block closes this connection and destroys its objects before the project opens
            // the same file.
            CDaoDatabase db;
            db.Create(path);
            CDaoTableDef table(&db);
            table.Create(G("表"));
            table.CreateField(G("号"), dbLong, 4);
            table.CreateField(G("名"), dbText, 20);
            table.CreateField(G("值"), dbLong, 4);
            table.Append();
            CDaoIndexInfo index;
            index.m_strName = G("号序");
            index.SetFields({{G("号"), FALSE}});
            table.CreateIndex(index);
            for (int i = 1; i <= records; ++i) {
                CString sql;
                // Row i holds 号 = i * 10, 名 = 'r' and i, 值 = i, so the third is (30, 'r3', 3). The
                // gaps between the keys leave values such as 35 that no record has.
                sql.Format("INSERT INTO [%s] VALUES (%d, 'r%d', %d)", G("表").GetString(), i * 10, i, i);
                db.Execute(sql, dbFailOnError);
            }
            db.Close();
        }
        auto* database = new CProjectDatabase(&v.doc);
        database->OpenWithPassword(path, CString(), CString(), FALSE, FALSE);
        // SetDatabase() returns the database it replaces, which is freed here; deleting null does
        // nothing.
        delete v.doc.SetDatabase(database);

        CRegularForm* form = v.form;
        ViewDC dc(v.view, v.form);
        form->SetProjectDatabase(database);
        form->SetOpenType(openType);
        form->ResetRecordState(1);
        form->ClearFieldBindings();
        const int kinds[] = {kFieldLong, kFieldText, kFieldLong};
        const char* names[] = {"表.号", "表.名", "表.值"};
        for (int c = 0; c < 3; ++c) {
            // Binding and format are added together for each column, so index c means the same
            // column in both. Only the text column gets a length, 20; the long ones pass -1.
            form->AddFieldBinding(G(names[c]), kinds[c], kinds[c] == kFieldText ? 20 : -1, c, 0, CString());
            form->AddColumnFormat(CString(), 0, kinds[c]);
        }
        form->NoteFieldSlots();
        form->InitColumnStates();
        form->CreateColumnUnits(nullptr);
        CStringArray tables;
        const CString sql = form->BuildFromWhere(CString(), tables);
        int failed = 0;
        ASSERT_NE(form->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0), nullptr);
        // What idle time does in the program: the count finishes.
        while (form->CountRecordsStep()) {
        }
        v.Repaint();
    }

    // The row is counted within the window and not in the record set: with the top record at 16,
    // record 25 is row 9.
    int CurrentRow()
    {
        int row = 0, column = 0;
        v.form->GetCurrentCell(&row, &column);
        return row;
    }
    // Takes a row of the window too, so row 0 is whatever record is scrolled to the top.
    std::string Cell(int row, int column)
    {
        CString text;
        v.form->GetCellTextAtRow(row, column, &text);
        return U(text);
    }
    // The value of 号 the record set stands on.
    long RecordKey() { return v.form->GetRecordset()->GetFieldValue(0).lVal; }

    MessageRecorder m_recorder;
    QTemporaryDir m_dir;
    // Declared last and so destroyed first: the document is gone before the temporary directory
    // with its database file is removed.
    ShownDocumentOf<CRegularForm> v{nullptr, 10};
};

} // namespace

TEST_F(BoundFormView, AnEmptySetShowsOnlyTheAppendRow)
{
    Open(0);
    EXPECT_TRUE(v.form->IsRecordSetEmpty());
    EXPECT_EQ(v.form->GetRowCount(), 1);
    ASSERT_EQ(v.form->GetRows()->GetCount(), 1);
    // The single entry is the append row itself. Once there are records, the append row has no
    // entry of its own and is counted as a further row of the last one.
    EXPECT_EQ(static_cast<CUnitArray*>(v.form->GetRows()->GetHead())->GetFurtherRows(), 0);
    EXPECT_TRUE(v.form->IsOnAppendRow());
    EXPECT_EQ(CurrentRow(), 0);
    for (UINT id : {Cmd::kFirstRecord, Cmd::kPrevRecord, Cmd::kNextRecord, Cmd::kLastRecord})
        EXPECT_FALSE(Offered(v.view, id)) << id;
    EXPECT_TRUE(Offered(v.view, Cmd::kAddRecord)) << "offered on the new-record row, where it does nothing";
    // With no record to go to, both moves report 0.
    EXPECT_EQ(v.form->MoveFirstRecord(0, 1, 1), 0);
    EXPECT_EQ(v.form->MoveLastRecord(0, 1), 0);
}

TEST_F(BoundFormView, ThreeRecordsInRoomForTenPutTheAppendRowAtRowThree)
{
    Open(3);
    EXPECT_EQ(v.form->GetVisibleRows(), 10);
    // Three records and the append row make four rows, though ten would fit.
    EXPECT_EQ(v.form->GetRowCount(), 4);
    EXPECT_EQ(Cell(0, 1), "r1");
    EXPECT_EQ(Cell(2, 1), "r3");
    ASSERT_EQ(v.form->GetRows()->GetCount(), 3);
    EXPECT_EQ(static_cast<CUnitArray*>(v.form->GetRows()->GetTail())->GetFurtherRows(), 1);
    EXPECT_FALSE(Offered(v.view, Cmd::kFirstRecord));
    EXPECT_TRUE(Offered(v.view, Cmd::kNextRecord));

    RunCommand(v.view, Cmd::kNextRecord);
    EXPECT_EQ(CurrentRow(), 1);
    EXPECT_EQ(RecordKey(), 20) << "the record set follows the row";
    v.Key(Qt::Key_Down);
    EXPECT_EQ(CurrentRow(), 2);
    EXPECT_EQ(RecordKey(), 30);

    RunCommand(v.view, Cmd::kLastRecord);
    // The last record command goes to the append row at index 3, past the last real record at
    // index 2.
    EXPECT_EQ(CurrentRow(), 3);
    EXPECT_TRUE(v.form->IsOnAppendRow());
    EXPECT_EQ(RecordKey(), 30) << "on the append row the set stands on the last record";
    EXPECT_FALSE(Offered(v.view, Cmd::kLastRecord));
    EXPECT_FALSE(Offered(v.view, Cmd::kNextRecord));

    RunCommand(v.view, Cmd::kFirstRecord);
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_EQ(RecordKey(), 10);
}

TEST_F(BoundFormView, TheWindowScrollsOverManyRecordsAndKeepsTheSetOnTheCurrentRow)
{
    Open(25);
    EXPECT_EQ(v.form->GetRowCount(), 26);
    RunCommand(v.view, Cmd::kLastRecord);
    // 25 records and the append row make 26 rows. With ten visible the top can be at most 26 - 10
    // = 16, and the append row, index 25, is then row 25 - 16 = 9.
    EXPECT_EQ(v.form->GetTopRecord(), 16);
    EXPECT_EQ(CurrentRow(), 9);
    EXPECT_EQ(Cell(0, 1), "r17");
    EXPECT_EQ(Cell(8, 1), "r25");
    EXPECT_EQ(v.form->ScrollRecords(1, 0, 0), 0) << "the window already shows the last rows";

    // A page up from the last row lands one row above the window: the
    // window moves back by one and its first row becomes current.
    v.Key(Qt::Key_PageUp);
    // Ten rows up from index 25 is index 15, one above the old top of 16. Index 15 is the 16th
    // record, so its key is 160.
    EXPECT_EQ(v.form->GetTopRecord(), 15);
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_EQ(v.form->GetCurrentRecord(), 15);
    EXPECT_EQ(RecordKey(), 160);
    EXPECT_EQ(Cell(0, 1), "r16");

    // One wheel notch towards the user walks one record down the window;
    // half a notch waits for the other half.
    v.Wheel(-120);
    EXPECT_EQ(v.form->GetTopRecord(), 16);
    EXPECT_EQ(Cell(0, 1), "r17");
    // The key follows from the record index n as n * 10 + 10, so index 16 gives 170. The check
    // holds whichever row of the window is current.
    EXPECT_EQ(RecordKey(), v.form->GetCurrentRecord() * 10 + 10);
    // A full notch is 120. The first 60 is only remembered; the second completes the notch and
    // moves the window back by one record.
    v.Wheel(60);
    EXPECT_EQ(v.form->GetTopRecord(), 16);
    v.Wheel(60);
    EXPECT_EQ(v.form->GetTopRecord(), 15);
    EXPECT_EQ(Cell(0, 1), "r16");
    EXPECT_EQ(RecordKey(), v.form->GetCurrentRecord() * 10 + 10);
}

TEST_F(BoundFormView, ATipNamesTheRecordTheThumbIsDraggedTo)
{
    Open(12);
    // The argument counts from 0, so 4 is the fifth record. The tip gives its number, the total
    // and, on the second line, its first column, 50.
    EXPECT_EQ(U(v.form->GetRecordTipText(4)), "记录: 5 [共12条]\n50");
    // Index 12 is the append row, which has no record to name.
    EXPECT_EQ(U(v.form->GetRecordTipText(12)), "");

    // Dragging the thumb moves the set for the tip; letting go puts it
    // back and scrolls there (as far as the last rows allow).
    CScrollBar* bar = v.view->GetRecordScrollBar(0);
    // OnRecordScroll() is called directly here and not through a message to the view, so the form
    // has to be given a DC.
    ViewDC dc(v.view, v.form);
    v.form->OnRecordScroll(SB_THUMBTRACK, 2, bar, 0);
    EXPECT_EQ(RecordKey(), 30);
    v.form->OnRecordScroll(SB_ENDSCROLL, 0, bar, 0);
    // 13 rows with ten visible allow a top of up to 3, so the dragged position 2 is reached
    // exactly.
    EXPECT_EQ(v.form->GetTopRecord(), 2);
    EXPECT_EQ(v.form->GetCurrentRecord(), 2);
    EXPECT_EQ(RecordKey(), 30);
}

TEST_F(BoundFormView, InIndexOrderFirstRecordStaysEnabledAndAMissingKeyRefreshes)
{
    // Index order and seeks need a table-type record set; a dynaset has no current index.
    Open(5, dbOpenTable);
    ASSERT_TRUE(v.form->IsTableType());
    {
        ViewDC dc(v.view, v.form);
        EXPECT_EQ(v.form->SetIndexOrder(G("号序")), 1);
    }
    EXPECT_TRUE(v.form->IsIndexOrderMode());
    // The form stands on its first record, where a set in plain order would have this command
    // disabled.
    EXPECT_TRUE(Offered(v.view, Cmd::kFirstRecord));

    CStringArray keys;
    keys.Add("30");
    {
        ViewDC dc(v.view, v.form);
        // Collects the texts reported while it lives, so the one for the missing key can be
        // compared below.
        CMsgBatch batch;
        EXPECT_EQ(v.form->SeekInIndex(G("号序"), keys, {kFieldLong}, CStringArray(), "="), 1);
        EXPECT_EQ(Cell(0, 1), "r3") << "the found record heads the rows";
        EXPECT_TRUE(Offered(v.view, Cmd::kFirstRecord));
        EXPECT_TRUE(Offered(v.view, Cmd::kNextRecord));

        // 35 falls between the keys 30 and 40. The failed seek returns 0, ends index order and
        // reports one text.
        keys[0] = "35";
        EXPECT_EQ(v.form->SeekInIndex(G("号序"), keys, {kFieldLong}, CStringArray(), "= "), 0);
        EXPECT_FALSE(v.form->IsIndexOrderMode());
        ASSERT_EQ(batch.GetTexts().GetSize(), 1);
        EXPECT_EQ(batch.GetTexts()[0], LoadStringById(637));
    }
    EXPECT_EQ(Cell(0, 1), "r1") << "the refreshed set shows its first record";
}

TEST_F(BoundFormView, TabAtTheLastColumnMovesToTheNextRecordButNotPastTheAppendRow)
{
    Open(2);
    v.Key(Qt::Key_Tab);
    v.Key(Qt::Key_Tab);
    // The first two tabs go from column 0 to column 2; the third wraps to column 0 of the next
    // record.
    v.Key(Qt::Key_Tab);
    int row = 0, column = 0;
    v.form->GetCurrentCell(&row, &column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(RecordKey(), 20);
    RunCommand(v.view, Cmd::kLastRecord);
    // At most two tabs are needed to reach the last column, so at least one is pressed there and
    // must leave the cell unchanged.
    for (int i = 0; i < 3; ++i)
        v.Key(Qt::Key_Tab);
    v.form->GetCurrentCell(&row, &column);
    EXPECT_EQ(row, 2) << "an unchanged append row is the end";
    EXPECT_EQ(column, 2);
    // A formula reads the current record's cell as a value of its field.
    RunCommand(v.view, Cmd::kFirstRecord);
    // Besides the text, the call hands out the value in the field's own type: VT_I4 for the long
    // column 值.
    COleVariant value;
    EXPECT_EQ(U(v.form->GetCellText(2, &value)), "1");
    EXPECT_EQ(value.vt, VT_I4);
}

namespace {

constexpr UINT kCmdSortByIndex = 33013;
constexpr UINT kCmdImportData = 33130;

QAbstractButton* DialogButton(QDialog* dialog, int id) { return ChildById<QAbstractButton>(dialog, id); }

} // namespace

// Which dialog commands a form offers follows its record set: typed sort and
// find on a dynaset with records, index sort on a table-type one, import
// into an empty set that has an import source.
TEST_F(BoundFormView, TheDialogCommandsAreOfferedByTheRecordSetsKindAndContent)
{
    Open(4);
    EXPECT_TRUE(Offered(v.view, Cmd::kSort));
    EXPECT_TRUE(Offered(v.view, Cmd::kFind));
    EXPECT_FALSE(Offered(v.view, kCmdSortByIndex)) << "a dynaset has no index to sort by";
    EXPECT_FALSE(Offered(v.view, kCmdImportData)) << "no import source";
    // The import needs both a source and an empty set. With the source now given, the four records
    // alone keep the command disabled.
    v.form->SetImportSql(G("<SQL>SELECT * FROM [表]</SQL>"), nullptr);
    EXPECT_FALSE(Offered(v.view, kCmdImportData)) << "the set is not empty";
}

TEST_F(BoundFormView, TheSortDialogsOrderTheRecordsReadBack)
{
    Open(5);
    // The answer has to be in place before the command runs, since the dialog is modal and the
    // command returns only once it is closed.
    ModalAnswers answers([](QDialog* dialog) {
        ChildById<QPlainTextEdit>(dialog, CDlgSort::IDC_ORDER)->setPlainText(QString::fromUtf8("[值] DESC"));
        DialogButton(dialog, IDOK)->click();
    });
    RunCommand(v.view, Cmd::kSort);
    EXPECT_EQ(answers.seen, 1);
    EXPECT_EQ(Cell(0, 1), "r5");
    EXPECT_EQ(Cell(4, 1), "r1");
}

TEST_F(BoundFormView, TheIndexSortDialogPutsTheFormInIndexOrder)
{
    Open(5, dbOpenTable);
    EXPECT_TRUE(Offered(v.view, kCmdSortByIndex));
    EXPECT_FALSE(Offered(v.view, Cmd::kSort)) << "a table-type set takes no typed sort";
    ModalAnswers answers([](QDialog* dialog) {
        auto* list = ChildById<QComboBox>(dialog, CDlgSortByIndex::IDC_INDEXES);
        list->setCurrentIndex(list->findText(QString::fromUtf8("号序")));
        DialogButton(dialog, IDOK)->click();
    });
    RunCommand(v.view, kCmdSortByIndex);
    EXPECT_EQ(answers.seen, 1);
    EXPECT_TRUE(v.form->IsIndexOrderMode());
}

// The find dialog over the record set's fields: a condition typed into it
// moves to the record, in the direction chosen; Cancel leaves the record.
TEST_F(BoundFormView, TheFindDialogMovesToTheFoundRecord)
{
    Open(8);
    // The cases build on each other: every search starts from the record the last one found. 值 < 4
    // backwards finds 30 because the set stands on 60; from the first record there would be
    // nothing before it.
    const struct {
        const char* condition;
        int direction;
        long key;
    } cases[] = {
        {"[名] = 'r6'", CDlgRecFind::kNext, 60},
        {"[值] < 4", CDlgRecFind::kPrevious, 30},
        {"[值] > 2", CDlgRecFind::kLast, 80},
        {"[值] > 2", CDlgRecFind::kFirst, 30},
    };
    for (const auto& c : cases) {
        ModalAnswers answers([&](QDialog* dialog) {
            ChildById<QPlainTextEdit>(dialog, CDlgRecFind::IDC_CONDITION)->setPlainText(QString::fromUtf8(c.condition));
            // The direction is added to the id of the first button, so the button ids must run in
            // the order of the direction constants.
            DialogButton(dialog, CDlgRecFind::IDC_NEXT + c.direction)->click();
            DialogButton(dialog, IDOK)->click();
        });
        RunCommand(v.view, Cmd::kFind);
        EXPECT_EQ(answers.seen, 1) << c.condition;
        EXPECT_EQ(RecordKey(), c.key) << c.condition;
        // The form's current row has to show the found record too, not just the record set.
        EXPECT_EQ(Cell(CurrentRow(), 0), std::to_string(c.key)) << c.condition;
    }
    ModalAnswers cancel([](QDialog* dialog) { DialogButton(dialog, IDCANCEL)->click(); });
    RunCommand(v.view, Cmd::kFind);
    // 30 is where the last case above left the set, so Cancel moved nothing.
    EXPECT_EQ(RecordKey(), 30);
}

TEST_F(BoundFormView, ImportFillsTheEmptySetFromItsSource)
{
    Open(0);
    EXPECT_FALSE(Offered(v.view, Cmd::kSort));
    EXPECT_FALSE(Offered(v.view, Cmd::kFind));
    CDaoDatabase& db = v.doc.GetDatabase()->GetDaoDatabase();
    CDaoTableDef source(&db);
    // The source lies in the same database as the bound table and has the same three columns, so
    // the statement can select them one for one.
    source.Create(G("源"));
    source.CreateField(G("号"), dbLong, 4);
    source.CreateField(G("名"), dbText, 20);
    source.CreateField(G("值"), dbLong, 4);
    source.Append();
    db.Execute(G("INSERT INTO [源] VALUES (7, 's7', 70)"), dbFailOnError);
    db.Execute(G("INSERT INTO [源] VALUES (8, 's8', 80)"), dbFailOnError);
    v.form->SetImportSql(G("<SQL>SELECT [号], [名], [值] FROM [源]</SQL>"), nullptr);
    ASSERT_TRUE(Offered(v.view, kCmdImportData));
    RunCommand(v.view, kCmdImportData);
    EXPECT_TRUE(m_recorder.boxes.empty());
    EXPECT_EQ(Cell(0, 1), "s7");
    EXPECT_EQ(Cell(1, 1), "s8");
    EXPECT_FALSE(Offered(v.view, kCmdImportData)) << "the set is no longer empty";
}

// The column's button is set through its dialog, shown again with what was
// set, and taken away by an empty fetch statement.
TEST_F(BoundFormView, TheButtonDialogSetsAndRemovesTheCurrentColumnsButton)
{
    constexpr UINT kCmdColumnButton = 33173;
    Open(3);
    ASSERT_TRUE(Offered(v.view, kCmdColumnButton));
    {
        // The block ends this answer before the second one is made, so the two dialogs are handled
        // by different code.
        ModalAnswers set([](QDialog* dialog) {
            ChildById<QLineEdit>(dialog, CDlgButtonEdit::IDC_FETCH_SQL)->setText(QString::fromUtf8("SELECT * FROM [表]"));
            DialogButton(dialog, IDOK)->click();
        });
        RunCommand(v.view, kCmdColumnButton);
        ASSERT_EQ(set.seen, 1);
    }
    const CZarnButtonCtrl* button = v.form->GetCurrentColumnButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(U(button->m_strFetchSql), "SELECT * FROM [表]");

    std::string shown;
    ModalAnswers clear([&](QDialog* dialog) {
        auto* fetch = ChildById<QLineEdit>(dialog, CDlgButtonEdit::IDC_FETCH_SQL);
        // The text is copied out while the dialog is open, because its controls can't be read
        // after the command returns.
        shown = fetch->text().toStdString();
        fetch->clear();
        DialogButton(dialog, IDOK)->click();
    });
    RunCommand(v.view, kCmdColumnButton);
    EXPECT_EQ(shown, "SELECT * FROM [表]");
    EXPECT_EQ(v.form->GetCurrentColumnButton(), nullptr);
}
