// Records of a bound form to spreadsheets, read back from the workbook: the
// range, the title row, computed columns and the record the set returns to.
#include "calc/CellCalc.h"
#include "calc/MsgBatch.h"
#include "db/FromSheetor.h"
#include "forms/ExportRange.h"
#include "forms/RegularForm.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/RecordingDesktopOpener.h"
#include "tests/XlsxReadBack.h"
#include "tests/project/ProjectDatabaseFixture.h"
#include "tests/forms/RegularFormSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <map>
#include <vector>

namespace {

// Exports records of bound forms to workbooks and compares what is read back with the rows SetUp
// put in the database. MakeForm binds a form to one table and opens its record set; the export
// then takes one of three paths: ExportToSheetor with a file name, the same call with a null name,
// which hands the workbook to the recording opener, or ExportThroughOdbcSheet with an open writer.
// With a file name or a writer a sequence column precedes the fields, so they begin in column B;
// through the opener they begin in column A. ExportToSheetor returns to the record it started
// from, while the writer path leaves the record set at its end.
constexpr UINT kIdsFileWritten = 706;

// A bound form the test may put on any record.
class ExportForm : public CRegularForm {
public:
    using CRegularForm::CRegularForm;
    using CRegularForm::MoveToFoundRecord;
};

class ExportTest : public ProjectDatabaseTest {
protected:
    // 商品 holds records 1..10: 编号, 名称 "品n", 单价 n*10.
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "商品", {{"编号", dbLong}, {"名称", dbText}, {"单价", dbLong}});
            for (int i = 1; i <= 10; ++i) {
                // For i = 3 this gives VALUES (3, '品3', 30), so a record's number, name and price
                // can all be worked out from its place, which is what the expected lines rely on.
                const std::string sql = "INSERT INTO 商品 VALUES (" + std::to_string(i) + ", '品" + std::to_string(i) +
                                        "', " + std::to_string(i * 10) + ")";
                Exec(db, sql.c_str());
            }
            MakeTable(db, "空表", {{"编号", dbLong}});
            MakeTable(db, "订单",
                      {{"编号", dbLong}, {"单价", dbCurrency}, {"日期", dbDate}, {"付清", dbBoolean}, {"客户", dbText}});
            Exec(db, "INSERT INTO 订单 VALUES (1, 700.5, #2026-01-05#, True, '东方书店')");
            // The doubled quote is SQL's escape for a single one, so the stored name has one
            // apostrophe. The whole amount 12 shows that a format with two decimals leaves the
            // value itself alone.
            Exec(db, "INSERT INTO 订单 VALUES (2, 12, #2026-06-15#, False, 'O''Neil')");
            MakeTable(db, "量值", {{"金额", dbCurrency}, {"比率", dbSingle}, {"时刻", dbDate}});
            // Each value holds more than its column's format shows: a third decimal, seven digits,
            // a time of day. An export of the shown texts would therefore differ from one of the
            // stored values.
            Exec(db, "INSERT INTO 量值 VALUES (99.999, 0.3333333, #2026-12-15 10:30:00#)");
        });
    }

    // The cast is unchecked: it relies on the fixture's document holding a CProjectDatabase.
    CProjectDatabase* Database() { return static_cast<CProjectDatabase*>(doc.GetDatabase()); }

    // The table's fields in the first columns and `extra` unbound columns after them.
    // `unbound` runs on the form before it is bound (bound forms take no selection).
    ExportForm* MakeForm(std::initializer_list<BoundColumn> columns, int extra = 0,
                         const std::function<void(ExportForm*)>& unbound = {})
    {
        auto* form = AddRegularForm<ExportForm>(d, 4, int(columns.size()) + extra);
        // This has to stay ahead of the binding calls below, because a bound form refuses the
        // selection a computed column is set up with.
        if (unbound)
            unbound(form);
        form->SetProjectDatabase(Database());
        form->ResetRecordState(1);
        // Bindings and formats are appended, so the lists start empty here and grow in step: the
        // nth binding and the nth format both belong to column n.
        form->ClearFieldBindings();
        int c = 0;
        for (const BoundColumn& col : columns) {
            form->AddFieldBinding(G(col.name), col.kind, col.kind == kFieldText ? 50 : -1, c++, 0, CString());
            form->AddColumnFormat(G(col.format), 0, col.kind);
        }
        // An unbound column gets a format entry but no binding, which keeps one format for each
        // column of the form.
        for (int i = 0; i < extra; ++i)
            form->AddColumnFormat(CString(), 0, kFieldText);
        form->NoteFieldSlots();
        form->InitColumnStates();
        form->CreateColumnUnits(nullptr);
        CStringArray tables;
        // The statement is built from the bindings made above, so it has to come after them and
        // before the record set is opened.
        const CString sql = form->BuildFromWhere(CString(), tables);
        int failed = 0;
        form->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0);
        return form;
    }
    ExportForm* MakeGoodsForm(int extra = 0, const std::function<void(ExportForm*)>& unbound = {})
    {
        return MakeForm({{"商品.编号", kFieldLong}, {"商品.名称", kFieldText}, {"商品.单价", kFieldLong}}, extra,
                        unbound);
    }

    // The sheet of an export to a file, as lines.
    QStringList ExportToFile(CRegularForm* form, int range, int rows, int* result = nullptr)
    {
        const ExportRange chosen{range, rows};
        const QString file = m_dir.filePath("out.xlsx");
        // Tests and cases share the name out.xlsx. Removing the old file first means that the
        // lines read back can't come from an earlier export.
        QFile::remove(file);
        const CString name = CString::FromQString(file);
        const int done = form->ExportToSheetor(&chosen, -1, &name);
        if (result)
            *result = done;
        return XlsxSheetLines(file);
    }

    // Reads field 0 as a long, so it suits the tables whose first field is the dbLong 编号. It
    // doesn't fit 量值, which begins with a currency field.
    static int CurrentId(CRegularForm* form)
    {
        COleVariant value;
        form->GetRecordset()->GetFieldValue(0, value);
        return value.lVal;
    }

    // 订单 with the formats a designer gives its money, date and yes/no.
    ExportForm* MakeOrderForm()
    {
        return MakeForm({{"订单.编号", kFieldLong},
                         {"订单.单价", kFieldCurrency, "￥02位小数,元"},
                         {"订单.日期", kFieldDate, "yyyy年MM月dd日"},
                         {"订单.付清", kFieldBoolean, "是/否"},
                         {"订单.客户", kFieldText}});
    }

    TestDocument d;
    MessageRecorder boxes;
    RecordingDesktopOpener opener;
};

// The sequence column's title over the titles of the fields.
const QString kTitles = "序号|编号|名称|单价";

TEST_F(ExportTest, TheRangeDecidesWhichRecordsAreWritten)
{
    // `current` is a position counted from 0, so position 7 is record 8. Range 0 takes all records
    // wherever the form stands; range 1 takes up to `rows` records from the current one, so five
    // from record 8 of 10 gives just 8, 9 and 10.
    const struct Case {
        const char* name;
        int current;
        int range;
        int rows;
        QStringList records;
        bool finalMessage;
    } cases[] = {
        {"all from the first", 3, 0, 0, {}, true},
        {"five from the 8th of 10", 7, 1, 5, {"1|8|品8|80", "2|9|品9|90", "3|10|品10|100"}, true},
        {"two of many", 2, 1, 2, {"1|3|品3|30", "2|4|品4|40"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportForm* form = MakeGoodsForm();
        form->MoveToFoundRecord(c.current);
        // Messages of the previous case would otherwise satisfy the check for the final message.
        boxes.boxes.clear();
        int result = 0;
        const QStringList sheet = ExportToFile(form, c.range, c.rows, &result);
        EXPECT_EQ(result, 1);
        QStringList expected = {kTitles};
        // QString::arg replaces each %1 with the first argument and then %2 with the second, so i
        // = 3 gives "3|3|品3|30". Sequence and 编号 agree here because the export starts at the first
        // record; in the other cases the sequence still starts at 1.
        if (c.range == 0)
            for (int i = 1; i <= 10; ++i)
                expected.append(QString("%1|%1|品%1|%2").arg(i).arg(i * 10));
        else
            expected += c.records;
        EXPECT_EQ(sheet, expected);
        EXPECT_EQ(CurrentId(form), c.current + 1) << "back on its record";
        const bool shown = !boxes.boxes.empty() && boxes.boxes.back().text == LoadStringById(kIdsFileWritten);
        EXPECT_EQ(shown, c.finalMessage);
    }
}

TEST_F(ExportTest, AnEmptyRecordSetWritesNothingAndLoadsNoBridge)
{
    ExportForm* form = MakeForm({{"空表.编号", kFieldLong}});
    // Makes sure that the set is open and merely has no records, so the results below are not
    // those of a form without a record set.
    ASSERT_TRUE(form->GetRecordset());
    ExportRange all;
    // Having nothing to export counts as success: the result is 1 both with and without a file
    // name, yet no file, message or opened workbook follows.
    EXPECT_EQ(form->ExportToSheetor(&all, -1, nullptr), 1);
    const CString name = CString::FromQString(m_dir.filePath("empty.xlsx"));
    EXPECT_EQ(form->ExportToSheetor(&all, -1, &name), 1);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("empty.xlsx")));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(opener.Opened().isEmpty());
}

TEST_F(ExportTest, TheBridgeGetsTheTitlesFromColumnAAndOpensTheWorkbook)
{
    ExportForm* form = MakeGoodsForm();
    // Position 8 is record 9, so of the five rows asked for below only records 9 and 10 are left.
    form->MoveToFoundRecord(8);
    ExportRange range;
    range.range = 1;
    range.rows = 5;
    EXPECT_EQ(form->ExportToSheetor(&range, -1, nullptr), 1);
    const QStringList opened = opener.Opened(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(XlsxSheetLines(opened[0]), QStringList({"编号|名称|单价", "9|品9|90", "10|品10|100"}));
    QFile::remove(opened[0]);
    EXPECT_EQ(CurrentId(form), 9);
}

TEST_F(ExportTest, AComputedColumnWithoutFieldHasAnEmptyTitleAndItsTexts)
{
    // Column 3 sums columns 2 and 3 of its row: the price.
    ExportForm* form = MakeGoodsForm(1, [this](ExportForm* f) {
        d.list.ActivateForm(d.dc, f, 0);
        f->ActivateCell(0, 3, 0);
        // The arguments run last row, first row, last column, first column, counted from 0. The
        // rectangle takes in the active cell, column 3, which is to hold the sum; its own value
        // adds nothing, so the first record gives 10 and the second 20.
        f->SetSelectionRect(0, 0, 3, 2, 0);
        EXPECT_EQ(f->SetAggregateCommand(CALC_SUM, 1), 1);
    });
    const QStringList sheet = ExportToFile(form, 1, 2);
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[0], kTitles) << "no title over the computed column";
    EXPECT_TRUE(sheet[1].startsWith("1|1|品1|10|10")) << sheet[1].toStdString();
    EXPECT_TRUE(sheet[2].startsWith("2|2|品2|20|20")) << sheet[2].toStdString();
    // ExportToFile has left its workbook under this name. The sequence is in A and the fields are
    // in B to D, which puts the computed column in E.
    const std::map<QString, XlsxTypedCell> cells = XlsxTypedCells(m_dir.filePath("out.xlsx"));
    EXPECT_EQ(cells.at("E2"), (XlsxTypedCell{"number", "10", "General"})) << "a sum the sheet can compute with";
    EXPECT_EQ(cells.at("C2").type, "text") << "a name stays text";
}

TEST_F(ExportTest, ThroughTheWriterFromAGivenRowOverTheRemainingRecords)
{
    ExportForm* form = MakeGoodsForm();
    CDaoRecordset* rs = form->GetRecordset();
    rs->MoveFirst();
    // Seven steps on from the first record is record 8. This path starts where the record set
    // stands, so it is placed directly and not through the form.
    rs->Move(7);
    const CString name = CString::FromQString(m_dir.filePath("part.xlsx"));
    {
        CFromSheetor writer;
        CString path = name;
        ASSERT_TRUE(writer.Open(&path, 4));
        // The result counts the lines written, the title row included: one and three records make
        // 4.
        EXPECT_EQ(form->ExportThroughOdbcSheet(rs, 5, nullptr, -1, &writer), 4);
    }
    // Unlike ExportToSheetor, this call doesn't go back to the starting record; a caller that
    // needs its place must restore it.
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(XlsxSheetLines(m_dir.filePath("part.xlsx")),
              QStringList({kTitles, "1|8|品8|80", "2|9|品9|90", "3|10|品10|100"}));
    EXPECT_EQ(form->ExportThroughOdbcSheet(nullptr, 1, nullptr, -1, nullptr), 0);
}

TEST_F(ExportTest, ADaoErrorMidwayKeepsTheRowsWrittenAndReturnsToTheRecord)
{
    ExportForm* form = MakeGoodsForm();
    form->MoveToFoundRecord(2);
    form->FinishCount(); // idle time has read every key before the record goes
    // Deleting through the database and not through the record set leaves the set with a key whose
    // record is gone, so the export fails on reaching number 6, after five good rows.
    Database()->GetDaoDatabase().Execute(G("DELETE FROM 商品 WHERE 编号=6"), dbFailOnError);
    CMsgBatch batch;
    // Starts as 1 so that the 0 expected below has to come from the export.
    int result = 1;
    const QStringList sheet = ExportToFile(form, 0, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sheet, QStringList({kTitles, "1|1|品1|10", "2|2|品2|20", "3|3|品3|30", "4|4|品4|40", "5|5|品5|50"}));
    EXPECT_EQ(CMsgBatch::GetDaoErrorCount(), 1);
    EXPECT_EQ(CurrentId(form), 3);
    // The batch is read and cleared through static calls, so what is gathered here could reach
    // other tests, such as the one that expects no texts.
    CMsgBatch::Clear();
}

// The cells as the form shows them, but numbers, money and dates as values
// the sheet computes with, under the sheet's form of the column's format.
TEST_F(ExportTest, NumbersMoneyAndDatesAreValuesUnderTheColumnsFormats)
{
    ExportForm* form = MakeOrderForm();
    ASSERT_EQ(ExportToFile(form, 0, 0).size(), 3);
    const std::map<QString, XlsxTypedCell> cells = XlsxTypedCells(m_dir.filePath("out.xlsx"));
    // The maps are compared whole, so an additional cell fails the test as much as a missing one.
    // Dates are day numbers: 2026-01-05 is 46027, and 2026-06-15, 161 days later, is 46188. Yes/no
    // values have no number form here and stay text.
    const std::map<QString, XlsxTypedCell> expected = {
        {"A1", {"text", "序号", "General"}},
        {"B1", {"text", "编号", "General"}},
        {"C1", {"text", "单价", "General"}},
        {"D1", {"text", "日期", "General"}},
        {"E1", {"text", "付清", "General"}},
        {"F1", {"text", "客户", "General"}},
        {"A2", {"number", "1", "General"}},
        {"B2", {"number", "1", "General"}},
        {"C2", {"number", "700.5", "\"￥\"0.00"}},
        {"D2", {"number", "46027", "yyyy\"年\"mm\"月\"dd\"日\""}},
        {"E2", {"text", "是", "General"}},
        {"F2", {"text", "东方书店", "General"}},
        {"A3", {"number", "2", "General"}},
        {"B3", {"number", "2", "General"}},
        {"C3", {"number", "12", "\"￥\"0.00"}},
        {"D3", {"number", "46188", "yyyy\"年\"mm\"月\"dd\"日\""}},
        {"E3", {"text", "否", "General"}},
        {"F3", {"text", "O'Neil", "General"}},
    };
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(XlsxFrozenCell(m_dir.filePath("out.xlsx")), "A2");
    EXPECT_TRUE(CMsgBatch::GetTexts().IsEmpty()) << "reading the values back refuses nothing";
}

// The stored values, not the texts their formats show: 99.999 shown as
// ￥100.00, a single 0.3333333 shown as 0.33 (its digits, not the double its
// bits make) and a moment shown as its day; into a file, through the bridge
// and below a view's record alike.
TEST_F(ExportTest, CellsHoldTheStoredValuesUnderTheColumnsFormats)
{
    ExportForm* form = MakeForm({{"量值.金额", kFieldCurrency, "￥02位小数,元"},
                                 {"量值.比率", kFieldSingle, "2位小数"},
                                 {"量值.时刻", kFieldDate, "yyyy-MM-dd"}});
    // 2026-12-15 is day 46371 and 10:30 is 10.5 / 24 = 0.4375 of a day. The date format hides that
    // fraction, but the cell must keep it.
    const std::vector<XlsxTypedCell> expected = {
        {"number", "99.999", "\"￥\"0.00"}, {"number", "0.3333333", "0.00"}, {"number", "46371.4375", "yyyy-mm-dd"}};
    // Reads row 2, the first record, from column `first` on: 'B' covers B to D where a sequence
    // column comes first, 'A' covers A to C for the bridge.
    const auto valuesFrom = [&](const QString& file, char first) {
        const std::map<QString, XlsxTypedCell> cells = XlsxTypedCells(file);
        std::vector<XlsxTypedCell> values;
        for (char column = first; column < first + char(expected.size()); ++column) {
            const auto cell = cells.find(QString(QChar(column)) + "2");
            // A missing cell becomes an empty entry, so the comparison reports it and the entries
            // after it keep their places.
            values.push_back(cell == cells.end() ? XlsxTypedCell{} : cell->second);
        }
        return values;
    };
    ASSERT_EQ(ExportToFile(form, 0, 0).size(), 2);
    EXPECT_EQ(valuesFrom(m_dir.filePath("out.xlsx"), 'B'), expected) << "a file";

    ExportRange all;
    EXPECT_EQ(form->ExportToSheetor(&all, -1, nullptr), 1);
    const QStringList opened = opener.Opened(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(valuesFrom(opened[0], 'A'), expected) << "the bridge";
    QFile::remove(opened[0]);

    CDaoRecordset* rs = form->GetRecordset();
    // The writer path starts at the current record, so the set is put on its first one explicitly.
    rs->MoveFirst();
    {
        // The block ends the writer's life before the workbook is read back.
        CFromSheetor writer;
        CString path = CString::FromQString(m_dir.filePath("lines.xlsx"));
        ASSERT_TRUE(writer.Open(&path, 4));
        EXPECT_EQ(form->ExportThroughOdbcSheet(rs, 1, nullptr, -1, &writer), 2);
    }
    EXPECT_EQ(valuesFrom(m_dir.filePath("lines.xlsx"), 'B'), expected) << "a view's lines";
}

// The final message comes once the file is whole; a file that cannot be
// written says why instead, and leaves nothing behind.
TEST_F(ExportTest, TheFinalMessageComesOnlyForAWholeFile)
{
    ExportForm* form = MakeGoodsForm();
    const QString file = m_dir.filePath("whole.xlsx");
    QStringList sheetAtMessage;
    // Replaces the fixture's recorder and keeps it for later. The handler reads the file while the
    // message is up, which shows whether the workbook was already complete at that moment. It
    // captures locals by reference, so it must be taken out again before the test ends.
    const MessageBoxHandler recording = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        if (r.text == LoadStringById(kIdsFileWritten))
            sheetAtMessage = XlsxSheetLines(file);
        return MessageBoxDefaultResult(r.type);
    });
    ExportRange all;
    const CString name = CString::FromQString(file);
    EXPECT_EQ(form->ExportToSheetor(&all, -1, &name), 1);
    // With the recorder back in place, the failing export below is again seen in `boxes`.
    SetMessageBoxHandler(recording);
    EXPECT_EQ(sheetAtMessage.size(), 11) << "the titles and ten records when the message shows";

    // A directory already bearing the target's name makes the write fail without depending on file
    // permissions.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("taken.xlsx"));
    const CString taken = CString::FromQString(m_dir.filePath("taken.xlsx"));
    boxes.boxes.clear();
    EXPECT_EQ(form->ExportToSheetor(&all, -1, &taken), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u) << "no final message";
    EXPECT_NE(U(boxes.boxes[0].text).find("taken.xlsx"), std::string::npos) << U(boxes.boxes[0].text);
    // Looks for a leftover working file whose name is the target's with a dot in front.
    // QDir::Hidden is needed because Qt leaves dot files out of a listing on Unix by default, and
    // the check would then pass without seeing them.
    EXPECT_TRUE(QDir(m_dir.path()).entryList({".taken.xlsx*"}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
