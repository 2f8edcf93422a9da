// The runtime on the bundled example, offscreen: a table's records saved as
// a spreadsheet file through the menus and read back against the SQLite
// file, and the range dialog of the live workbook refusing 0 rows.
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/ModalAnswers.h"
#include "tests/RecordingDesktopOpener.h"
#include "tests/XlsxReadBack.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class ExcelExportScreen : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        db.Execute(G("INSERT INTO [订单明细] VALUES (1, 1001, 1, 3, 12.5)"));
        db.Execute(G("INSERT INTO [订单明细] VALUES (2, 1001, 2, 5, 6)"));
        db.Execute(G("INSERT INTO [订单明细] VALUES (3, 1002, 1, 1, 12.5)"));
        db.Close();
        ASSERT_EQ(Open("订单明细"), 1);
        Screen::Settle();
    }

    // The field names under the sequence column's title, then every record
    // of the table from the SQLite file, numbered from 1.
    QStringList StoredRows()
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, TRUE, ";pwd=");
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, G("SELECT * FROM [订单明细] ORDER BY [明细号]"));
        QStringList names{QString::fromUtf8("序号")};
        for (int i = 0; i < rs.GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            rs.GetFieldInfo(i, info);
            names << QString::fromStdString(U(info.m_strName));
        }
        QStringList rows{names.join('|')};
        for (int r = 1; !rs.IsEOF(); rs.MoveNext(), ++r) {
            QStringList cells{QString::number(r)};
            for (int i = 0; i < rs.GetFieldCount(); ++i) {
                COleVariant value = rs.GetFieldValue(i);
                value.ChangeType(VT_R8);
                cells << QString::number(value.dblVal);
            }
            rows << cells.join('|');
        }
        rs.Close();
        db.Close();
        return rows;
    }
    // 保存为Excel文件... answered with `typed` in the file box; `file` is
    // there once whole.
    void SaveThroughMenu(const QString& typed, const QString& file)
    {
        ModalAnswers answers([&](QDialog* d) { Screen::AnswerFileBox(d, typed); });
        ASSERT_TRUE(Screen::Choose(frame, {"工具", "保存为Excel文件..."}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.seen >= 1 && QFile::exists(file); }, 10000));
        Screen::Settle();
    }

    RecordingDesktopOpener opener;
};

} // namespace

// The titles in the first row, which stays in sight, then every record as
// numbers the sheet can sum and sort.
TEST_F(ExcelExportScreen, SavingAsASpreadsheetFileWritesTheFieldNamesAndEveryRecord)
{
    const QString file = m_dir.filePath("details.xlsx");
    SaveThroughMenu(file, file);
    ASSERT_FALSE(recorder.boxes.empty());
    EXPECT_EQ(U(recorder.boxes.back().text), "写入到Excel文件完毕!");
    EXPECT_EQ(recorder.boxes.back().type & MB_ICONMASK, UINT(MB_ICONINFORMATION)) << "work done is no warning";
    EXPECT_EQ(XlsxSheetLines(file), StoredRows());
    EXPECT_EQ(XlsxFrozenCell(file), "A2");
    for (const auto& [name, cell] : XlsxTypedCells(file))
        EXPECT_EQ(cell.type, xlsx_read_back::RowOf(name) == 0 ? "text" : "number") << name.toStdString();
    EXPECT_EQ(view->GetBrowseForm()->GetRecordset()->GetFieldValue(0).lVal, 1) << "back on the first record";
    EXPECT_TRUE(opener.Opened().isEmpty()) << "a file is not opened";
}

// A name typed without an extension is saved as a workbook's name.
TEST_F(ExcelExportScreen, ANameWithoutExtensionIsSavedAsAWorkbook)
{
    SaveThroughMenu(m_dir.filePath("details"), m_dir.filePath("details.xlsx"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("details")));
    EXPECT_EQ(XlsxSheetLines(m_dir.filePath("details.xlsx")), StoredRows());
}

TEST_F(ExcelExportScreen, ALiveWorkbookFromTheCurrentRowWithNoRowsWritesNothing)
{
    bool asked = false;
    ModalAnswers answers([&](QDialog* d) {
        if (d->windowTitle() != Screen::Text("输出数据到Microsoft Excel"))
            return;
        asked = true;
        Screen::Press(d, "当前行后(含当前行)");
        auto* rows = ChildById<QLineEdit>(d, 1353);
        ASSERT_NE(rows, nullptr);
        rows->setText("0");
        Screen::Press(d, "确定");
        // 0 rows is refused by the dialog; the person gives up.
        QTimer::singleShot(200, d, [d] {
            if (d->isVisible())
                Screen::Press(d, "取消");
        });
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "输出到Excel..."}));
    (void)QTest::qWaitFor([&] { return asked && !QApplication::activeModalWidget(); }, 10000);
    Screen::Settle();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(opener.Opened().isEmpty()) << "no workbook";
}
