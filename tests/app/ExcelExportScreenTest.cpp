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

    // The field names and every record of the table, from the SQLite file,
    // as the rows the export numbers.
    QStringList StoredRows()
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, TRUE, ";pwd=");
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, G("SELECT * FROM [订单明细] ORDER BY [明细号]"));
        QStringList names{"1"};
        for (int i = 0; i < rs.GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            rs.GetFieldInfo(i, info);
            names << QString::fromStdString(U(info.m_strName));
        }
        QStringList rows{names.join('|')};
        for (int r = 2; !rs.IsEOF(); rs.MoveNext(), ++r) {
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

    RecordingDesktopOpener opener;
};

} // namespace

TEST_F(ExcelExportScreen, SavingAsASpreadsheetFileWritesTheFieldNamesAndEveryRecord)
{
    const QString file = m_dir.filePath("details.xlsx");
    ModalAnswers answers([&](QDialog* d) {
        if (d->inherits("QFileDialog"))
            Screen::AnswerFileBox(d, file);
        else
            Screen::Press(d, "确定"); // the final message
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "保存为Excel文件..."}));
    (void)QTest::qWaitFor([&] { return QFile::exists(file) && answers.seen >= 2; }, 10000);
    Screen::Settle();
    QStringList sheet = XlsxSheetLines(file);
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(sheet.takeFirst().startsWith("Col0|Col1|"));
    EXPECT_EQ(sheet, StoredRows());
    EXPECT_EQ(view->GetBrowseForm()->GetRecordset()->GetFieldValue(0).lVal, 1) << "back on the first record";
    EXPECT_TRUE(opener.Opened().isEmpty()) << "a file is not opened";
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
