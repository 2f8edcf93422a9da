// Records of a bound form to spreadsheets, read back from the workbook: the
// range, the title row, computed columns and the record the set returns to.
#include "calc/CellCalc.h"
#include "calc/MsgBatch.h"
#include "db/DlgListExcelRange.h"
#include "db/FromSheetor.h"
#include "forms/RegularForm.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/RecordingDesktopOpener.h"
#include "tests/XlsxReadBack.h"
#include "tests/project/ProjectDatabaseFixture.h"
#include "tests/forms/RegularFormSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

namespace {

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
                const std::string sql = "INSERT INTO 商品 VALUES (" + std::to_string(i) + ", '品" + std::to_string(i) +
                                        "', " + std::to_string(i * 10) + ")";
                Exec(db, sql.c_str());
            }
            MakeTable(db, "空表", {{"编号", dbLong}});
        });
    }

    CProjectDatabase* Database() { return static_cast<CProjectDatabase*>(doc.GetDatabase()); }

    // The table's fields in the first columns and `extra` unbound columns after them.
    // `unbound` runs on the form before it is bound (bound forms take no selection).
    ExportForm* MakeForm(std::initializer_list<BoundColumn> columns, int extra = 0,
                         const std::function<void(ExportForm*)>& unbound = {})
    {
        auto* form = AddRegularForm<ExportForm>(d, 4, int(columns.size()) + extra);
        if (unbound)
            unbound(form);
        form->SetProjectDatabase(Database());
        form->ResetRecordState(1);
        form->ClearFieldBindings();
        int c = 0;
        for (const BoundColumn& col : columns) {
            form->AddFieldBinding(G(col.name), col.kind, col.kind == kFieldText ? 50 : -1, c++, 0, CString());
            form->AddColumnFormat(G(col.format), 0, col.kind);
        }
        for (int i = 0; i < extra; ++i)
            form->AddColumnFormat(CString(), 0, kFieldText);
        form->NoteFieldSlots();
        form->InitColumnStates();
        form->CreateColumnUnits(nullptr);
        CStringArray tables;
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
        CDlgListExcelRange dialog;
        dialog.m_nRange = range;
        dialog.m_nRows = rows;
        const QString file = m_dir.filePath("out.xlsx");
        QFile::remove(file);
        const CString name = CString::FromQString(file);
        const int done = form->ExportToSheetor(&dialog, -1, &name);
        if (result)
            *result = done;
        return XlsxSheetLines(file);
    }

    static int CurrentId(CRegularForm* form)
    {
        COleVariant value;
        form->GetRecordset()->GetFieldValue(0, value);
        return value.lVal;
    }

    TestDocument d;
    MessageRecorder boxes;
    RecordingDesktopOpener opener;
};

const QString kHeader = "Col0|Col1|Col2|Col3";
const QString kTitles = "1|编号|名称|单价";

TEST_F(ExportTest, TheRangeDecidesWhichRecordsAreWritten)
{
    const struct Case {
        const char* name;
        int current;
        int range;
        int rows;
        QStringList records;
        bool finalMessage;
    } cases[] = {
        {"all from the first", 3, 0, 0, {}, true},
        {"five from the 8th of 10", 7, 1, 5, {"2|8|品8|80", "3|9|品9|90", "4|10|品10|100"}, true},
        {"two of many", 2, 1, 2, {"2|3|品3|30", "3|4|品4|40"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportForm* form = MakeGoodsForm();
        form->MoveToFoundRecord(c.current);
        boxes.boxes.clear();
        int result = 0;
        const QStringList sheet = ExportToFile(form, c.range, c.rows, &result);
        EXPECT_EQ(result, 1);
        QStringList expected = {kHeader, kTitles};
        if (c.range == 0)
            for (int i = 1; i <= 10; ++i)
                expected.append(QString("%1|%2|品%2|%3").arg(i + 1).arg(i).arg(i * 10));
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
    ASSERT_TRUE(form->GetRecordset());
    CDlgListExcelRange all;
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
    form->MoveToFoundRecord(8);
    CDlgListExcelRange range;
    range.m_nRange = 1;
    range.m_nRows = 5;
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
        f->SetSelectionRect(0, 0, 3, 2, 0);
        EXPECT_EQ(f->SetAggregateCommand(CALC_SUM, 1), 1);
    });
    const QStringList sheet = ExportToFile(form, 1, 2);
    ASSERT_EQ(sheet.size(), 4);
    EXPECT_EQ(sheet[0], kHeader + "|Col4");
    EXPECT_EQ(sheet[1], kTitles) << "no title over the computed column";
    EXPECT_TRUE(sheet[2].startsWith("2|1|品1|10|10")) << sheet[2].toStdString();
    EXPECT_TRUE(sheet[3].startsWith("3|2|品2|20|20")) << sheet[3].toStdString();
}

TEST_F(ExportTest, ThroughTheWriterFromAGivenRowOverTheRemainingRecords)
{
    ExportForm* form = MakeGoodsForm();
    CDaoRecordset* rs = form->GetRecordset();
    rs->MoveFirst();
    rs->Move(7);
    const CString name = CString::FromQString(m_dir.filePath("part.xlsx"));
    {
        CFromSheetor writer;
        CString path = name;
        ASSERT_TRUE(writer.Open(&path, 4));
        EXPECT_EQ(form->ExportThroughOdbcSheet(rs, 5, nullptr, -1, &writer), 4);
    }
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(XlsxSheetLines(m_dir.filePath("part.xlsx")),
              QStringList({kHeader, "5|编号|名称|单价", "6|8|品8|80", "7|9|品9|90", "8|10|品10|100"}));
    EXPECT_EQ(form->ExportThroughOdbcSheet(nullptr, 1, nullptr, -1, nullptr), 0);
}

TEST_F(ExportTest, ADaoErrorMidwayKeepsTheRowsWrittenAndReturnsToTheRecord)
{
    ExportForm* form = MakeGoodsForm();
    form->MoveToFoundRecord(2);
    form->FinishCount(); // idle time has read every key before the record goes
    Database()->GetDaoDatabase().Execute(G("DELETE FROM 商品 WHERE 编号=6"), dbFailOnError);
    CMsgBatch batch;
    int result = 1;
    const QStringList sheet = ExportToFile(form, 0, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sheet, QStringList({kHeader, kTitles, "2|1|品1|10", "3|2|品2|20", "4|3|品3|30", "5|4|品4|40", "6|5|品5|50"}));
    EXPECT_EQ(CMsgBatch::GetDaoErrorCount(), 1);
    EXPECT_EQ(CurrentId(form), 3);
    CMsgBatch::Clear();
}

} // namespace
