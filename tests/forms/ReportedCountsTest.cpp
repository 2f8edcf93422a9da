// Every operation that says how many records it added, changed or deleted,
// run on the stock database with its triggers on and off: the number it
// reports is the number of rows the SQLite file shows changed, and the
// goods' counts moved once for each of them.
#include "project/DataMigrator.h"
#include "project/DataXch.h"
#include "forms/EventConditionRun.h"
#include "forms/RecordDeletion.h"
#include "platform/dao/JetConnection.h"
#include "tests/project/StockTriggerFixture.h"
#include "tests/forms/ReceiptForm.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <regex>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace stock_fixture;

namespace {

// The rows of a table's text ("a|b;c|d;") one by one.
std::vector<std::string> SplitRows(const std::string& rows)
{
    // Each row ends at its ';', so "a|b;c|d;" gives "a|b" (0 to 3) and "c|d" (4 to 7), and the
    // search from 8 ends the loop. Text after the last ';' would be dropped, and an empty table
    // gives no rows.
    std::vector<std::string> out;
    for (size_t at = 0, end = 0; (end = rows.find(';', at)) != std::string::npos; at = end + 1)
        out.push_back(rows.substr(at, end - at));
    // std::set_difference in RowsChanged needs sorted input. Sorting also makes the order in which
    // the table was read irrelevant.
    std::sort(out.begin(), out.end());
    return out;
}

// How many rows an operation added, deleted or changed: a changed row is
// one row gone and one come.
int RowsChanged(const std::string& before, const std::string& after)
{
    // The differences respect duplicates: when twins "5|1|1" both become "5|1|2", two rows are
    // gone and two have come. The larger number is taken, not the sum, because a changed row
    // stands in both lists. Three added rows give 0 gone and 3 come, so 3.
    const std::vector<std::string> a = SplitRows(before), b = SplitRows(after);
    std::vector<std::string> gone, come;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(come));
    return int(std::max(gone.size(), come.size()));
}

} // namespace

// Each operation has a helper that runs it on the project database and returns the number it
// reported. A helper that gets no number returns -1, which no case expects, so a missing report
// fails like a wrong one. Reset brings the rows back between cases, since they all share one
// database.
class ReportedCountsTest : public StockTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the lines below already use the database and the document
        // it provides.
        StockTest::SetUp();
        // The prompt is static and outlives the test, so the previous one is kept for TearDown.
        // This one answers TRUE without asking anybody, so a refused record cannot hold up the
        // run.
        previousPrompt = CDataXch::SetRefusalPrompt([](const CString&, const CString&) { return TRUE; });
        try {
            MakeTable(Db(), "待入", {{"单号", dbLong}, {"商品号", dbLong}, {"数量", dbLong}, {"日期", dbDate}, {"名称", dbText}});
            // Both tables have the same fields. Only the one with a key forbids two equal rows;
            // the other can hold the twins that Reset inserts.
            MakeIssueTable("出库", true);
            MakeIssueTable("退货", false);
            // Attribute 0 leaves the relation enforced and without cascades. Both tables must
            // exist by now.
            Db().CreateRelation(G("库存出库"), G("库存"), G("出库"), 0, G("商品号"), G("商品号"));
            Db().CreateRelation(G("库存退货"), G("库存"), G("退货"), 0, G("商品号"), G("商品号"));
        } catch (CDaoException* e) {
            ADD_FAILURE() << U(e->m_pErrorInfo->m_strDescription);
            e->Delete();
        }
        // The document keeps its own description of relations and tables beside what the database
        // holds, so both have to be given the new tables.
        SetRelations(doc, {{"库存入库", "库存", "商品号", "入库", "商品号"},
                           {"库存出库", "库存", "商品号", "出库", "商品号"},
                           {"库存退货", "库存", "商品号", "退货", "商品号"}});
        for (const char* table : {"出库", "退货"})
            AddTable(doc, table, {{"单号", kFieldLong}, {"商品号", kFieldLong}, {"数量", kFieldLong}, {"折扣", kFieldSingle}});
    }
    void TearDown() override
    {
        CDataXch::SetRefusalPrompt(previousPrompt);
        StockTest::TearDown();
    }

    // 单号, 商品号, 数量 and a single-precision 折扣; 单号 the key when asked.
    void MakeIssueTable(const char* name, bool keyed)
    {
        CDaoTableDef td(&Db());
        td.Create(G(name));
        td.CreateField(G("单号"), dbLong, 4, 0);
        td.CreateField(G("商品号"), dbLong, 4, 0);
        td.CreateField(G("数量"), dbLong, 4, 0);
        // 0.1 has no exact binary form, and its single-precision value differs from the double
        // 0.1. A row looked up by comparing this field with the double would not be found.
        td.CreateField(G("折扣"), dbSingle, 4, 0);
        td.Append();
        if (!keyed)
            return;
        // The index is added once the table has been appended. FALSE in its field list means
        // ascending order.
        CDaoIndexInfo pk;
        pk.m_strName = G("主索引");
        pk.SetFields({{G("单号"), FALSE}});
        pk.m_bPrimary = TRUE;
        pk.m_bUnique = TRUE;
        td.CreateIndex(pk);
    }

    // Every table as each case starts: goods 1 counts 10 and goods 2 five;
    // three receipts, three receipts waiting at four of goods 1 each, three
    // keyed issues and three unkeyed returns, two of them twins.
    void Reset()
    {
        // The rows of these tables go first, or the fixed keys 1 to 3 inserted below would collide
        // with those of the case before.
        for (const char* sql : {"DELETE FROM 待入", "DELETE FROM 出库", "DELETE FROM 退货"})
            Exec(Db(), sql);
        // One receipt of goods 1 with quantity 3 is expected to stand before 101 and 102 after
        // this call: deleting all receipts through the trigger must take goods 1 from 10 to 10 - 3
        // - 2 = 5.
        ResetRows();
        for (const char* sql : {
                                "INSERT INTO 入库 VALUES (101, 1, 2, Null, 'x')",
                                "INSERT INTO 入库 VALUES (102, 2, 1, Null, 'y')",
                                "INSERT INTO 待入 VALUES (300, 1, 4, Null, 'a')",
                                "INSERT INTO 待入 VALUES (301, 1, 4, Null, 'b')",
                                "INSERT INTO 待入 VALUES (302, 1, 4, Null, 'c')",
                                "INSERT INTO 出库 VALUES (1, 1, 2, 0.1)", "INSERT INTO 出库 VALUES (2, 1, 3, 0.1)",
                                "INSERT INTO 出库 VALUES (3, 2, 1, 0.1)", "INSERT INTO 退货 VALUES (5, 1, 1, 0.1)",
                                "INSERT INTO 退货 VALUES (5, 1, 1, 0.1)", "INSERT INTO 退货 VALUES (6, 2, 1, 0.1)"})
            Exec(Db(), sql);
    }

    CProjectDatabase& Database() { return *static_cast<CProjectDatabase*>(doc.GetDatabase()); }

    // The count the batch's "共有n个记录被..." says; -1 without one.
    int BatchCount()
    {
        // Only the first match is read, so the batch has to be cleared before the run whose count
        // is wanted. The text needs a named variable because the match refers into it. A run that
        // changes nothing must still say 0, as -1 means that no such message came.
        std::smatch found;
        const std::string texts = Texts();
        return std::regex_search(texts, found, std::regex("共有(\\d+)个记录被")) ? std::stoi(found[1]) : -1;
    }

    int AddTo()
    {
        // The order decides which receipts get in before the stock runs out: 10 - 4 = 6, 6 - 4 =
        // 2, and the third four is more than the 2 left.
        CDaoRecordset source(&Db());
        source.Open(dbOpenSnapshot, G("SELECT * FROM 待入 ORDER BY 单号").GetString(), dbReadOnly);
        CDaoRecordset target(&Db());
        target.Open(dbOpenDynaset, G("SELECT * FROM 入库").GetString(), dbAppendOnly | dbDenyWrite);
        CXchAddOptions options;
        options.pDoc = &doc;
        options.strTable = G("入库");
        // The flag is worked out from the document's triggers at this moment, so a case has to add
        // them before it runs.
        options.bTriggers = IsTriggerField(options.strTable, &doc, kTriggerAdd);
        int added = -1, matched = 0;
        CString message;
        CDataXch::CopyRecords(&source, &target, nullptr, &added, &message, &matched, nullptr, &options);
        return added;
    }
    int Transfer()
    {
        // The same names serve as source and target fields. The rules are sized to match and stay
        // empty, one for each field.
        CStringArray fields, rules;
        for (const char* f : {"单号", "商品号", "数量", "日期", "名称"})
            fields.Add(G(f));
        rules.SetSize(fields.GetSize());
        int added = -1, matched = 0;
        CString message;
        CDataXch xch;
        // Source and target are the same file, that of the open document. Naming the document as
        // open is how the transfer gets to know the project whose trigger is to stop it.
        xch.SetOpenProjects({&doc});
        const CString path = PathOf("project.mdb");
        xch.TransferTable(path, path, CString(), CString(), G("入库"), G("待入"), CString(), CString(), fields, fields,
                          CString(), rules, &added, message, &matched, nullptr, nullptr, nullptr);
        return added;
    }
    // From an older database whose receipts are one of goods 1 and one of
    // goods that do not exist, which the relation refuses.
    int Migrate()
    {
        // More than one case migrates, so the file of the earlier run has to go before Create.
        const CString old = PathOf("old.mdb");
        QFile::remove(old.ToQString());
        {
            // The block closes the old database before the migrator opens it by its path.
            CDaoDatabase db;
            db.Create(old);
            MakeTable(db, "入库", {{"单号", dbLong}, {"商品号", dbLong}, {"数量", dbLong}});
            Exec(db, "INSERT INTO 入库 VALUES (200, 1, 1)");
            Exec(db, "INSERT INTO 入库 VALUES (201, 99, 1)");
            db.Close();
        }
        CDataMigrator migrator;
        migrator.SetPaths(old, PathOf("project.mdb"));
        CStringArray report;
        migrator.Migrate(report);
        // The count is taken from the report's text: the first line that names the table and has a
        // number after "记录数目为: ".
        for (int i = 0; i < report.GetSize(); ++i) {
            std::smatch found;
            const std::string line = U(report[i]);
            if (line.find("入库") != std::string::npos
                && std::regex_search(line, found, std::regex("记录数目为: (\\d+)")))
                return std::stoi(found[1]);
        }
        return -1;
    }
    int Change(const char* table, const char* text)
    {
        // The run's count is read from the message it leaves in the batch, not from a return
        // value.
        CEventConditionRun(doc, Database(), CString(), TRUE).Change({{G(table), G(text)}});
        return BatchCount();
    }
    int DeleteWhere(const char* table, const char* condition)
    {
        CEventConditionRun(doc, Database(), CString(), TRUE).Delete({{G(table), G(condition)}});
        return BatchCount();
    }
    // The run's progress, as the deletion dialog's bar shows it, stands at
    // the records deleted: a record its trigger kept back is not shown gone.
    int DeleteAll()
    {
        // Each call overwrites the number, so what remains is the last progress shown. It stays 0
        // if the progress is never called.
        int shown = 0;
        const int deleted = DeleteAllShowing([&shown](int n) { shown = n; });
        EXPECT_EQ(shown, deleted) << "the progress counted a record the database kept";
        return deleted;
    }
    int DeleteAllShowing(std::function<void(int)> progress)
    {
        CDaoRecordset records(&Db());
        // The order makes 101 the second record met, so a run stopped there has deleted exactly
        // one.
        records.Open(dbOpenDynaset, G("SELECT * FROM 入库 ORDER BY 单号").GetString());
        RecordDeletion run;
        run.recordset = &records;
        run.count = INT_MAX;
        run.table = G("入库");
        run.doc = &doc;
        run.triggers = IsTriggerField(run.table, &doc, kTriggerDelete);
        run.progress = std::move(progress);
        // The flag is not checked, because several cases are meant to stop early; the returned
        // count is what matters here.
        BOOL ok = FALSE;
        return DeleteRecordRun(run, &ok);
    }
    // `run` while the database's own trigger refuses to delete receipt 101,
    // the second of the three in their order.
    int WhileReceipt101IsKept(const std::function<int()>& run)
    {
        // RAISE(ABORT) undoes only the statement that hit it, so the receipt deleted before 101
        // stays deleted. The trigger belongs to the database file and must be dropped again, or
        // clearing the receipts for the next case would be refused too.
        sqlite3* h = Db().Connection()->Handle();
        const char* keep = "CREATE TRIGGER 留下101 BEFORE DELETE ON 入库 WHEN OLD.单号 = 101 "
                           "BEGIN SELECT RAISE(ABORT, '101号入库单不能删除'); END";
        EXPECT_EQ(sqlite3_exec(h, keep, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        const int reported = run();
        EXPECT_EQ(sqlite3_exec(h, "DROP TRIGGER 留下101", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        return reported;
    }
    // All or nothing: an import that succeeded brought every waiting receipt.
    int Import()
    {
        // ImportRecords tells only success or failure, so 3 stands for the waiting receipts Reset
        // inserted. The caller's comparison of the table before and after checks that they really
        // came.
        CRegularForm* form = OpenReceiptForm(d, &Database());
        return form->ImportRecords(form->GetRecordset(), G("SELECT * FROM 待入")) ? 3 : 0;
    }

    TestDocument d;
    CDataXch::RefusalPrompt previousPrompt;
};

namespace {

// Adding a receipt takes its quantity from the goods' count; the next one does the same when a
// receipt is deleted.
const FirstKind kTakeAdded{"领用", "添加", "数值类型字段", "数量", "数量", "减添加值"};
const FirstKind kReturnDeleted{"退回", "删除", "数值类型字段", "数量", "数量", "减删除值"};
// Three times the quantity: the second receipt of goods 1 finds too little left.
const FirstKind kReturnTripled{"退回", "删除", "数值类型字段", "数量*3", "数量", "减删除值"};
// Here the difference between new and old quantity is taken off: two issues of goods 1 raised by 1
// each bring 10 down to 8. The last entry names the table concerned, which the triggers above
// leave out.
const FirstKind kIssueChanged{"改出库", "更改", "数值类型字段", "数量", "数量", "减变化量", "否", "否", "", "", "出库"};
// Raising return 6 from 1 to 3 takes 2 off goods 2, so 5 becomes 3.
const FirstKind kReturnChanged{"改退货", "更改", "数值类型字段", "数量", "数量", "减变化量", "否", "否", "", "", "退货"};

} // namespace

TEST_F(ReportedCountsTest, EveryReportedCountIsWhatTheDatabaseChanged)
{
    struct Case {
        const char* what;
        std::vector<FirstKind> triggers; // none: the triggers are off
        const char* table;               // whose rows are counted
        std::function<int()> run;        // the count it reports
        int rows;
        // The defaults are the counts Reset leaves, so a case that names none also checks that the
        // stock did not move.
        LONG goods1 = 10, goods2 = 5; // the counts afterwards
    };
    // The lambdas run only in the loop below, after Reset and after their triggers are added. For
    // the tripled trigger the first receipt takes 3 * 3 = 9 and leaves 1; receipt 101 would need
    // 6, so one record is deleted and goods 1 ends at 1.
    const std::vector<Case> cases = {
        {"添加到", {}, "入库", [&] { return AddTo(); }, 3},
        {"添加到 stops at the receipt the stock cannot give", {kTakeAdded}, "入库", [&] { return AddTo(); }, 2, 2},
        {"添加到 stops in the middle, at the receipt the stock cannot give", {kTakeAdded}, "入库",
         [&] {
             // After the first receipt 6 are left and 7 are refused. The last one, now of 1, would
             // fit, so a result of 1 shows that the run stops there and does not skip ahead.
             Exec(Db(), "UPDATE 待入 SET 数量 = 7 WHERE 单号 = 301");
             Exec(Db(), "UPDATE 待入 SET 数量 = 1 WHERE 单号 = 302");
             return AddTo();
         },
         1, 6},
        {"数据传递", {}, "入库", [&] { return Transfer(); }, 3},
        {"数据传递 into the project's own table stops at the receipt the stock cannot give", {kTakeAdded}, "入库",
         [&] { return Transfer(); }, 2, 2},
        {"数据迁移 skips the receipt the relation refuses", {}, "入库", [&] { return Migrate(); }, 1},
        {"数据迁移 runs no trigger", {kTakeAdded}, "入库", [&] { return Migrate(); }, 1},
        {"条件更改 by key, with a single-precision field", {}, "出库",
         [&] { return Change("出库", "SET 数量 = 数量 + 1 WHERE 商品号 = 1"); }, 2},
        {"条件更改 by key through the triggers", {kIssueChanged}, "出库",
         [&] { return Change("出库", "SET 数量 = 数量 + 1 WHERE 商品号 = 1"); }, 2, 8},
        {"条件更改 without a key", {}, "退货", [&] { return Change("退货", "SET 数量 = 数量 + 2 WHERE 单号 = 6"); }, 1},
        {"条件更改 without a key through the triggers", {kReturnChanged}, "退货",
         [&] { return Change("退货", "SET 数量 = 数量 + 2 WHERE 单号 = 6"); }, 1, 10, 3},
        {"条件更改 of twins", {}, "退货", [&] { return Change("退货", "SET 数量 = 数量 + 1 WHERE 单号 = 5"); }, 2},
        {"条件更改 of twins through the triggers changes neither", {kReturnChanged}, "退货",
         [&] { return Change("退货", "SET 数量 = 数量 + 1 WHERE 单号 = 5"); }, 0},
        {"条件删除", {}, "入库", [&] { return DeleteWhere("入库", "商品号 = 1"); }, 2},
        {"条件删除 through the triggers", {kReturnDeleted}, "入库", [&] { return DeleteWhere("入库", "商品号 = 1"); }, 2, 5},
        {"条件删除 stopped by the stock", {kReturnTripled}, "入库", [&] { return DeleteWhere("入库", "商品号 = 1"); }, 1, 1},
        {"删除所有记录", {}, "入库", [&] { return DeleteAll(); }, 3},
        {"删除所有记录 through the triggers", {kReturnDeleted}, "入库", [&] { return DeleteAll(); }, 3, 5, 4},
        {"删除所有记录 stopped by the stock", {kReturnTripled}, "入库", [&] { return DeleteAll(); }, 1, 1},
        {"删除所有记录 stopped by the database's own trigger", {}, "入库",
         [&] { return WhileReceipt101IsKept([&] { return DeleteAll(); }); }, 1},
        {"删除所有记录 through the triggers, stopped by the database's own trigger", {kReturnDeleted}, "入库",
         [&] { return WhileReceipt101IsKept([&] { return DeleteAll(); }); }, 1, 7},
        {"导入", {}, "入库", [&] { return Import(); }, 3},
        {"导入 rolled back by the stock", {kTakeAdded}, "入库", [&] { return Import(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Caught inside the loop, an exception fails its own case and the others still run.
        try {
            // Cases without triggers also rely on those of the case before being gone after this.
            Reset();
            for (const FirstKind& t : c.triggers)
                AddFirstKind(doc, t);
            // Cleared last before the run, so that BatchCount cannot pick up a message from an
            // earlier case or from the preparation.
            CMsgBatch::Clear();
            const std::string before = Rows(c.table);
            const int reported = c.run();
            // This compares the report with the table itself; the next check pins the number,
            // since a run that did nothing and reported 0 would pass this one.
            EXPECT_EQ(reported, RowsChanged(before, Rows(c.table))) << Texts();
            EXPECT_EQ(reported, c.rows) << Texts();
            EXPECT_EQ(Count(1), c.goods1);
            EXPECT_EQ(Count(2), c.goods2);
        } catch (CDaoException* e) {
            ADD_FAILURE() << U(e->m_pErrorInfo->m_strDescription);
            e->Delete();
        }
    }
    // The batch is shared beyond this test, so its messages are not left for the next one.
    CMsgBatch::Clear();
}
