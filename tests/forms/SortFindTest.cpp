// Sorting, finding and auto-filling a regular form bound to a real SQLite
// project database, with values a person might type that would change a
// statement pasted together from them.
#include "calc/MsgBatch.h"
#include "forms/AutoFillRule.h"
#include "forms/RegularForm.h"
#include "grid/UndoLogAccess.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"
#include "tests/forms/RegularFormSupport.h"

#include <gtest/gtest.h>

using namespace design_model;

namespace {

using Column = BoundColumn;

// The values that break a statement built by pasting text together.
const char* const kHostile[] = {"O'Neil", "\"", "1 OR 1=1", "]", "誡", "a]b'c\"d"};

// Fill puts the same awkward values into a table of people and a table of customers, and the tests
// look them up through forms built by MakeForm. Results are read back as the text of cells.
// Messages are checked in a CMsgBatch, or in the recorder where a message box is expected.
class SortFindTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        try {
            Fill();
        } catch (CDaoException* e) {
            // The description is read before Delete, which frees the exception. The error info is
            // tested first, as it may be null.
            ADD_FAILURE() << U(e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription : CString());
            e->Delete();
        }
    }

    void Fill()
    {
        // The order of insertion matters, because the tests count on it for unsorted records: 1234
        // is record 0, 7 is record 1, 100 to 105 are records 2 to 7, and 9 is record 8. That makes
        // nine in all.
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "人员", {{"编号", dbLong}, {"姓名", dbText}, {"照片", dbLongBinary}});
            MakeTable(db, "客户", {{"客户号", dbText}, {"名称", dbText}});
            MakeTable(db, "订单", {{"单号", dbLong}, {"客户号", dbText}});
            Exec(db, "INSERT INTO 人员 (编号, 姓名) VALUES (1234, '张三')");
            Exec(db, "INSERT INTO 人员 (编号, 姓名) VALUES (7, '李四')");
            int number = 100;
            for (const char* value : kHostile) {
                CString name = G(value);
                // Inside a quoted SQL text a single quote is written twice; the other characters
                // in the list stand for themselves there.
                name.Replace("'", "''");
                CString sql;
                // The number goes up here, so the customer inserted next gets one more than the
                // person: O'Neil is person 100, but his customer name is 名101.
                sql.Format(G("INSERT INTO 人员 (编号, 姓名) VALUES (%d, '%s')"), number++, name.GetString());
                db.Execute(sql, dbFailOnError);
                sql.Format(G("INSERT INTO 客户 VALUES ('%s', '名%d')"), name.GetString(), number);
                db.Execute(sql, dbFailOnError);
            }
            Exec(db, "INSERT INTO 人员 (编号, 姓名) VALUES (9, '*')");
            Exec(db, "INSERT INTO 订单 VALUES (1, 'O''Neil')");
        });
        // This relation links an order's customer key to the customer, which is what the auto-fill
        // test needs to find the main record.
        SetRelations(doc, {{"客户订单", "客户", "客户号", "订单", "客户号"}});
        AddKeyedTable("客户", {{"客户号", kFieldText, 1}, {"名称", kFieldText, 0}});
    }

    struct KeyedField {
        const char* name;
        int kind;
        int primaryKey;
    };

    void AddKeyedTable(const char* name, std::initializer_list<KeyedField> fields)
    {
        // The fields are serialized one after another and wrapped, behind five leading bytes, into
        // the blob the document's table list takes. The archive buffers its output, so its block
        // must end before the bytes are taken from the file.
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            for (const KeyedField& f : fields) {
                TableFieldRecord r;
                r.name = G(f.name);
                r.fieldKind = f.kind;
                r.primaryKey = f.primaryKey;
                r.Serialize(ar);
            }
        }
        Bytes blob{'f', 'o', 'r', 'm', 's'};
        const Bytes part = FieldDefPart(int(fields.size()), TakeBytes(file));
        blob.insert(blob.end(), part.begin(), part.end());
        doc.GetTables().Add(G(name), blob.data(), DWORD(blob.size()), 0x0000, CString(), CString(), 0);
    }

    CProjectDatabase* Database() { return static_cast<CProjectDatabase*>(doc.GetDatabase()); }

    // columns: the bound ones, shown in `formats` where given; `spare` further
    // columns bound to nothing.
    CRegularForm* MakeForm(std::initializer_list<Column> columns, const char* sql, int spare = 0,
                           std::vector<const char*> formats = {})
    {
        // The order of the steps matters: old bindings are cleared, then each column gets a
        // binding and a format, and only then are the slots noted, the columns set up and the
        // records opened. The spare columns come last, so with two bound columns the first spare
        // one has index 2.
        auto* form = AddRegularForm(d, 5, int(columns.size()) + spare);
        form->SetProjectDatabase(Database());
        form->ResetRecordState(1);
        form->ClearFieldBindings();
        int c = 0;
        for (const Column& col : columns) {
            // The list of formats may be shorter than the columns; those beyond its end get an
            // empty format. The index is read before c moves on in the next line.
            const CString format = size_t(c) < formats.size() ? G(formats[size_t(c)]) : CString();
            form->AddFieldBinding(G(col.name), col.kind, col.kind == kFieldText ? 50 : -1, c++, 0, CString());
            form->AddColumnFormat(format, 0, col.kind);
        }
        for (int i = 0; i < spare; ++i)
            form->AddColumnFormat(CString(), 0, kFieldText);
        form->NoteFieldSlots();
        form->InitColumnStates();
        form->CreateColumnUnits(nullptr);
        int failed = 0;
        EXPECT_NE(form->OpenRecordsetBySql(G(sql), nullptr, G(sql), 0, &failed, 1, nullptr, 0), nullptr) << sql;
        return form;
    }

    static std::string Cell(CRegularForm* form, int row, int column)
    {
        CString text;
        form->GetCellTextAtRow(row, column, &text);
        return U(text);
    }

    static std::string CurrentCell(CRegularForm* form, int column)
    {
        // Only the row is taken from the current cell; the column is the caller's. After a search
        // this tells which record was reached, whichever column was searched.
        int row = 0, c = 0;
        form->GetCurrentCell(&row, &c);
        return Cell(form, row, column);
    }

    TestDocument d;
    MessageRecorder boxes;
};

} // namespace

TEST_F(SortFindTest, SortingByAColumnSetsItsQualifiedNameAndALaterSortReplacesIt)
{
    // The texts told during the test gather here, so an empty batch further down proves that the
    // valid sorts raised no complaint.
    CMsgBatch batch;
    CRegularForm* form = MakeForm({{"人员.编号", kFieldLong}, {"人员.姓名", kFieldText}},
                                  "SELECT [人员].[编号],[人员].[姓名] FROM [人员]");
    // The sort takes its field from the current column, so the position must be set first.
    form->MoveToCell(0, 0, 0);
    ASSERT_TRUE(form->CanSortByColumn());
    EXPECT_EQ(form->SortDescending(), 1);
    EXPECT_EQ(U(form->GetRecordset()->m_strSort), "[人员].[编号] DESC");
    EXPECT_EQ(U(form->GetSortOrder()), "[人员].[编号] DESC");
    // 1234 is the largest number and 7 the smallest, so row 0 shows whether the records were
    // really read again in the new order.
    EXPECT_EQ(Cell(form, 0, 0), "1234");

    EXPECT_EQ(form->SortAscending(), 1);
    EXPECT_EQ(U(form->GetSortOrder()), "[人员].[编号] ASC") << "sorts do not combine";
    EXPECT_EQ(Cell(form, 0, 0), "7");

    // A sort given as text is kept exactly as written, without table names or directions being
    // added.
    EXPECT_EQ(form->SetSortText(G("[姓名] DESC, [编号]")), 1);
    EXPECT_EQ(U(form->GetSortOrder()), "[姓名] DESC, [编号]");
    EXPECT_TRUE(batch.GetTexts().GetSize() == 0);

    // A sort the engine refuses is told, and the records come back in their own order.
    EXPECT_EQ(form->SetSortText(G("[无此字段] DESC")), 0);
    // The refusal must not leave the form without records: the set is open again, the sort text is
    // empty, and row 0 is back to the first record inserted.
    EXPECT_GT(batch.GetTexts().GetSize(), 0);
    EXPECT_TRUE(form->GetRecordset()->IsOpen());
    EXPECT_EQ(U(form->GetSortOrder()), "");
    form->FinishCount(); // as idle time does
    // The rows kept for appending are taken off, which leaves the nine records of Fill.
    EXPECT_EQ(form->GetRowCount() - form->GetAppendRows(), 9);
    EXPECT_EQ(Cell(form, 0, 0), "1234");
}

TEST_F(SortFindTest, NoSortOnLongBinaryColumnsOrTableTypeSets)
{
    CRegularForm* form = MakeForm({{"人员.编号", kFieldLong}, {"人员.照片", kFieldPicture}},
                                  "SELECT [人员].[编号],[人员].[照片] FROM [人员]");
    // The same form refuses or allows sorting depending on the current column alone: 1 holds the
    // pictures, 0 the numbers.
    form->MoveToCell(0, 1, 0);
    EXPECT_FALSE(form->CanSortByColumn());
    EXPECT_EQ(form->SortAscending(), 0);
    form->MoveToCell(0, 0, 0);
    EXPECT_TRUE(form->CanSortByColumn());

    CRegularForm* table = MakeForm({{"人员.编号", kFieldLong}}, "SELECT [人员].[编号] FROM [人员]");
    // The open type is set before the record set is opened again, since it governs how that is
    // done.
    table->SetOpenType(1);
    int failed = 0;
    ASSERT_NE(table->OpenRecordsetBySql(G("人员"), nullptr, G("人员"), 0, &failed, 1, nullptr, 0), nullptr);
    // The checks apply only where the set really was opened as a table. This refusal is expected
    // in a message box, not in the batch.
    if (table->IsTableType()) {
        EXPECT_FALSE(table->CanSortByColumn());
        EXPECT_FALSE(table->CanSort());
        EXPECT_EQ(table->FindRecord(G("7"), AFX_DAO_FIRST, 1), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u) << "a table is searched through its index";
    }
}

// Each typed value finds exactly its own record in a text column, and is
// refused in a number column, where it is no number.
TEST_F(SortFindTest, TypedValuesFindTheirOwnRecordOrAreRefused)
{
    CRegularForm* form = MakeForm({{"人员.编号", kFieldLong}, {"人员.姓名", kFieldText}},
                                  "SELECT [人员].[编号],[人员].[姓名] FROM [人员]");
    // Runs in step with the numbers Fill gave to the same values, so each find is checked for the
    // right record and not just for the right text.
    int number = 100;
    for (const char* value : kHostile) {
        CMsgBatch batch;
        form->MoveToCell(0, 1, 0);
        // With 1 as the last argument the text is a key for the current column; with 0, as further
        // down, it is a whole condition.
        EXPECT_EQ(form->FindRecord(G(value), AFX_DAO_FIRST, 1), 1) << value;
        EXPECT_EQ(CurrentCell(form, 1), value);
        EXPECT_EQ(CurrentCell(form, 0), std::to_string(number++)) << value;
        EXPECT_EQ(batch.GetTexts().GetSize(), 0) << value;

        int row = 0, column = 0;
        form->GetCurrentCell(&row, &column);
        // The same text is now looked for in the number column of the row just found. Pasted in as
        // it is, "1 OR 1=1" would be true for every record and move the form to the first one.
        form->MoveToCell(row, 0, 0);
        const int before = form->GetCurrentRecord();
        EXPECT_EQ(form->FindRecord(G(value), AFX_DAO_FIRST, 1), 0) << value;
        ASSERT_EQ(batch.GetTexts().GetSize(), 1) << value;
        EXPECT_EQ(U(batch.GetTexts()[0]), "不能查找指定的记录。");
        EXPECT_EQ(form->GetCurrentRecord(), before) << value;
    }

    // Wildcards alone are looked for as they are.
    form->MoveToCell(0, 1, 0);
    // As a pattern, "*" would match the very first record, 1234. Reaching 9, whose name is "*",
    // shows that it was compared literally.
    EXPECT_EQ(form->FindRecord(G("*"), AFX_DAO_FIRST, 1), 1);
    EXPECT_EQ(CurrentCell(form, 0), "9");
    form->MoveToCell(0, 0, 0);
    EXPECT_EQ(form->FindRecord(G("*"), AFX_DAO_FIRST, 1), 0);

    // Numbers lose their separators; a text with a wildcard compares with LIKE.
    CMsgBatch batch;
    form->MoveToCell(0, 0, 0);
    // Without its comma the key is 1234, the number of 张三.
    EXPECT_EQ(form->FindRecord(G("1,234"), AFX_DAO_FIRST, 1), 1);
    EXPECT_EQ(CurrentCell(form, 1), "张三");
    form->MoveToCell(0, 1, 0);
    // Here the star follows other text and works as a pattern: 李四, number 7, is the only name that
    // begins so.
    EXPECT_EQ(form->FindRecord(G("李*"), AFX_DAO_FIRST, 1), 1);
    EXPECT_EQ(CurrentCell(form, 0), "7");
    // A whole condition is one expression: a second statement is refused.
    EXPECT_EQ(form->FindRecord(G("[编号] = 7; DELETE FROM [人员]"), AFX_DAO_FIRST, 0), 0);
    EXPECT_GT(batch.GetTexts().GetSize(), 0);
    // The rows are counted through a record set of their own, so that the form's state cannot hide
    // a deletion.
    CDaoRecordset all(&Database()->GetDaoDatabase());
    all.Open(dbOpenSnapshot, G("SELECT * FROM [人员]"));
    // A DAO snapshot counts only the records visited so far, so the last one must be reached
    // before the count is read.
    all.MoveLast();
    EXPECT_EQ(all.GetRecordCount(), 9);
}

// A key is read by its column's format: an amount in capitals finds its
// record; a key that is no amount is refused, not looked for as 0.
TEST_F(SortFindTest, AKeyThatIsNoValueOfItsColumnIsRefusedNotFoundAsAnother)
{
    // With a record numbered 0 present, a key wrongly read as 0 would find it and show up as a
    // hit. The descending order puts 1234 in row 0 and 0 at the end.
    Database()->GetDaoDatabase().Execute(G("INSERT INTO 人员 (编号, 姓名) VALUES (0, '零号')"), dbFailOnError);
    CRegularForm* form = MakeForm({{"人员.编号", kFieldLong}, {"人员.姓名", kFieldText}},
                                  "SELECT [人员].[编号],[人员].[姓名] FROM [人员] ORDER BY [人员].[编号] DESC", 0,
                                  {"中文大写"});
    CMsgBatch batch;
    form->MoveToCell(0, 0, 0);
    const int before = form->GetCurrentRecord();
    // A name is no amount, so it is refused and the current record stays.
    EXPECT_EQ(form->FindRecord(G("张三"), AFX_DAO_FIRST, 1), 0);
    EXPECT_EQ(form->GetCurrentRecord(), before);
    ASSERT_EQ(batch.GetTexts().GetSize(), 1);
    EXPECT_EQ(U(batch.GetTexts()[0]), "不能查找指定的记录。");
    CMsgBatch::Clear();
    // The capitals read as 1234 under the first column's format.
    EXPECT_EQ(form->FindRecord(G("壹仟贰佰叁拾肆"), AFX_DAO_FIRST, 1), 1);
    EXPECT_EQ(CurrentCell(form, 1), "张三");
    // A real zero must still be found, so refusing cannot simply mean rejecting everything that
    // converts to 0.
    EXPECT_EQ(form->FindRecord(G("零"), AFX_DAO_FIRST, 1), 1);
    EXPECT_EQ(CurrentCell(form, 1), "零号");
}

TEST_F(SortFindTest, AFailedFindStaysAndTellsTheCondition)
{
    CMsgBatch batch;
    // This form never gets a record set, so the search must end with a message of its own.
    CRegularForm* noRecords = AddRegularForm(d, 3, 2);
    EXPECT_EQ(noRecords->FindRecord(G("x"), AFX_DAO_NEXT, 1), 0);
    ASSERT_EQ(batch.GetTexts().GetSize(), 1);
    EXPECT_EQ(U(batch.GetTexts()[0]), "尚未打开记录集。不能查找指定的记录。");
    CMsgBatch::Clear();

    CRegularForm* form = MakeForm({{"人员.编号", kFieldLong}, {"人员.姓名", kFieldText}},
                                  "SELECT [人员].[编号],[人员].[姓名] FROM [人员]");
    form->MoveToCell(1, 1, 0);
    // The search starts behind record 1, finds nothing up to the end, and leaves the form on
    // record 1.
    EXPECT_EQ(form->FindRecord(G("无人"), AFX_DAO_NEXT, 1), 0);
    EXPECT_EQ(form->GetCurrentRecord(), 1);
    ASSERT_EQ(batch.GetTexts().GetSize(), 1);
    EXPECT_EQ(U(batch.GetTexts()[0]), "本记录集中，在当前记录(但不含当前记录)与最后一个记录之间未找到指定的记录。");
    ASSERT_EQ(batch.GetDetails().GetSize(), 1);
    // The detail shows the condition built from the typed key: the column's field name and the
    // text in double quotes.
    EXPECT_EQ(U(batch.GetDetails()[0]), "本次查找条件: [姓名] = \"无人\"");
    CMsgBatch::Clear();

    // The next one after the current record, and back.
    EXPECT_EQ(form->FindRecord(G("[编号] > 100"), AFX_DAO_NEXT, 0), 1);
    EXPECT_EQ(CurrentCell(form, 0), "101");
    // Going back from 101, the record 100 is passed over as not below 100, and 7 is reached.
    EXPECT_EQ(form->FindRecord(G("[编号] < 100"), AFX_DAO_PREV, 0), 1);
    EXPECT_EQ(CurrentCell(form, 0), "7");
    EXPECT_EQ(form->FindRecord(G("[编号] = 9"), AFX_DAO_LAST, 0), 1);
    // 9 was inserted last, so it is the ninth record, index 8.
    EXPECT_EQ(form->GetCurrentRecord(), 8);
}

// The customer's name follows the customer key typed into an order, for keys
// that would break a pasted statement; a rule waits for all of its keys.
TEST_F(SortFindTest, AutoFillFindsTheMainRecordOfEveryTypedKey)
{
    CRegularForm* form = MakeForm({{"订单.单号", kFieldLong}, {"订单.客户号", kFieldText}},
                                  "SELECT [订单].[单号],[订单].[客户号] FROM [订单]", 1);
    // The rule fills column 2, the spare one, with the customer's name for the key in the order's
    // row.
    form->BuildAutoFillRules({{2, G("客户"), G("名称"), G("订单")}});
    ASSERT_EQ(form->GetAutoFillRuleCount(), 1);
    // Moving past the last record has to end on the row for a new order, where the keys are typed.
    form->MoveLastRecord(1, 0);
    ASSERT_TRUE(form->IsOnAppendRow());
    int row = 0, column = 0;
    form->GetCurrentCell(&row, &column);
    ASSERT_EQ(column, 0);
    {
        // Only while one of its key columns is current.
        CMsgBatch batch;
        // The key is already in the row, but the current column is 0, which is no key column, so
        // the old text must stay and nothing may be told.
        form->SetCellTextAt(nullptr, row, 1, G("O'Neil"));
        form->SetCellTextAt(nullptr, row, 2, G("旧"));
        form->AutoFill(0);
        EXPECT_EQ(Cell(form, row, 2), "旧");
        EXPECT_EQ(batch.GetTexts().GetSize(), 0);
    }
    // Starts at 101, not 100, because Fill raised its number between inserting the person and the
    // customer.
    int number = 101;
    for (const char* value : kHostile) {
        CMsgBatch batch;
        // The cell is first set to a text no customer has, so a fill that does nothing cannot pass
        // for a right one.
        form->SetCellTextAt(nullptr, row, 2, G("旧"));
        form->SetCellTextAt(nullptr, row, 1, G(value));
        form->MoveToCell(row, 1, 0);
        // The result is 0 although the cell is filled, so it must not be read as a sign of
        // failure.
        EXPECT_EQ(form->AutoFill(0), 0);
        EXPECT_EQ(Cell(form, row, 2), "名" + std::to_string(number++)) << value;
        EXPECT_EQ(batch.GetTexts().GetSize(), 0) << value;
    }

    // A key no customer has is told and leaves the cell.
    CMsgBatch batch;
    form->SetCellTextAt(nullptr, row, 2, G("旧"));
    // Pasted between single quotes, this key would make a condition true for every customer, and
    // the cell would get some customer's name.
    form->SetCellTextAt(nullptr, row, 1, G("x' OR 'a'='a"));
    form->MoveToCell(row, 1, 0);
    form->AutoFill(0);
    EXPECT_EQ(Cell(form, row, 2), "旧");
    ASSERT_EQ(batch.GetTexts().GetSize(), 1);
    EXPECT_EQ(U(batch.GetTexts()[0]), "字段' 名称' 不能被自动填充");

    // Only with every key typed.
    CMsgBatch::Clear();
    // An empty key is not looked up at all: unlike the unknown key above, it brings no message.
    form->SetCellTextAt(nullptr, row, 1, CString());
    form->MoveToCell(row, 1, 0);
    form->AutoFill(0);
    EXPECT_EQ(Cell(form, row, 2), "旧");
    EXPECT_EQ(batch.GetTexts().GetSize(), 0);
}

TEST_F(SortFindTest, AnEmptyDetailFormImportsFromItsSourceOnlyWhileEmpty)
{
    // Order 1 is the only one, so this condition leaves the form without records, as an import
    // requires.
    CRegularForm* empty = MakeForm({{"订单.单号", kFieldLong}, {"订单.客户号", kFieldText}},
                                   "SELECT [订单].[单号],[订单].[客户号] FROM [订单] WHERE [单号] = 0");
    EXPECT_FALSE(empty->CanImport()) << "no source yet";
    empty->SetImportSql(G("<SQL>SELECT [单号],[客户号] FROM [订单] WHERE [单号] < 0</SQL>"), nullptr);
    // Having a source and no records is enough here. That the source yields no rows comes out only
    // in the import itself, which then tells it and returns 0.
    EXPECT_TRUE(empty->CanImport());
    CMsgBatch batch;
    EXPECT_EQ(empty->ImportFromSource(), 0);
    ASSERT_EQ(batch.GetTexts().GetSize(), 1);
    EXPECT_EQ(U(batch.GetTexts()[0]), "没有可以导入的数据。");

    CRegularForm* full = MakeForm({{"订单.单号", kFieldLong}}, "SELECT [订单].[单号] FROM [订单]");
    full->SetImportSql(G("<SQL>SELECT [单号] FROM [订单]</SQL>"), nullptr);
    // The form already shows order 1, so its source does not count and the import brings nothing.
    EXPECT_FALSE(full->CanImport());
    EXPECT_EQ(full->ImportFromSource(), 0);
}

TEST_F(SortFindTest, ValuesWrittenIntoTheRowAreUndoneAndColumnsDescribeThemselves)
{
    CRegularForm* form = MakeForm({{"人员.编号", kFieldLong}, {"人员.姓名", kFieldText}},
                                  "SELECT [人员].[编号],[人员].[姓名] FROM [人员]");
    std::vector<Bytes> records;
    // Takes the place of the window's undo log. The bytes are copied, because they are used long
    // after the call that hands them over.
    d.wnd.push = [&](const void* record, int length) {
        const BYTE* b = static_cast<const BYTE*>(record);
        records.emplace_back(b, b + length);
        return 1;
    };
    form->MoveToCell(1, 0, 0);
    // The cast to long picks one constructor of COleVariant; a plain int would be ambiguous
    // between its number types.
    EXPECT_EQ(form->PutFieldValues({0}, {1}, {COleVariant(long(42)), COleVariant(G("王五"))}), 1);
    EXPECT_EQ(Cell(form, 1, 0), "42");
    EXPECT_EQ(Cell(form, 1, 1), "王五");
    // Both values go into a single record, so one undo step must bring both cells back.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Get32(records[0], 0), 0x1975);
    // The handlers get a pointer to the record but expect the entry's header in front of it. So
    // the entry is built as in the log: a zeroed header with the record's length filled in, then
    // the record's bytes.
    Bytes entry(UndoEntry::kHeaderSize, 0);
    UndoEntry::WriteInt(entry.data() + UndoEntry::kOffsetLengthAfter, int(records[0].size()));
    entry.insert(entry.end(), records[0].begin(), records[0].end());
    form->DispatchUndo(entry.data() + UndoEntry::kHeaderSize);
    EXPECT_EQ(Cell(form, 1, 0), "7");
    EXPECT_EQ(Cell(form, 1, 1), "李四");
    // The same bytes serve both directions: undo restored 7 and 李四, and redo writes the new values
    // again.
    form->DispatchRedo(entry.data() + UndoEntry::kHeaderSize);
    EXPECT_EQ(Cell(form, 1, 1), "王五");

    CStringArray lines;
    CString text;
    form->MoveToCell(1, 1, 0);
    ASSERT_EQ(form->DescribeCurrentColumn(lines, text), 1);
    std::vector<std::string> shown;
    for (int i = 0; i < lines.GetSize(); ++i)
        shown.push_back(U(lines[i]));
    // 50 is the length MakeForm gives a text column when binding it, and the name comes with its
    // table.
    EXPECT_EQ(shown, (std::vector<std::string>{"字段", "人员.姓名", "文本", "50", ""}));
}
