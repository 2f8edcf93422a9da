// Regular forms bound to records of a real SQLite project database: the
// SELECT they compose, the choice between their detail table with lookups
// and the join, the opening (types, auto-increment fields, errors), the
// units their columns get, and the SQL made from the current row's values.
#include "calc/MsgBatch.h"
#include "project/ZarnDoc.h"
#include "forms/LookupRule.h"
#include "forms/RecordHintSettings.h"
#include "forms/RegularForm.h"
#include "grid/PrintSettings.h"
#include "platform/core/MessageBox.h"
#include "platform/core/OleDateTime.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/PrintInfo.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/CharUnit.h"
#include "units/FileUnit.h"
#include "units/FormattedTextUnit.h"
#include "units/LayoutLine.h"
#include "units/OleObjectUnit.h"
#include "units/PictureUnit.h"
#include "units/MaskedTextUnit.h"
#include "units/MaxLengthTextUnit.h"
#include "units/NumberUnit.h"
#include "units/OptionButtonUnit.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <typeinfo>

using namespace design_model;

namespace {

using Column = BoundColumn;

// A bound form whose opening can be made to fail on the way.
class TestForm : public CRegularForm {
public:
    using CRegularForm::CRegularForm;
    using CRegularForm::GetColumnFieldKind;
    // Empty unless a test sets it. It runs in the middle of the opening, so an error thrown from
    // it reaches the form's own handling of errors while a record set is being opened.
    std::function<void()> duringOpening;
    void PrepareAutoFillRules() override
    {
        // Calling an empty std::function throws std::bad_function_call, so forms without a hook
        // depend on this check. The base version is not called from here.
        if (duringOpening)
            duringOpening();
    }
};

// Builds bound forms in the order a test needs them: MakeForm binds the columns, Select composes
// the SQL, Open runs it and Cell reads back what the rows show. Each test starts with the tables,
// records and relations made in SetUp, so the expected counts below rest on them.
class BoundFormTest : public ProjectDatabaseTest {
protected:
    // Order lines, orders and customers in a chain of relations; a table
    // with a counter; keys of three kinds for lookups.
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            // The order below belongs to customer 8, the second one here. A lookup that took the
            // first customer instead of following the order's key would show 甲公司.
            MakeTable(db, "客户", {{"客户号", dbLong}, {"名称", dbText}});
            MakeTable(db, "订单", {{"单号", dbLong}, {"客户号", dbLong}, {"日期", dbDate}});
            MakeTable(db, "明细", {{"行号", dbLong}, {"单号", dbLong}, {"数量", dbLong}});
            Exec(db, "INSERT INTO 客户 VALUES (7, '甲公司')");
            Exec(db, "INSERT INTO 客户 VALUES (8, '乙公司')");
            Exec(db, "INSERT INTO 订单 VALUES (100, 8, #2024-05-01#)");
            Exec(db, "INSERT INTO 明细 VALUES (1, 100, 3)");
            Exec(db, "INSERT INTO 明细 VALUES (2, 100, 5)");
            // This table is built through DAO itself because its field needs dbAutoIncrField,
            // while the MakeTable calls pass just a name and a type. The fields have to be created
            // before Append puts the table into the database.
            CDaoTableDef counter(&db);
            counter.Create(G("计数"));
            counter.CreateField(G("编号"), dbLong, 4, dbAutoIncrField);
            counter.CreateField(G("名"), dbText, 20);
            counter.Append();
            // The counter field is left out of the column list, so the database numbers the record
            // itself.
            Exec(db, "INSERT INTO 计数 (名) VALUES ('一')");
            // The name holds a closing bracket. In SQL it must be doubled, so t]x is written
            // [t]]x]; a single one would end the name after the t.
            MakeTable(db, "t]x", {{"f", dbLong}});
            Exec(db, "INSERT INTO [t]]x] VALUES (5)");
        });
        // Each relation gives its name, the table and field holding the key, then the table and
        // field referring to it. Together they lead from a line to its order and on to the
        // customer, two steps away from the detail table.
        SetRelations(doc, {{"订单明细", "订单", "单号", "明细", "单号"}, {"客户订单", "客户", "客户号", "订单", "客户号"}});
    }

    CProjectDatabase* Database() { return static_cast<CProjectDatabase*>(doc.GetDatabase()); }

    TestForm* MakeForm(std::initializer_list<Column> columns, int rows = 10) { return MakeFormIn(d, columns, rows); }
    template <class Document>
    TestForm* MakeFormIn(Document& where, std::initializer_list<Column> columns, int rows = 10)
    {
        // The forms live in the document passed in, while their database is the fixture's, so a
        // test can use another document with the same records.
        auto* form = AddRegularForm<TestForm>(where, rows, int(columns.size()));
        form->SetProjectDatabase(Database());
        form->ResetRecordState(1);
        // Bindings are added one by one below, so the list has to be empty first for binding c to
        // belong to column c.
        form->ClearFieldBindings();
        int c = 0;
        for (const Column& col : columns) {
            // The column number is the field's place in the list. Text fields get a length of 50,
            // the other kinds -1.
            form->AddFieldBinding(G(col.name), col.kind, col.kind == kFieldText ? 50 : -1, c++, 0, CString());
            form->AddColumnFormat(G(col.format), 0, col.kind);
        }
        // These steps come after the loop because they work on the finished bindings. The units
        // come last: which unit a column gets depends on its field kind and its format.
        form->NoteFieldSlots();
        form->InitColumnStates();
        form->CreateColumnUnits(nullptr);
        return form;
    }

    // Composes the SQL as the form would, and drops the list of tables. With no condition given,
    // the form writes its own FROM and, for a join, its own WHERE.
    static CString Select(CRegularForm* form, const char* where = "")
    {
        CStringArray tables;
        return form->BuildFromWhere(G(where), tables);
    }

    // Gives null when no record set stays open, which happens for an empty SQL, a refused
    // statement or an error on the way. The local f takes the failure flag when the caller doesn't
    // ask for it.
    static CDaoRecordset* Open(CRegularForm* form, const CString& sql, int* failed = nullptr)
    {
        int f = 0;
        return form->OpenRecordsetBySql(sql, nullptr, sql, 0, failed ? failed : &f, 1, nullptr, 0);
    }

    // Reads by row and column of the form, not by record, so the append row can be read as well;
    // it gives an empty text there until something is filled in.
    static std::string Cell(CRegularForm* form, int row, int column)
    {
        CString text;
        form->GetCellTextAtRow(row, column, &text);
        return U(text);
    }

    TestDocument d;
    // GetTexts is called both on this object and on the class, so both ways read the same
    // messages. Tests that compare exact counts clear them first.
    CMsgBatch batch;
};

// Columns 0 to 2 belong to the detail table, 3 to 5 to the tables it refers to. The two foreign
// keys, 明细.单号 and 订单.客户号, are both among the columns, and that is what makes the lookups possible.
const std::initializer_list<Column> kChain = {{"明细.行号", kFieldLong}, {"明细.单号", kFieldLong},
                                              {"明细.数量", kFieldLong}, {"订单.日期", kFieldDate},
                                              {"订单.客户号", kFieldLong}, {"客户.名称", kFieldText}};

} // namespace

// With both foreign keys on the form, the SELECT leaves out the columns of the other tables, and
// the lookup rules fill them after the detail records are read.
TEST_F(BoundFormTest, AChainOfRelationsOpensTheDetailTableAloneAndFillsTheRestByLookup)
{
    TestForm* form = MakeForm(kChain);
    EXPECT_EQ(U(Select(form)), "SELECT [明细].[行号],[明细].[单号],[明细].[数量] FROM [明细]");
    EXPECT_TRUE(form->IsSingleTable());
    ASSERT_EQ(form->GetLookupRuleCount(), 2);
    EXPECT_EQ(U(form->GetLookupRule(0)->m_strTable), "订单");
    EXPECT_EQ(U(form->GetLookupRule(1)->m_strTable), "客户");
    // Their values come from records of other tables, so they can't be typed over here. Column 2
    // is stored in the detail table itself and stays editable.
    for (int c : {3, 4, 5})
        EXPECT_TRUE(form->GetColumnUnit(c)->IsReadOnly()) << "column " << c << " is filled by a lookup";
    EXPECT_FALSE(form->GetColumnUnit(2)->IsReadOnly());

    ASSERT_NE(Open(form, Select(form)), nullptr);
    EXPECT_EQ(form->GetRowCount(), 3) << "two records and the append row";
    EXPECT_EQ(Cell(form, 0, 2), "3");
    EXPECT_EQ(Cell(form, 1, 4), "8");
    EXPECT_EQ(Cell(form, 1, 5), "乙公司") << "the customer comes through the order";
    EXPECT_EQ(Cell(form, 2, 0), "") << "the append row";
}

// Two ways to lose the lookups: a foreign key that is not on the form, and a form opened for
// reading. Both put every table into one SELECT, with the relations as its conditions.
TEST_F(BoundFormTest, AMissingForeignKeyOrAReadOnlyFormOpensTheJoin)
{
    // The tables stand in the order in which the columns first name them, and each relation
    // between them adds one equality joined by AND. 客户号 appears in the condition though no column
    // shows it.
    const char* join = "SELECT [明细].[行号],[明细].[单号],[订单].[日期],[客户].[名称] FROM [明细],[订单],[客户] WHERE "
                       "[明细].[单号] = [订单].[单号] AND [订单].[客户号] = [客户].[客户号]";
    // 明细.单号 would still find the order, but without 订单.客户号 there is no cell holding the customer's
    // key. One missing key gives up the lookups for the whole form, not just for 客户.
    TestForm* lacking = MakeForm({{"明细.行号", kFieldLong}, {"明细.单号", kFieldLong}, {"订单.日期", kFieldDate},
                                  {"客户.名称", kFieldText}});
    EXPECT_EQ(U(Select(lacking)), join);
    EXPECT_EQ(lacking->GetLookupRuleCount(), 0);

    TestForm* readOnly = MakeForm(kChain);
    // Set before the SQL is composed, since BuildFromWhere is where the choice between the lookups
    // and the join is made.
    readOnly->SetOpenOptions(4);
    const CString sql = Select(readOnly);
    EXPECT_NE(U(sql).find("FROM [明细],[订单],[客户] WHERE"), std::string::npos) << U(sql);
    EXPECT_FALSE(readOnly->IsSingleTable());
    ASSERT_NE(Open(readOnly, sql), nullptr);
    // The join gives one row per detail line, as each line has one order and each order one
    // customer; the third row counted is not a record.
    EXPECT_EQ(readOnly->GetRowCount(), 3);
    EXPECT_EQ(Cell(readOnly, 0, 5), "乙公司");
}

// Covers what BuildFromWhere does with its pieces: telling tables apart, taking over a condition
// or a whole FROM clause, and putting brackets around odd names.
TEST_F(BoundFormTest, TableNamesAreComparedExactlyAndAWhereHoldingFromIsUsedAsItStands)
{
    // Three columns but two tables: A.z joins the table already listed for A.x, while a.y adds its
    // own. If case were ignored, one table would be left and IsSingleTable would be true. The form
    // is not opened, as the database has no such tables.
    TestForm* form = MakeForm({{"A.x", kFieldLong}, {"a.y", kFieldLong}, {"A.z", kFieldLong}});
    CStringArray tables;
    const CString sql = form->BuildFromWhere(G("WHERE [A].[x] > 1"), tables);
    EXPECT_EQ(tables.GetSize(), 2);
    EXPECT_EQ(U(sql), "SELECT [A].[x],[a].[y],[A].[z] FROM [A],[a] WHERE [A].[x] > 1");
    EXPECT_FALSE(form->IsSingleTable());

    TestForm* own = MakeForm({{"明细.行号", kFieldLong}, {"明细.数量", kFieldLong}});
    const CString where = Select(own, " FROM [明细] WHERE [数量] > 4");
    EXPECT_EQ(U(where), "SELECT [明细].[行号],[明细].[数量] FROM [明细] WHERE [数量] > 4");
    ASSERT_NE(Open(own, where), nullptr);
    EXPECT_EQ(Cell(own, 0, 0), "2");
    EXPECT_EQ(own->GetRowCount(), 2);

    // A bracket inside a name stays inside its brackets.
    TestForm* odd = MakeForm({{"t]x.f", kFieldLong}});
    // The bracket in the name is doubled both in the column list and after FROM. Opening the form
    // then shows that the database reads it as the table made in SetUp.
    EXPECT_EQ(U(Select(odd)), "SELECT [t]]x].[f] FROM [t]]x]");
    ASSERT_NE(Open(odd, Select(odd)), nullptr);
    EXPECT_EQ(Cell(odd, 0, 0), "5");

    // The form's own text runs as one read statement: what follows it is
    // refused, and nothing of it is run.
    TestForm* twice = MakeForm({{"明细.行号", kFieldLong}});
    int failed = 0;
    // The first part alone would be a valid SELECT. The refusal therefore concerns the whole text:
    // no record set comes back and the failure flag is set.
    EXPECT_EQ(Open(twice, Select(twice, "WHERE [行号] > 0; DELETE FROM [明细]"), &failed), nullptr);
    EXPECT_EQ(failed, 1);
    // Opened again without a condition, the form counts two records and the append row. Had the
    // DELETE run, just the append row would be left.
    ASSERT_NE(Open(twice, Select(twice)), nullptr);
    EXPECT_EQ(twice->GetRowCount(), 3) << "both records are still there";
}

// An empty SQL clears the form instead of failing: the old record set goes, and one block with one
// empty row remains, so there is still a cell to stand on.
TEST_F(BoundFormTest, AnEmptySqlLeavesOneEmptyBlockAndNoRecordSet)
{
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"明细.数量", kFieldLong}});
    ASSERT_NE(Open(form, Select(form)), nullptr);
    // More than one block has to be there first, or the fall to a single block below would prove
    // nothing.
    ASSERT_GT(form->GetRows()->GetCount(), 1);
    EXPECT_EQ(Open(form, CString()), nullptr);
    EXPECT_FALSE(form->HasRecordset());
    EXPECT_EQ(form->GetRows()->GetCount(), 1);
    EXPECT_EQ(form->GetRowCount(), 1);
    EXPECT_EQ(Cell(form, 0, 0), "");
    // The one block stands for its own row and no rows after it, which agrees with the row count
    // of 1.
    EXPECT_EQ(static_cast<CUnitArray*>(form->GetRows()->GetHead())->GetFurtherRows(), 0);

    // No fields at all: nothing to select, and the batch says why.
    auto* none = AddRegularForm<TestForm>(d, 10, 1);
    // Set up by hand because MakeForm binds a field for each column, and here there must be none.
    none->SetProjectDatabase(Database());
    none->ClearFieldBindings();
    EXPECT_EQ(U(Select(none)), "");
    EXPECT_TRUE(batch.GetTexts().GetSize() > 0);
}

// The binding says just kFieldLong, the same as for an ordinary number. After the opening the
// counter column is locked, because the database gives its value; the text beside it stays
// editable.
TEST_F(BoundFormTest, AnAutoIncrementLongColumnIsReadOnly)
{
    TestForm* form = MakeForm({{"计数.编号", kFieldLong}, {"计数.名", kFieldText}});
    ASSERT_NE(Open(form, Select(form)), nullptr);
    EXPECT_TRUE(form->GetColumnUnit(0)->IsReadOnly());
    EXPECT_FALSE(form->IsFieldEditable(0));
    EXPECT_FALSE(form->GetColumnUnit(1)->IsReadOnly());
    // The state after an opening whose types were accepted. A form with a refused column ends at
    // 32 instead.
    EXPECT_EQ(form->GetTypeCheckState(), 16);
}

// What the form view asks any form about its records, answered by a bound
// form from its record set and current cell.
// Each opening renews the cells of the last page in their column's run: a run
// changed in between gives the renewed cells its height, not the last one's.
TEST_F(BoundFormTest, ARunChangedBetweenOpeningsGivesTheRenewedCellsItsHeight)
{
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"明细.数量", kFieldLong}});
    ASSERT_NE(form->GetDefaultBlock(), nullptr);
    const CString sql = Select(form);
    // Gives -1 when the row has no cell, so a missing cell can't be mistaken for one of the right
    // height.
    const auto firstLineHeight = [&](int row) {
        const CContentBlock* cell = CellAt(form, row, 1);
        return cell ? static_cast<const LayoutLine*>(cell->Lines().GetHead())->textHeight : -1;
    };
    ASSERT_TRUE(Open(form, sql));
    const int before = firstLineHeight(1);
    RunFormat big{};
    // The format starts as a copy of the block's own, so the size is all that differs when it is
    // set again.
    ASSERT_TRUE(form->GetDefaultBlock()->GetDefaultFormat(&big));
    // A negative lfHeight asks for a character height in pixels. The lower bound of 8 keeps the
    // result negative and visible even if before were -1 or tiny: a height of 13 gives -39, one of
    // 5 gives -24.
    big.font.lfHeight = -3 * std::max(8, before);
    big.pointSize *= 3;
    form->GetDefaultBlock()->SetDefaultFormat(&big);
    ASSERT_TRUE(Open(form, sql));
    EXPECT_EQ(Cell(form, 1, 1), "5");
    // A line's height is the font's height plus the vertical shift of its effect, both taken
    // without their sign.
    EXPECT_EQ(firstLineHeight(1), std::abs(big.font.lfHeight) + std::abs(big.effectYPixels));
    // Guards the check above: it would mean little if the new format happened to give the old
    // height.
    EXPECT_NE(firstLineHeight(1), before);
}

// A reopening loads its page into the blocks already on the list, in their
// order; blocks the page does not need go, and a longer page adds new ones.
TEST_F(BoundFormTest, AReopenedPageRenewsTheListedBlocksAndDropsTheRest)
{
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"明细.数量", kFieldLong}});
    // Collects the addresses of the blocks in list order. They are compared and not followed, so
    // it does no harm that a later opening may have deleted some of them.
    const auto blocks = [&] {
        std::vector<void*> listed;
        for (POSITION p = form->GetRows()->GetHeadPosition(); p;)
            listed.push_back(form->GetRows()->GetNext(p));
        return listed;
    };
    ASSERT_NE(Open(form, Select(form)), nullptr);
    const std::vector<void*> all = blocks();
    // One block is about to be dropped, and at least one must be left to show that it was kept.
    ASSERT_GE(all.size(), 2u);

    ASSERT_NE(Open(form, Select(form, "WHERE [数量] > 4")), nullptr);
    const std::vector<void*> fewer = blocks();
    ASSERT_EQ(fewer.size(), all.size() - 1);
    // The blocks that stay are the first ones of the old list, the same objects. The first block
    // held record 1 and now holds record 2, so what it shows must come from the new records.
    EXPECT_TRUE(std::equal(fewer.begin(), fewer.end(), all.begin()));
    EXPECT_EQ(Cell(form, 0, 0), "2");
    EXPECT_EQ(Cell(form, 0, 1), "5");
    EXPECT_EQ(Cell(form, 1, 0), "") << "the append row";
    ASSERT_NE(form->GetActiveUnit(), nullptr);
    // The active unit keeps a pointer to its cell's content. After a renewal it has to point to
    // the content now in row 0, or it would go on with the old one.
    EXPECT_EQ(form->GetActiveUnit()->GetContent(), CellAt(form, 0, 0)) << "the unit shows the renewed cell";

    ASSERT_NE(Open(form, Select(form)), nullptr);
    const std::vector<void*> again = blocks();
    ASSERT_EQ(again.size(), all.size());
    // The blocks kept through the shorter page stay in front and the new one follows them. The new
    // block is not compared with the dropped one, whose address may or may not be used again.
    EXPECT_TRUE(std::equal(fewer.begin(), fewer.end(), again.begin()));
    EXPECT_EQ(Cell(form, 0, 0), "1");
    EXPECT_EQ(Cell(form, 1, 0), "2");
    EXPECT_EQ(Cell(form, 1, 1), "5");
}

// While the count is pending, a page reads on by its moves: records fewer
// than the window end the page at the last one with the count known; more
// leave it pending, one record past the page known. Either way the record
// set stands on the page's first record afterwards.
TEST_F(BoundFormTest, APendingCountsPageEndsWhereTheRecordsDo)
{
    // A window of 3 rows is larger than the two records at first, and smaller than the five that
    // are there after the inserts.
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"明细.数量", kFieldLong}}, 3);
    // Reads the first field, 行号, straight from the record set and not from a cell. It therefore
    // tells where the set itself stands: 1 means the first record.
    const auto firstRecord = [&] {
        COleVariant value;
        form->GetRecordset()->GetFieldValue(0, value);
        return value.lVal;
    };
    ASSERT_NE(Open(form, Select(form)), nullptr);
    EXPECT_FALSE(form->IsCountPending());
    // The row count takes in the append row, so that is subtracted to get the number of records
    // known so far.
    EXPECT_EQ(form->GetRowCount() - form->GetAppendRows(), 2);
    EXPECT_EQ(Cell(form, 1, 1), "5");
    EXPECT_EQ(Cell(form, 2, 0), "") << "the append row";
    EXPECT_EQ(form->GetRows()->GetCount(), 2) << "a block per record";
    EXPECT_EQ(batch.GetTexts().GetSize(), 0) << "nothing is read past the last record";
    EXPECT_EQ(firstRecord(), 1);

    // Added through the database and not through the form, so the form learns of them at the next
    // opening.
    for (const char* row : {"(3, 100, 7)", "(4, 100, 9)", "(5, 100, 11)"})
        Exec(Database()->GetDaoDatabase(), (std::string("INSERT INTO 明细 VALUES ") + row).c_str());
    ASSERT_NE(Open(form, Select(form)), nullptr);
    ASSERT_EQ(form->GetVisibleRows(), 3);
    EXPECT_TRUE(form->IsCountPending());
    // Five records exist, but the page read 3 and found one more behind it. The count stays at 3 +
    // 1 = 4 until something reaches the end.
    EXPECT_EQ(form->GetRowCount() - form->GetAppendRows(), 4) << "the page and the record after it";
    EXPECT_EQ(Cell(form, 2, 0), "3");
    EXPECT_EQ(Cell(form, 2, 1), "7");
    EXPECT_EQ(firstRecord(), 1);
    // Going to the last record has to reach the end of the set, and this settles the count at 5.
    form->MoveLastRecord(1, 1);
    EXPECT_FALSE(form->IsCountPending());
    EXPECT_EQ(form->GetRowCount() - form->GetAppendRows(), 5);
}

// The same questions are asked in three states: bound but not opened, opened with records, and
// opened with none. Being bound, having a record set and having records are told apart.
TEST_F(BoundFormTest, TheViewsRecordQueriesAnswerFromTheRecordSet)
{
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"明细.数量", kFieldLong}});
    // The view knows forms by their base class, so the questions go through a base pointer and
    // reach the bound form's own answers.
    CTableForm* asked = form;
    EXPECT_TRUE(asked->HasRecordBinding()) << "the fields are bound before anything is open";
    EXPECT_FALSE(asked->CanMoveRecord());
    EXPECT_FALSE(asked->IsRecordBound());
    EXPECT_FALSE(asked->GetRecordSource());
    // A form with no record set does not count as having an empty one; the answer becomes true at
    // the end of this test, when a set is open and has no records.
    EXPECT_FALSE(asked->IsRecordSetEmpty());

    ASSERT_NE(Open(form, Select(form)), nullptr);
    EXPECT_TRUE(asked->CanMoveRecord());
    EXPECT_TRUE(asked->IsRecordBound());
    EXPECT_TRUE(asked->GetRecordSource());
    EXPECT_FALSE(asked->IsRecordSetEmpty());
    form->MoveToCell(0, 1, 0);
    EXPECT_EQ(U(asked->GetActiveFieldName()), "数量");
    // The condition belongs to column 1 and compares [行号] with the value in column 0. The current
    // row is record 1, so the name and the value make [行号] = 1.
    form->SetChoiceConditions(1, {{G("[行号]"), {0}}});
    EXPECT_EQ(U(asked->BuildKeyCondition()), "[行号] = 1");
    // A text without references to fields comes back as it was.
    EXPECT_EQ(U(asked->ExpandFieldReferences(G("SELECT [名称] FROM [客户]"))), "SELECT [名称] FROM [客户]");

    // The quantities are 3 and 5, so nothing passes. The set is open but empty, and the current
    // cell can be nowhere but on the append row.
    ASSERT_NE(Open(form, Select(form, "WHERE [数量] > 100")), nullptr);
    EXPECT_TRUE(asked->IsRecordSetEmpty());
    EXPECT_EQ(U(asked->BuildKeyCondition()), "") << "the append row has no key";
}

// Three failures end differently: having no current record is accepted and the set stays, another
// error in the middle drops the set, and a refused statement also raises the failure flag.
TEST_F(BoundFormTest, ErrorsWhileOpening)
{
    // No current record: the set is kept, with no extra rows.
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}});
    form->duringOpening = [] { ThrowDaoError(3021); };
    CDaoRecordset* kept = Open(form, Select(form));
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(static_cast<CUnitArray*>(form->GetRows()->GetTail())->GetFurtherRows(), 0);

    // Any other error drops it and is told.
    TestForm* other = MakeForm({{"明细.行号", kFieldLong}});
    other->duringOpening = [] { ThrowDaoError(3078); };
    EXPECT_EQ(Open(other, Select(other)), nullptr);
    EXPECT_GT(CMsgBatch::GetDaoErrorCount(), 0);

    // A statement the database refuses: the failure flag and one empty row.
    TestForm* bad = MakeForm({{"无此表.x", kFieldLong}});
    int failed = 0;
    // The table is not in the database, but composing the SQL does not look for it. The statement
    // fails when it is run, and the form ends with one empty row, as it does for an empty SQL.
    EXPECT_EQ(Open(bad, Select(bad), &failed), nullptr);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(bad->GetRowCount(), 1);
}

// One column of the wrong type is enough to refuse the whole record set. The column that does fit
// is locked too, and the details name the field that does not.
TEST_F(BoundFormTest, AColumnWhoseUnitRefusesTheFieldTypeMakesTheFormReadOnly)
{
    // A check box holds a boolean, not a date.
    TestForm* form = MakeForm({{"订单.单号", kFieldLong}, {"订单.日期", kFieldDate}});
    // There is one entry per column: an empty one leaves column 0 as it was, and 是 turns column 1
    // into a check box.
    CStringArray checked;
    checked.Add(CString());
    checked.Add(G("是"));
    form->SetCheckedValues(checked);
    // MakeForm already made the units before there were checked values. They have to be made
    // again, or the date column would keep the unit it had.
    form->CreateColumnUnits(nullptr);
    int failed = 0;
    EXPECT_EQ(Open(form, Select(form), &failed), nullptr);
    EXPECT_EQ(form->GetTypeCheckState(), 32);
    EXPECT_TRUE(form->GetColumnUnit(0)->IsReadOnly());
    // The details must not be empty before their first entry is read in the next check.
    ASSERT_GT(CMsgBatch::GetDetails().GetSize(), 0);
    EXPECT_NE(U(CMsgBatch::GetDetails()[0]).find("订单.日期"), std::string::npos);
}

// Each row of the table is one column. The unit follows from the field kind, the format, the
// checked value, the union and the formula together, so all of these are set before
// CreateColumnUnits runs.
TEST_F(BoundFormTest, ColumnUnitsFollowTheirFields)
{
    // Column 3 is a check box in an option-button union, column 6 one
    // outside a union; column 5 shows a formula and no field.
    const struct {
        // Null for the column that has no field; no binding is added for it, and its kind is -1.
        const char* field;
        int kind;
        const char* format;
        const std::type_info& unit;
    } cases[] = {{"t.dec", kFieldDecimal, "", typeid(CUnit)},
                 {"t.memo1", kFieldMemo, "999", typeid(CMaskedTextUnit)},
                 {"t.memo2", kFieldMemo, "", typeid(CUnit)},
                 {"t.flag", kFieldBoolean, "", typeid(COptionButtonUnit)},
                 {"t.text", kFieldText, "", typeid(CMaxLengthTextUnit)},
                 {nullptr, -1, "", typeid(CNumberUnit)},
                 {"t.mark", kFieldText, "", typeid(COptionButtonUnit)},
                 {"t.photo", kFieldPicture, "", typeid(CPictureUnit)},
                 {"t.object", kFieldOle, "", typeid(COleObjectUnit)},
                 {"t.doc", kFieldDocument, "", typeid(CFileUnit)},
                 {"t.note", kFieldFormattedText, "", typeid(CFormattedTextUnit)}};
    const int n = int(std::size(cases));
    auto* form = AddRegularForm<TestForm>(d, 5, n);
    form->ClearFieldBindings();
    CStringArray checked, options;
    // The column number is passed to each binding, so the fields after column 5 keep their own
    // columns although that one adds no binding.
    for (int c = 0; c < n; ++c) {
        if (cases[c].field)
            form->AddFieldBinding(G(cases[c].field), cases[c].kind, 50, c, 0, CString());
        form->AddColumnFormat(G(cases[c].format), 0, cases[c].kind);
        // Just column 6 has a checked value, which makes its text field a check box. Without one,
        // the text field t.text in column 4 gets a unit with a length limit.
        checked.Add(c == 6 ? G("是") : CString());
        // Each column adds four texts, so those of column c start at index 4 * c; column 6 finds
        // its own at 24 to 27.
        for (const char* t : {"是", "否", "对", "错"})
            options.Add(G(t));
    }
    CUnitField* option = form->GetColumnBinding(3);
    option->SetContentType(CUnitField::kFieldDefinition);
    ASSERT_TRUE(option->SetUnionHead(0, 0xFF00));
    CUnitField* computed = form->GetColumnBinding(5);
    // A formula in place of a field makes column 5 a number unit, for it shows a computed value.
    computed->SetContentType(CUnitField::kFieldDefinition);
    computed->Definition().formula = G("[1]+[2]");
    form->SetCheckedValues(checked);
    form->CreateColumnUnits(&options);

    for (int c = 0; c < n; ++c) {
        CUnit* unit = form->GetColumnUnit(c);
        ASSERT_NE(unit, nullptr);
        // typeid of the object gives its actual class, so a class derived from the expected one
        // would not pass. The two memo fields differ just in their format: the mask 999 gives a
        // masked unit, the empty format a plain one.
        EXPECT_EQ(typeid(*unit), cases[c].unit) << "column " << c;
        EXPECT_EQ(typeid(*form->GetColumnPainter(c)), cases[c].unit) << "the painter of column " << c;
    }
    EXPECT_EQ(static_cast<CNumberUnit*>(form->GetColumnUnit(5))->GetNumberType(), 5);
    EXPECT_EQ(form->GetColumnUnit(7)->GetDisplayMode(), CPictureUnit::kDescription);
    // The value stored for a checked box is 是, but what the user sees is the caption 对, taken from
    // the column's texts.
    EXPECT_EQ(U(static_cast<COptionButtonUnit*>(form->GetColumnUnit(6))->GetCheckedCaption()), "对");
}

// The same cell can be read as text and as a value typed by its field, and writing the text it
// already holds is not a change.
TEST_F(BoundFormTest, ACellTextBecomesAValueOfItsField)
{
    TestForm* form = MakeForm({{"订单.单号", kFieldLong}, {"订单.日期", kFieldDate}});
    ASSERT_NE(Open(form, Select(form)), nullptr);
    COleVariant value;
    CString text;
    // The value is made from the text by the field's type: "100" in a long field becomes the
    // number 100 in a VT_I4.
    form->GetCellTextAtRow(text, 0, 0, &value, nullptr);
    EXPECT_EQ(U(text), "100");
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 100);
    short type = 0;
    form->GetCellTextAtRow(text, 0, 1, &value, &type);
    EXPECT_EQ(type, dbDate);
    EXPECT_EQ(value.vt, VT_DATE);

    // Returns 1 when the text differs from the one in the cell and 0 when it does not.
    EXPECT_EQ(form->SetCellTextAt(nullptr, 0, 0, G("101")), 1);
    EXPECT_EQ(form->SetCellTextAt(nullptr, 0, 0, G("101")), 0) << "the same text again changes nothing";
    // The form has columns 0 and 1. Asking for column 7 gives an empty text and a message instead
    // of reading beyond the columns.
    form->GetCurrentRowCellText(text, 7, nullptr);
    EXPECT_EQ(U(text), "");
    EXPECT_GT(batch.GetTexts().GetSize(), 0) << "a column past the last is told";
}

// Keys of three kinds: a text holding both quotes, a date, and a number
// typed with thousands separators.
class KeyConditionTest : public BoundFormTest {
protected:
    // Replaces the tables of the base fixture, whose SetUp is not called, so these tests see just
    // the four tables made here.
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "入库", {{"代码", dbText}, {"日", dbDate}, {"号", dbLong}});
            MakeTable(db, "货", {{"代码", dbText}, {"货名", dbText}});
            MakeTable(db, "期", {{"日", dbDate}, {"期名", dbText}});
            MakeTable(db, "号表", {{"号", dbLong}, {"号名", dbText}});
            // In SQL an apostrophe inside single quotes is doubled, so the stored text is O'Brien
            // "x". With both kinds of quote in one key, neither kind can enclose it without
            // doubling.
            Exec(db, "INSERT INTO 货 VALUES ('O''Brien \"x\"', '货一')");
            Exec(db, "INSERT INTO 期 VALUES (#2024-05-01#, '期一')");
            Exec(db, "INSERT INTO 号表 VALUES (1234, '号一')");
            Exec(db, "INSERT INTO 入库 VALUES ('O''Brien \"x\"', #2024-05-01#, 1234)");
        });
        // All three relations end in 入库, so a single row there holds a text key, a date key and a
        // number key, each with its own table to look in.
        SetRelations(doc, {{"r1", "货", "代码", "入库", "代码"},
                           {"r2", "期", "日", "入库", "日"},
                           {"r3", "号表", "号", "入库", "号"}});
    }
};

// Follows the same three keys through each place that turns a cell into SQL: the lookups, the
// condition of a choice list and the record hint. Each must write text, dates and numbers so that
// the database finds the row.
TEST_F(KeyConditionTest, LookupsChoiceListsAndRecordHintsFindTheRowForEveryKind)
{
    TestForm* form = MakeForm({{"入库.代码", kFieldText}, {"入库.日", kFieldDate}, {"入库.号", kFieldLong},
                               {"货.货名", kFieldText}, {"期.期名", kFieldText}, {"号表.号名", kFieldText}});
    ASSERT_NE(Open(form, Select(form)), nullptr);
    ASSERT_EQ(form->GetLookupRuleCount(), 3);
    form->MoveLastRecord(1, 0); // the append row
    ASSERT_TRUE(form->IsOnAppendRow());
    // Kept because the current cell moves about below, while the checks go on reading this row.
    const int row = form->GetCurrentPosition().row;
    form->SetCellTextAt(nullptr, row, 0, G("O'Brien \"x\""));
    form->SetCellTextAt(nullptr, row, 1, G("2024-05-01"));
    // Typed with a separator, as a user may do. The condition has to hold 1234, since a comma
    // there would break the statement.
    form->SetCellTextAt(nullptr, row, 2, G("1,234"));
    form->MoveToCell(row, 0, 0);

    EXPECT_EQ(form->FillFromLookupTables(0), 1);
    EXPECT_EQ(Cell(form, row, 3), "货一");
    EXPECT_EQ(Cell(form, row, 4), "期一");
    EXPECT_EQ(Cell(form, row, 5), "号一");

    form->SetChoiceConditions(0, {{G("代码;日;号"), {0, 1, 2}}});
    const CString choice = form->GetCurrentRecordCondition();
    form->SetBuiltByOwner(1);
    form->SetRecordHintKeyColumns({0, 1, 2});
    RecordHintSettings settings;
    // Columns and names are parallel lists: entry i of the names is compared with the cell in
    // column i of the list beside it. The second pair carries on the condition of the first with
    // AND.
    settings.firstColumns = {0, 1};
    settings.firstNames.Add(G("[代码]"));
    settings.firstNames.Add(G("[日]"));
    settings.secondColumns = {2};
    settings.secondNames.Add(G("[号]"));
    const CString hint = form->GetRecordHintCondition(&settings);
    // rfind with position 0 asks whether the text starts this way. The key stands in double
    // quotes, so its own double quotes are doubled and the apostrophe is left alone.
    EXPECT_EQ(U(hint).rfind("[代码]=\"O'Brien \"\"x\"\"\" AND [日]=#", 0), 0u) << U(hint);
    EXPECT_NE(U(hint).find(" AND [号]=1234"), std::string::npos) << U(hint);
    // Both conditions are run against the real table, whose one record holds exactly these three
    // keys. A wrong quote, date or number would give an error or no record.
    for (const CString& condition : {choice, hint}) {
        CDaoRecordset found(&Database()->GetDaoDatabase());
        found.Open(dbOpenDynaset, G("SELECT * FROM [入库] WHERE ") + condition, dbReadOnly);
        EXPECT_FALSE(found.IsEOF()) << U(condition);
    }

    // Leaving a key's cell along the row fills the row.
    form->SetCellTextAt(nullptr, row, 3, CString());
    // The filled cell was emptied first, so the name can be back just because moving from column 0
    // to column 1 ran the lookup again.
    form->MoveToCell(row, 1, 0);
    EXPECT_EQ(Cell(form, row, 3), "货一");
    form->MoveToCell(row, 0, 0);

    // A number key that is no number fills nothing and runs no statement.
    form->SetCellTextAt(nullptr, row, 2, G("1 OR 1=1"));
    form->SetCellTextAt(nullptr, row, 5, G("旧"));
    form->FillFromLookupTables(0);
    EXPECT_EQ(Cell(form, row, 5), "旧");
}

// Searching moves the current cell to what it finds, and the current record goes with it. The text
// searched for is in a column filled by a lookup, so such cells are searched too.
TEST_F(BoundFormTest, TextIsFoundCellByCellAndKeptColumnsCannotBeEdited)
{
    TestForm* form = MakeForm(kChain);
    ASSERT_NE(Open(form, Select(form)), nullptr);
    int row = 0, column = 0;
    EXPECT_EQ(form->FindTextInTable(G("乙公司"), 1, 0), 1);
    form->GetCurrentCell(&row, &column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 5);
    // Both lines belong to the same customer, so the text is in column 5 of both rows. This search
    // goes on behind the cell just found instead of finding it again.
    EXPECT_EQ(form->FindTextInTable(G("乙公司"), 1, 1), 1) << "the next one, in the second row";
    form->GetCurrentCell(&row, &column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(form->GetCurrentRecord(), 1);
    // The current cell is in the last record's row, so the column has no further match and the
    // result is 0.
    EXPECT_EQ(form->FindTextInColumn(G("乙公司"), 1, 1), 0);

    int locked = 0;
    EXPECT_TRUE(form->CanEditCell(0, 2, &locked));
    EXPECT_FALSE(form->CanEditCell(0, 5, &locked)) << "filled by a lookup";
}

// Records are stored one row at a time: a range over several records is not
// cleared, or the other rows would show values their records do not hold.
TEST_F(BoundFormTest, CuttingARangeOfRecordCellsClearsNothing)
{
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"明细.单号", kFieldLong}, {"明细.数量", kFieldLong}});
    ASSERT_NE(Open(form, Select(form)), nullptr);
    // The current cell is where the selection starts; the points below extend it down the same
    // column over both records.
    form->MoveToCell(0, 2, 0);
    for (int row : {0, 1}) {
        const CPoint at = form->GetCellRect(row, 2).CenterPoint();
        form->ExtendSelectionToPoint(at.x, at.y);
        form->ExtendSelectionToPoint(at.x, at.y);
    }
    // Without a selection the cut would have no range to refuse, and the checks below would not
    // test it.
    ASSERT_TRUE(form->HasSelection());
    form->CutActiveUnit();
    EXPECT_EQ(Cell(form, 0, 2), "3");
    EXPECT_EQ(Cell(form, 1, 2), "5");
    EXPECT_FALSE(form->IsDocumentModified());
}

// What the cell's drop-down picks becomes its text like typed text: the
// record counts as changed, and the same pick again changes nothing.
TEST_F(BoundFormTest, APickedChoiceOrDayBecomesTheCellsTextAndMarksTheRecord)
{
    TestForm* form = MakeForm({{"订单.单号", kFieldLong}, {"订单.客户号", kFieldLong}, {"订单.日期", kFieldDate}});
    ASSERT_NE(Open(form, Select(form)), nullptr);
    form->MoveToCell(0, 1, 0);
    EXPECT_EQ(form->OnChoiceListPick(G("7")), 1);
    EXPECT_EQ(Cell(form, 0, 1), "7");
    EXPECT_TRUE(form->IsDocumentModified());
    // The current column holds a number, so the picked day is refused with 0.
    EXPECT_EQ(form->OnCalendarPick(COleDateTime(2024, 6, 2, 0, 0, 0)), 0) << "no date unit here";

    form->MoveToCell(0, 2, 0);
    EXPECT_EQ(form->OnCalendarPick(COleDateTime(2024, 6, 2, 0, 0, 0)), 1);
    COleVariant value;
    CString text;
    form->GetCurrentRowCellText(text, 2, &value);
    // The type is checked before the date is read, since value.date has a meaning just for
    // VT_DATE.
    ASSERT_EQ(value.vt, VT_DATE) << U(text);
    EXPECT_EQ(COleDateTime(value.date).GetDay(), 2);
    EXPECT_EQ(COleDateTime(value.date).GetMonth(), 6);
    EXPECT_EQ(form->SaveRecord(), 1);
    // Reads through a record set of its own, so the check sees what was stored and not what the
    // form's cells show.
    CDaoRecordset stored(&Database()->GetDaoDatabase());
    stored.Open(dbOpenSnapshot, G("SELECT COUNT(*) FROM 订单 WHERE 客户号 = 7 AND 日期 = #2024-06-02#"));
    COleVariant count = stored.GetFieldValue(0);
    // The type in which COUNT(*) arrives is left to the database, so it is converted before lVal
    // is read.
    count.ChangeType(VT_I4);
    EXPECT_EQ(count.lVal, 1);
}

// The link is tested first on the record set directly, with a working master and three that fail,
// and then through AddRecord as a user would meet it.
TEST_F(BoundFormTest, ANewDetailRecordTakesItsLinkFieldsFromTheMasterOrIsNotAdded)
{
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"明细.数量", kFieldLong}, {"明细.单号", kFieldLong}});
    CDaoRecordset* rs = Open(form, Select(form));
    ASSERT_NE(rs, nullptr);
    // The list holds positions in the master's values, and the links go to the last fields of the
    // form. With {1}, the second value, 100, goes into the last field, 单号; the 7 in front is not
    // used.
    form->SetLinkFields({1}, [](std::vector<COleVariant>& values) {
        values = {COleVariant(LONG(7)), COleVariant(LONG(100))};
        return true;
    });
    // DAO lets fields be set just between AddNew or Edit and Update. CancelUpdate then drops the
    // unfinished record, so nothing is stored.
    rs->AddNew();
    EXPECT_EQ(form->FillLinkFields(), 1);
    EXPECT_EQ(rs->GetFieldValue(2).lVal, 100) << "the last field takes the master's second value";
    rs->CancelUpdate();

    // A master without values, or with too few, or a value the link field
    // cannot take, stops the addition; the batch says why.
    const std::function<bool(std::vector<COleVariant>&)> masters[] = {
        [](std::vector<COleVariant>&) { return false; },
        [](std::vector<COleVariant>& values) {
            // Two values are given, but position 3 below needs at least four, so the list is too
            // short.
            values.assign(2, COleVariant(LONG(1)));
            return true;
        },
        [](std::vector<COleVariant>& values) {
            // Four values are enough for position 3, but a text that is no number can't go into
            // the long field 单号.
            values.assign(4, COleVariant(G("不是数")));
            return true;
        }};
    for (const auto& master : masters) {
        form->SetLinkFields({3}, master);
        rs->AddNew();
        // The count is taken anew for each master, so each refusal must add exactly one error of
        // its own.
        const int errors = CMsgBatch::GetDaoErrorCount();
        EXPECT_EQ(form->FillLinkFields(), 0);
        EXPECT_EQ(CMsgBatch::GetDaoErrorCount(), errors + 1);
        rs->CancelUpdate();
    }
    CMsgBatch::Clear();

    // Typed into the new-record row, the refused addition is shown and
    // nothing is stored; the row keeps what was typed.
    std::vector<std::string> shown;
    // Collects the messages instead of showing them, and answers No. The previous handler is put
    // back after AddRecord so later message boxes don't reach this local list.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        shown.push_back(U(CString(r.text)));
        return IDNO;
    });
    form->SetLinkFields({0}, masters[0]);
    ASSERT_EQ(form->GoToAppendRow(), 1);
    ASSERT_TRUE(form->SetCurrentRowCellText(nullptr, 0, G("9")));
    // The cell is marked as changed by hand, since the text was set by the test and not typed into
    // the unit.
    form->BlockAt(form->GetCurrentPosition().block)->GetCell(0)->SetModified(1);
    int added = 0;
    EXPECT_EQ(form->AddRecord(&added), 0);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(Cell(form, form->GetCurrentPosition().row, 0), "9");
    CDaoRecordset stored(&Database()->GetDaoDatabase());
    // Two is the number of lines made in SetUp, so the refused record did not reach the table.
    stored.Open(dbOpenSnapshot, G("SELECT COUNT(*) FROM 明细"));
    COleVariant count = stored.GetFieldValue(0);
    count.ChangeType(VT_I4);
    EXPECT_EQ(count.lVal, 2);
}

// The key is filled in when the current cell comes to the append row, and just when the form
// stands inside another.
TEST_F(BoundFormTest, InsideAMasterFormTheNewRecordRowShowsTheMastersKey)
{
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"明细.数量", kFieldLong}, {"明细.单号", kFieldLong}});
    ASSERT_NE(Open(form, Select(form)), nullptr);
    CStringArray keys;
    keys.Add(G("单号"));
    // The name 单号 is matched with the column bound to 明细.单号, which is column 2; that is where the
    // master's value will appear.
    form->ResolveKeyFields(keys, G("明细"), 1);
    form->SetMasterKeyValues([](std::vector<COleVariant>& values) {
        values = {COleVariant(LONG(42))};
        return true;
    });
    const int appendRow = form->GetRowCount() - 1; // the count takes in the new-record row
    form->MoveToCell(appendRow, 0, 0);
    ASSERT_TRUE(form->IsOnAppendRow());
    EXPECT_EQ(Cell(form, appendRow, 2), "") << "a form standing alone has no master";
    form->SetInnerForm(1);
    // The cell has to leave the append row and come back, because the row was reached before the
    // form became an inner one.
    form->MoveToCell(0, 0, 0);
    form->MoveToCell(appendRow, 0, 0);
    ASSERT_TRUE(form->IsOnAppendRow());
    EXPECT_EQ(Cell(form, appendRow, 2), "42");
}

// A column whose unit cannot take its field's stored type refuses the
// records: the batch names the field, every unit becomes read-only and the
// check is not run again.
TEST_F(BoundFormTest, AFieldOfAnotherTypeLeavesEveryUnitReadOnly)
{
    // 数量 is stored as a number but bound here as a date, so its unit and the record set disagree.
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"明细.数量", kFieldDate}, {"明细.单号", kFieldLong}});
    CMsgBatch::Clear();
    int failed = 0;
    EXPECT_EQ(Open(form, Select(form), &failed), nullptr);
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_EQ(U(CMsgBatch::GetTexts()[0]), "发现类型不匹配。");
    ASSERT_EQ(CMsgBatch::GetDetails().GetSize(), 1);
    EXPECT_NE(U(CMsgBatch::GetDetails()[0]).find("字段“明细.数量”"), std::string::npos);
    for (int c = 0; c < form->GetColumnCount(); ++c)
        EXPECT_TRUE(form->GetColumnUnit(c)->IsReadOnly()) << c;
    // Emptied so that a second report would be seen. The result is 0 again, but without new
    // messages.
    CMsgBatch::Clear();
    EXPECT_EQ(form->CheckFieldTypes(), 0);
    EXPECT_TRUE(CMsgBatch::IsEmpty()) << "the failed check is kept";
}

// The key cells of a new detail line follow the master as it stands when
// the line is added; a master with no key refuses the line.
TEST_F(BoundFormTest, ANewDetailLineTakesTheMastersKeyWhenAdded)
{
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"明细.数量", kFieldLong}, {"明细.单号", kFieldLong}});
    ASSERT_NE(Open(form, Select(form)), nullptr);
    CStringArray keys;
    keys.Add(G("单号"));
    form->ResolveKeyFields(keys, G("明细"), 1);
    form->SetInnerForm(1);
    // The master is two variables that the function reads through references, so the test can
    // change the master after the row has been shown.
    LONG masterKey = 100;
    bool hasKey = true;
    form->SetMasterKeyValues([&](std::vector<COleVariant>& values) {
        values = {COleVariant(masterKey)};
        return hasKey;
    });
    const MessageBoxHandler previous = SetMessageBoxHandler([](const MessageBoxRequest&) { return IDOK; });
    const struct {
        LONG line;
        bool hasKey;
        int added;
    } cases[] = {{3, true, 1}, {4, false, 0}};
    for (const auto& c : cases) {
        // Counted anew in each round, because a line that was added moves the append row down by
        // one.
        const int appendRow = form->GetRowCount() - 1;
        form->MoveToCell(appendRow, 0, 0);
        ASSERT_TRUE(form->IsOnAppendRow());
        // The row was shown while the key was 100. The stored line must have 200, which proves
        // that the key is asked for again when the line is added.
        masterKey = 200; // the master moved on after the row was shown
        hasKey = c.hasKey;
        CString line;
        line.Format("%ld", long(c.line));
        ASSERT_TRUE(form->SetCurrentRowCellText(nullptr, 0, line));
        form->BlockAt(form->GetCurrentPosition().block)->GetCell(0)->SetModified(1);
        int added = 0;
        form->AddRecord(&added);
        EXPECT_EQ(added, c.added) << c.line;
        // The next round must reach its append row with the master in its first state again, key
        // and all.
        masterKey = 100;
        hasKey = true;
        CMsgBatch::Clear();
    }
    SetMessageBoxHandler(previous);
    CDaoRecordset stored(&Database()->GetDaoDatabase());
    stored.Open(dbOpenSnapshot, G("SELECT 单号 FROM 明细 WHERE 行号 >= 3"));
    ASSERT_FALSE(stored.IsEOF());
    EXPECT_EQ(stored.GetFieldValue(0).lVal, 200);
    stored.MoveNext();
    EXPECT_TRUE(stored.IsEOF()) << "no line without its master's key";
}

// A key field that the form shows is found as a column and locked; one that it does not show is
// given back as a name to add to the SELECT.
TEST_F(BoundFormTest, KeyFieldsOfADetailsRelationBecomeReadOnlyColumnsOrNamesToSelect)
{
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"订单.单号", kFieldLong}, {"明细.单号", kFieldLong}});
    CStringArray keys;
    keys.Add(G("单号"));
    keys.Add(G("年份"));
    // With 0 as the last argument the names without a column are collected as well. With 1,
    // further down, they are left out.
    form->ResolveKeyFields(keys, G("明细"), 0);
    EXPECT_EQ(form->GetKeyColumns(), std::vector<int>{2}) << "the field of the given table, not the other's";
    ASSERT_EQ(form->GetMissingKeyNames().GetSize(), 1);
    EXPECT_EQ(U(form->GetMissingKeyNames()[0]), "[明细].[年份]");
    // The states made by MakeForm are older than the key columns, so they are made again to take
    // the lock in.
    form->InitColumnStates();
    EXPECT_FALSE(form->IsColumnEnabled(2));
    EXPECT_TRUE(form->GetColumnUnit(2)->IsReadOnly());
    form->ResolveKeyFields(keys, G("明细"), 1);
    EXPECT_EQ(form->GetMissingKeyNames().GetSize(), 0) << "only matches asked for";
}

// Columns inserted into and deleted from a bound form keep every column on
// its own field; undoing the edits brings back the columns with their
// fields and editing units, the form's own unit standing in meanwhile.
TEST_F(BoundFormTest, InsertedAndDeletedColumnsKeepEachColumnOnItsField)
{
    BasicTestDocument<CZarnDoc> u; // a document with an undo log
    u.EnableUndo();
    TestForm* form = MakeFormIn(u, {{"订单.单号", kFieldLong}, {"订单.日期", kFieldDate}, {"订单.客户号", kFieldLong}});
    // The form has to be the active one of its document before the columns are edited and the
    // edits undone through the list.
    u.list.ActivateForm(u.dc, form, 0);
    ASSERT_NE(Open(form, Select(form)), nullptr);
    // Reads the first row across whatever columns there are now, so a column that lost its field
    // or took a neighbour's shows up as a wrong text.
    auto shown = [form] {
        std::vector<std::string> texts;
        for (int c = 0; c < form->GetColumnCount(); ++c) {
            CString text;
            COleVariant value;
            form->GetCellTextAtRow(text, 0, c, &value, nullptr);
            texts.push_back(U(text));
        }
        return texts;
    };
    // The bound columns have their editing units; the current one's is active.
    auto unitsInPlace = [form](std::vector<int> bound) {
        for (int c : bound)
            if (!form->GetColumnUnit(c))
                return false;
        // An inserted column has no field and may have no unit. When the current column is such a
        // one, there is nothing to compare with the active unit.
        CUnit* current = form->GetColumnUnit(form->GetCurrentColumnIndex());
        return !current || form->GetActiveUnit() == current;
    };
    const std::vector<std::string> before = shown();
    // The starting texts are checked first. If they were empty, the comparisons after each edit
    // would hold even for columns that lost their fields.
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(before[0], "100");
    ASSERT_EQ(before[2], "8");
    ASSERT_TRUE(unitsInPlace({0, 1, 2}));

    form->ActivateCell(0, 1, 0);
    ASSERT_EQ(form->InsertColumnAtLine(0, 0, 1), 1) << "a column before 日期";
    // The new column is empty, and the date and the customer move one place to the right, each
    // with its field kind.
    const std::vector<std::string> inserted{before[0], "", before[1], before[2]};
    EXPECT_EQ(shown(), inserted);
    EXPECT_EQ(form->GetColumnFieldKind(2), kFieldDate);
    EXPECT_EQ(form->GetColumnFieldKind(3), kFieldLong);

    form->ActivateCell(0, 0, 0);
    // Removes column 0, so the inserted column comes first and the date is at 1 again.
    ASSERT_EQ(form->DeleteCurrentColumn(), 1) << "单号 goes";
    EXPECT_EQ(shown(), (std::vector<std::string>{"", before[1], before[2]}));
    EXPECT_EQ(form->GetColumnFieldKind(1), kFieldDate);

    ASSERT_EQ(u.list.Undo(u.dc), 1);
    EXPECT_EQ(shown(), inserted);
    // After the deletion is undone the fields are in columns 0, 2 and 3; column 1 is the inserted
    // one and is left out of the check.
    EXPECT_TRUE(unitsInPlace({0, 2, 3}));
    ASSERT_EQ(u.list.Undo(u.dc), 1);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(form->GetColumnFieldKind(1), kFieldDate);
    EXPECT_TRUE(unitsInPlace({0, 1, 2}));
    // Redoing brings back just the insertion, the first edit undone last; the deletion stays
    // undone.
    ASSERT_EQ(u.list.Redo(u.dc), 1);
    EXPECT_EQ(shown(), inserted);
    EXPECT_TRUE(unitsInPlace({0, 2, 3}));
}

// A print job's records on a page: they fit up to the larger half of the
// bottom line, the height used above counts, a page goes on with the next
// record, and the range "current" holds one record.
TEST_F(BoundFormTest, APrintJobsRecordsFitUpToTheLargerHalfOfTheBottomLine)
{
    d.doc.m_nLogPixelsX = d.doc.m_nLogPixelsY = 96; // printer pixels are screen pixels
    TestForm* form = MakeForm({{"明细.行号", kFieldLong}, {"明细.数量", kFieldLong}});
    ASSERT_NE(Open(form, Select(form)), nullptr);
    PrintSettings settings;
    // Without titles the height of the page goes to the records and the line below them, which is
    // all that the cases count.
    settings.bTitlesOnTop = 0;
    CPrintInfo info;
    info.m_lpUserData = &settings;
    form->OnPrintNotify(1, nullptr, &info);
    // Two records are to be printed; the append row is not one of them.
    ASSERT_EQ(form->GetPrintJob().end, 2);
    const int row = form->GetRecordRowHeight();
    // The larger half of the bottom line: a width of 3 gives 3 - 1 = 2, a width of 1 gives 1 - 0 =
    // 1. The records plus this half must fit on the page.
    const int keep = form->GetBorderStyle(3).drawnWidth - form->GetBorderStyle(3).drawnWidth / 2;
    struct Case {
        int pageHeight, above, rows, finished;
    } cases[] = {
        {2 * row + keep, 0, 2, 1},       // exactly fits
        {2 * row + keep - 1, 0, 1, 0},   // one pixel less moves the last record on
        {2 * row + keep + 30, 30, 2, 1}, // the height used above the form counts
        {2 * row + keep + 29, 30, 1, 0},
    };
    for (const Case& c : cases) {
        const FormPrintState state = LayOutOnPage(form, c.pageHeight, c.above);
        EXPECT_EQ(state.rowCount, c.rows) << c.pageHeight << " above " << c.above;
        EXPECT_EQ(state.finishedVertically, c.finished) << c.pageHeight << " above " << c.above;
        EXPECT_EQ(state.pageFull, 1) << "each case fills its page";
    }
    // The page starts with record 1, the second one. The height would not take two records, but
    // one is left, so the form is finished here. The negative height above adds no offset.
    const FormPrintState next = LayOutOnPage(form, 2 * row + keep - 1, -100, 1);
    EXPECT_EQ(next.yOffset, 0);
    EXPECT_EQ(next.rowCount, 1);
    EXPECT_EQ(next.finishedVertically, 1);

    // The form has a pointer to these settings through info, and the notification is sent again so
    // that the job is made with the new range.
    settings.nRange = 1;
    form->OnPrintNotify(1, nullptr, &info);
    EXPECT_EQ(LayOutOnPage(form, 1000, 0).rowCount, 1) << "the current record only";
    form->EndPrinting(&info);
}
