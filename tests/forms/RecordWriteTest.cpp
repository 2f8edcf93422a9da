// A regular form writing the receipts of a stock database: saving, adding
// and deleting through the triggers that keep the count of the goods, the
// rights on its cells, bulk deletions (one by one and through dialog 311),
// the import, and failures that leave every table as it was while the row
// keeps what was typed.
#include "forms/RegularForm.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/ModalAnswers.h"
#include "tests/doc/StockTriggerFixture.h"
#include "tests/forms/ReceiptForm.h"
#include "tests/forms/RegularFormSupport.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace stock_fixture;

namespace {

// Every test works on two documents: the fixture's doc holds the stock database and its triggers,
// and d holds the forms opened on it. A test writes through a form, then reads the tables back
// through the fixture and the cells through Cell.
class RecordWriteTest : public StockTest {
protected:
    // The cast is unchecked, so the fixture's document has to be holding a CProjectDatabase.
    CProjectDatabase* Database() { return static_cast<CProjectDatabase*>(doc.GetDatabase()); }

    // A form of the receipts' 单号, 商品号, 数量 and 名称.
    CRegularForm* OpenForm(int rows = 5, short right = 0) { return OpenReceiptForm(d, Database(), rows, right); }

    // Types into a cell of the current row as a person would.
    static void Type(CRegularForm* form, int column, const char* text)
    {
        // An ASSERT in a helper leaves only the helper; the calling test goes on after a failure
        // here.
        ASSERT_TRUE(form->SetCurrentRowCellText(nullptr, column, G(text)));
        // The flag is raised by hand because the text is set by a call and not by the keyboard.
        form->BlockAt(form->GetCurrentPosition().block)->GetCell(column)->SetModified(1);
    }
    static std::string Cell(CRegularForm* form, int row, int column)
    {
        CString text;
        form->GetCellTextAtRow(row, column, &text);
        return U(text);
    }

    // The rows of the receipts, "单号,商品号,数量" each.
    void AddReceipts(int count)
    {
        // Numbers run from 101, clear of the fixture's receipt 100. Each row takes one piece of
        // goods 2, so every deletion moves that count by exactly one.
        for (int i = 0; i < count; ++i)
            Db().Execute(G(("INSERT INTO 入库 VALUES (" + std::to_string(101 + i) + ", 2, 1, Null, 'r')").c_str()));
    }

    TestDocument d;
};

// The three triggers together keep 库存 equal to what the receipts say: an added receipt adds its
// quantity, a changed one adds the difference, a deleted one takes its quantity away.
const FirstKind kAdd{"入库加", "添加", "数值类型字段", "数量", "数量", "加添加值"};
const FirstKind kChange{"入库改", "更改", "数值类型字段", "数量", "数量", "加变化量"};
const FirstKind kDelete{"入库删", "删除", "数值类型字段", "数量", "数量", "减删除值"};

} // namespace

TEST_F(RecordWriteTest, SavingAddingAndDeletingKeepTheCountOfTheGoods)
{
    for (const FirstKind& t : {kAdd, kChange, kDelete})
        AddFirstKind(doc, t);
    CRegularForm* form = OpenForm();
    // One receipt plus the append row makes two; the row counts in these tests include that extra
    // row.
    ASSERT_EQ(form->GetRowCount(), 2);
    Type(form, 2, "8");
    EXPECT_EQ(form->SaveRecord(), 1) << Texts();
    // The quantity goes from 3 to 8, so the change trigger adds the difference of 5 to the 10 in
    // stock.
    EXPECT_EQ(Count(1), 15);
    EXPECT_FALSE(form->IsDocumentModified());

    EXPECT_EQ(form->GoToAppendRow(), 1);
    ASSERT_TRUE(form->IsOnAppendRow());
    Type(form, 0, "200");
    Type(form, 1, "2");
    Type(form, 2, "4");
    // The apostrophe would end a quoted SQL literal early, so the name must come back whole from
    // the table.
    Type(form, 3, "O'Neil");
    int added = 0;
    EXPECT_EQ(form->AddRecord(&added), 1) << Texts();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(form->GetRowCount(), 3);
    // Goods 2 had 5 and receive 4. Goods 1 stay at the 15 of the earlier save, so the addition ran
    // its own trigger only.
    EXPECT_EQ(Rows("库存"), "1|螺丝|15|~|~;2|螺母|9|01/02/2024 00:00:00|x;");
    EXPECT_EQ(Rows("入库").substr(Rows("入库").find("200|")), "200|2|4|~|O'Neil;");
    EXPECT_EQ(form->GetRecordset()->GetFieldValue(0).lVal, 200) << "the form stands on the new record";

    EXPECT_EQ(form->DeleteRecord(), 1) << Texts();
    // The deletion acts on receipt 200, where AddRecord left the form, and takes its 4 back: 9
    // becomes 5.
    EXPECT_EQ(Rows("库存"), "1|螺丝|15|~|~;2|螺母|5|01/02/2024 00:00:00|x;");
    EXPECT_EQ(form->GetRowCount(), 2);
    EXPECT_EQ(form->GetCurrentRecord(), 0) << "the last record went: the new last is current";
    EXPECT_EQ(Cell(form, 0, 0), "100");
}

TEST_F(RecordWriteTest, AFailedWriteLeavesEveryTableAsItWasAndTheRowKeepsItsEdits)
{
    // The triggers are turned round so that ordinary input drives the stock of goods 1 below zero:
    // the change to 40 gives 10 - 37, the addition 10 - 40, and the deletion 10 - 3 * 100.
    AddFirstKind(doc, {"入库加", "添加", "数值类型字段", "数量", "数量", "减添加值"});
    AddFirstKind(doc, {"入库改", "更改", "数值类型字段", "数量", "数量", "减变化量"});
    AddFirstKind(doc, {"入库删", "删除", "数值类型字段", "数量*100", "数量", "减删除值"});
    CRegularForm* form = OpenForm();
    std::vector<std::string> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        shown.push_back(U(CString(r.text)));
        return IDNO; // keep the row's changes
    });
    // One snapshot serves all four failures, since none of them may leave a trace in any table.
    const std::string before = AllRows();

    Type(form, 2, "40");
    EXPECT_EQ(form->SaveRecord(), 0);
    EXPECT_EQ(AllRows(), before) << "a change";
    EXPECT_EQ(Cell(form, 0, 2), "40") << "the typed edit stays";
    EXPECT_TRUE(form->IsDocumentModified());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("库存不能为负。"), std::string::npos) << shown[0];
    // The refused edit must be dropped before the form moves on, otherwise the append row would be
    // reached with the old row still modified.
    form->UndoRowEdits();
    EXPECT_EQ(Cell(form, 0, 2), "3");
    EXPECT_FALSE(form->IsDocumentModified());

    shown.clear();
    EXPECT_EQ(form->GoToAppendRow(), 1);
    Type(form, 0, "200");
    Type(form, 1, "1");
    Type(form, 2, "40");
    int added = 0;
    EXPECT_EQ(form->AddRecord(&added), 0);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(AllRows(), before) << "an addition";
    // The append row keeps its typed number too, just as the changed row kept its 40.
    EXPECT_EQ(Cell(form, form->GetCurrentPosition().row, 0), "200");
    EXPECT_EQ(shown.size(), 1u);
    form->UndoRowEdits();

    // Back to receipt 100, so that the deletion has a real record to act on and not the append
    // row.
    EXPECT_EQ(form->MoveFirstRecord(1, 1, 1), 1);
    EXPECT_EQ(form->DeleteRecord(), 0) << "a deletion";
    EXPECT_EQ(AllRows(), before);
    EXPECT_EQ(form->GetRowCount(), 2) << "the row stays";
    EXPECT_EQ(Cell(form, 0, 0), "100");
    EXPECT_FALSE(CMsgBatch::IsEmpty()) << "the reason waits for the command's batch";
    CMsgBatch::Clear();

    // An import whose second record breaks the rule imports nothing.
    MakeTable(Db(), "待入", {{"单号", dbLong}, {"商品号", dbLong}, {"数量", dbLong}});
    // Quantity 0 leaves goods 2 at 5, so this record passes by itself. The next one asks for 99
    // and fails, which means the import has to take back a record it had already accepted.
    Db().Execute(G("INSERT INTO 待入 VALUES (300, 2, 0)").GetString());
    Db().Execute(G("INSERT INTO 待入 VALUES (301, 2, 99)").GetString());
    EXPECT_EQ(form->ImportRecords(form->GetRecordset(), G("SELECT * FROM 待入")), 0);
    EXPECT_EQ(AllRows(), before) << "an import";
    // The handler holds a reference to the local list of shown texts, so it must be taken out
    // before the test returns.
    SetMessageBoxHandler(previous);
    CMsgBatch::Clear();
}

TEST_F(RecordWriteTest, CellsAreReadOnlyWhereTheRightForbidsTheEdit)
{
    struct Case {
        short right;
        int existing;
        int appendRow;
    };
    // The rights are no simple mask: 1 forbids both edits and 2 forbids existing rows, yet 3
    // allows existing rows and forbids the append row. Values 4 and 5 act like 1 and 0, and 6 and
    // 7 like 2 and 3.
    const Case cases[] = {{0, 1, 1}, {1, 0, 0}, {2, 0, 1}, {3, 1, 0}, {4, 0, 0}, {5, 1, 1}, {6, 0, 1}, {7, 1, 0}};
    for (const Case& c : cases) {
        CRegularForm* form = OpenForm(5, c.right);
        EXPECT_EQ(form->CanEditActiveUnit('1'), c.existing) << "right " << c.right;
        form->GoToAppendRow();
        // A right may keep the form from reaching the append row at all, and then there is no cell
        // to ask about.
        if (form->IsOnAppendRow())
            EXPECT_EQ(form->CanEditActiveUnit('1'), c.appendRow) << "right " << c.right;
        EXPECT_EQ(form->CanDeleteRecord(), 0) << "the append row is no record";
    }
}

TEST_F(RecordWriteTest, BulkDeletionsGoOneByOneOrThroughTheDeletionDialog)
{
    AddFirstKind(doc, kDelete);
    struct Case {
        int records;
        int from; // the current record; -1: delete all
        int count;
        int deleted;
        int dialogs;
    };
    // 98 and 99 records stand on either side of the point where the dialog takes over. A count of
    // -1 runs to the end: from record 2 of 10 that is 8 deletions, while a count of 3 stops after
    // three.
    const Case cases[] = {{98, -1, 0, 98, 0}, {99, -1, 0, 99, 1}, {10, 2, -1, 8, 0}, {10, 2, 3, 3, 0}};
    for (const Case& c : cases) {
        ResetRows();
        AddFirstKind(doc, kDelete);
        // The fixture's receipt goes first and the stock is set afterwards, so whatever this
        // deletion does to the counts is overwritten by the 1000.
        Db().Execute(G("DELETE FROM 入库").GetString());
        Db().Execute(G("UPDATE 库存 SET 数量 = 1000").GetString());
        AddReceipts(c.records);
        CRegularForm* form = OpenForm(5);
        ModalAnswers answers([](QDialog* dialog) {
            auto* close = ChildById<QPushButton>(dialog, 2);
            // The button stays disabled while the dialog works. Events must be processed inside
            // the loop for that work to go on, and a click on a disabled button would do nothing
            // and leave the dialog open.
            while (close && !close->isEnabled())
                QApplication::processEvents();
            EXPECT_EQ(close->text().toStdString(), "关闭");
            close->click();
        });
        int result = 0;
        if (c.from < 0) {
            result = form->DeleteAllRecords();
        } else {
            form->MoveToCell(c.from, 0, CRegularForm::kFinishOldCell);
            // DeleteRecordsFromCurrent counts from the current record, so the expected number
            // holds only if the move really arrived.
            ASSERT_EQ(form->GetCurrentRecord(), c.from);
            result = form->DeleteRecordsFromCurrent(c.count);
        }
        EXPECT_EQ(result, 1) << c.records << " " << Texts();
        EXPECT_EQ(answers.seen, c.dialogs) << c.records;
        // The records left plus the append row: 10 - 8 + 1 = 3 for the third case.
        EXPECT_EQ(form->GetRowCount(), c.records - c.deleted + 1);
        EXPECT_EQ(Rows("库存"), "1|螺丝|1000|~|~;2|螺母|" + std::to_string(1000 - c.deleted) + "|01/02/2024 00:00:00|x;")
            << "each deletion ran its trigger";
        EXPECT_NE(Texts().find("中共有" + std::to_string(c.deleted) + "个记录被删除"), std::string::npos) << Texts();
        EXPECT_EQ(form->GetCurrentRecord(), 0) << "the form goes back to the first record";
        // The batch is shared by all cases; texts left in it would be found by the next search.
        CMsgBatch::Clear();
    }
}

TEST_F(RecordWriteTest, AnImportCommitsEveryRecordThroughTheTriggersOrNone)
{
    AddFirstKind(doc, kAdd);
    CRegularForm* form = OpenForm();
    MakeTable(Db(), "待入", {{"单号", dbLong}, {"商品号", dbLong}, {"数量", dbLong}});
    // An empty source counts as a failure with a message, not as a successful import of nothing.
    EXPECT_EQ(form->ImportRecords(form->GetRecordset(), G("SELECT * FROM 待入")), 0);
    EXPECT_EQ(Texts(), "没有可以导入的数据。\n");
    CMsgBatch::Clear();
    EXPECT_EQ(form->ImportRecords(form->GetRecordset(), G("SELECT * FROM 不存在")), 0)
        << "a source that cannot be opened imported nothing";
    CMsgBatch::Clear();
    Db().Execute(G("INSERT INTO 待入 VALUES (300, 2, 4)").GetString());
    Db().Execute(G("INSERT INTO 待入 VALUES (301, 1, 6)").GetString());
    EXPECT_EQ(form->ImportRecords(form->GetRecordset(), G("SELECT * FROM 待入")), 1) << Texts();
    // Goods 1 go from 10 to 16 and goods 2 from 5 to 9, one trigger run for each imported record.
    EXPECT_EQ(Rows("库存"), "1|螺丝|16|~|~;2|螺母|9|01/02/2024 00:00:00|x;");
    EXPECT_NE(Rows("入库").find("301|1|6|"), std::string::npos);

    // The stored setting packs the query and the field names into one tagged string; the two
    // getters hand them back apart, the names split at the comma.
    form->SetImportSql(G("<SQL>SELECT a FROM b</SQL><MT>a,b</MT>"), nullptr);
    EXPECT_EQ(U(form->GetImportSql()), "SELECT a FROM b");
    EXPECT_EQ(Utf8(form->GetImportNames()), (std::vector<std::string>{"a", "b"}));
    CMsgBatch::Clear();
}

TEST_F(RecordWriteTest, AnImportShowsItsAlarmsOnceItCommitsAndNoneWhenItRollsBack)
{
    // The last two fields are the alarm: its condition on the new count and the text to show. The
    // 否 after the operation means that missing goods are not added, so a receipt for unknown goods
    // fails.
    AddFirstKind(doc, {"入库加", "添加", "数值类型字段", "数量", "数量", "加添加值", "否", "否", "数量>12", "库存过多"});
    CRegularForm* form = OpenForm();
    MakeTable(Db(), "待入", {{"单号", dbLong}, {"商品号", dbLong}, {"数量", dbLong}});
    Db().Execute(G("INSERT INTO 待入 VALUES (300, 1, 5)").GetString());
    Db().Execute(G("INSERT INTO 待入 VALUES (301, 99, 1)").GetString());
    const std::string before = Rows("库存");
    CMsgBatch::Clear();
    // The order matters: receipt 300 first lifts goods 1 to 15, above 12, and raises the alarm.
    // Then 301 fails on goods 99, so an alarm is already waiting when the import is undone.
    EXPECT_EQ(form->ImportRecords(form->GetRecordset(), G("SELECT * FROM 待入 ORDER BY 单号")), 0);
    EXPECT_EQ(Rows("库存"), before);
    EXPECT_EQ(Texts().find("库存过多"), std::string::npos) << "the alarm of a write rolled back: " << Texts();
    // The waiting list has to be empty as well, or the dropped alarm would turn up with the next
    // write.
    EXPECT_EQ(CTrigger::GetAlarms().GetSize(), 0);

    Db().Execute(G("DELETE FROM 待入 WHERE 单号 = 301").GetString());
    CMsgBatch::Clear();
    EXPECT_EQ(form->ImportRecords(form->GetRecordset(), G("SELECT * FROM 待入")), 1) << Texts();
    // The exact comparison shows that the alarm comes once, names the goods, and brings no other
    // text along.
    EXPECT_EQ(Texts(), "库存过多(商品号=1)\n");
    EXPECT_EQ(CTrigger::GetAlarms().GetSize(), 0);
    CMsgBatch::Clear();
}

TEST_F(RecordWriteTest, AnImportFromATableMapsTheFieldsThatMatchTheForm)
{
    AddFirstKind(doc, kAdd);
    MakeTable(Db(), "到货", {{"单号", dbLong}, {"商品号", dbLong}, {"数量", dbLong}, {"说明", dbText}});
    Db().Execute(G("INSERT INTO 到货 VALUES (500, 2, 7, 'a')").GetString());
    CRegularForm* form = OpenForm();
    CStringArray keys, partners;
    form->SetImportSource({{G("单号"), dbLong, 4}, {G("商品号"), dbLong, 4}, {G("数量"), dbLong, 4}, {G("说明"), dbText, 50}},
                          G("到货"), keys, partners);
    // Source fields are matched to the form's by name, and one without a partner is left out of
    // the query.
    EXPECT_EQ(U(form->GetImportSql()), "SELECT [单号],[商品号],[数量] FROM [到货]") << "说明 is no field of the form";
    EXPECT_EQ(keys.GetSize(), 0);
    EXPECT_EQ(form->ImportRecords(form->GetRecordset(), form->GetImportSql()), 1) << Texts();
    // The generated query runs like a typed one, triggers included: 5 + 7 = 12.
    EXPECT_EQ(Count(2), 12);
    CMsgBatch::Clear();
}

TEST_F(RecordWriteTest, ARefreshReadsTheRecordsAgainAndStandsOnTheFirst)
{
    CRegularForm* form = OpenForm();
    // Inserted behind the form's back, so only reading the records again can bring it into the row
    // count.
    Db().Execute(G("INSERT INTO 入库 VALUES (99, 1, 1, Null, 'a')").GetString());
    Type(form, 2, "8");
    EXPECT_EQ(form->Refresh(), 1);
    EXPECT_FALSE(form->IsDocumentModified()) << "the typed edit was dropped";
    EXPECT_EQ(form->GetRowCount(), 3);
    EXPECT_EQ(form->GetCurrentRecord(), 0);
    EXPECT_EQ(Count(1), 10) << "nothing was written";
}

// The cells of a page are renewed for the next page: nothing of what a cell
// of the last page held stays with the record that comes into it.
TEST_F(RecordWriteTest, APageLoadedOverAnotherShowsOnlyItsOwnRecords)
{
    AddReceipts(12); // 单号 101 to 112 after the fixture's 100
    CRegularForm* form = OpenForm();
    // One untouched cell gives the reference for all columns, taken before the loop below spoils
    // the page.
    const COLORREF freshColour = CellAt(form, 0, 3)->GetBackColour();
    const int freshAlignment = CellAt(form, 0, 3)->GetVertAlignment();
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 4; ++column) {
            CContentBlock* cell = CellAt(form, row, column);
            // The line break leaves the cell with more than one text, which the count of 1 checked
            // later would expose.
            cell->SetText(CString("left\nbehind"));
            cell->SetBackColour(RGB(9, 9, 9));
            cell->SetVertAlignment(freshAlignment + 1);
            cell->SetDescription(CString("d"));
            // The marks are meant as leftovers, not as edits; a modified cell would make the move
            // try to write them to the database.
            cell->SetModified(0);
        }
    for (const bool last : {true, false}) {
        SCOPED_TRACE(last ? "last page" : "first page again");
        EXPECT_EQ(last ? form->MoveLastRecord(1, 1) : form->MoveFirstRecord(1, 1, 1), 1);
        const int top = form->GetTopRecord();
        // 13 records fill the pages, and rows beyond the last one hold no record to compare.
        for (int row = 0; row < 5 && top + row < 13; ++row) {
            // Record index and number differ by 100 throughout: index 8 is receipt 108.
            EXPECT_EQ(Cell(form, row, 0), std::to_string(100 + top + row)) << "row " << row;
            for (int column = 0; column < 4; ++column) {
                const CContentBlock* cell = CellAt(form, row, column);
                EXPECT_EQ(cell->Texts().GetCount(), 1) << row << "," << column;
                EXPECT_EQ(cell->GetBackColour(), freshColour) << row << "," << column;
                EXPECT_EQ(cell->GetVertAlignment(), freshAlignment) << row << "," << column;
                EXPECT_TRUE(cell->GetDescription().IsEmpty()) << row << "," << column;
            }
        }
    }
    EXPECT_FALSE(form->IsDocumentModified());
}

TEST_F(RecordWriteTest, AddingARowWhoseGoodsAreMissingAddsThemThroughTheTrigger)
{
    // The final 是 lets the trigger add goods it cannot find, where the same receipt would
    // otherwise fail.
    AddFirstKind(doc, {"入库加", "添加", "数值类型字段", "数量", "数量", "加添加值", "是"});
    CRegularForm* form = OpenForm();
    EXPECT_EQ(form->GoToAppendRow(), 1);
    Type(form, 0, "300");
    Type(form, 1, "3");
    Type(form, 2, "6");
    Type(form, 3, "螺栓");
    // On the append row SaveRecord adds the record, so no separate AddRecord is needed.
    EXPECT_EQ(form->SaveRecord(), 1) << Texts();
    // The new goods take their number, name and quantity from the typed receipt.
    EXPECT_EQ(Rows("库存"), "1|螺丝|10|~|~;2|螺母|5|01/02/2024 00:00:00|x;3|螺栓|6|~|~;");
    EXPECT_EQ(form->GetRowCount(), 3);
}
