// The runtime on the bundled example, offscreen: the records of a record list
// sent to a workbook the desktop opens, saved as a spreadsheet file and as a
// text file, through the menus by their visible text.
#include "platform/dao/DaoDatabase.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/RecordingDesktopOpener.h"
#include "tests/XlsxReadBack.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ScreenUser.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class RecordListExportScreen : public ExampleProgramTest {
protected:
    CRecordsetView* OpenInGrid(const char* table) { return OpenTableInGrid(frame, table); }
    // The final message of an export is acknowledged.
    static void Acknowledge(QDialog* d) { Screen::Press(d, "确定"); }

    RecordingDesktopOpener opener;
};

} // namespace

// From the second record, two records: one workbook with the titles in row 1
// and the two records below them.
TEST_F(RecordListExportScreen, AWorkbookTakesTheTitlesAndTheRecordsFromTheCurrentRow)
{
    CRecordsetView* list = OpenInGrid("商品");
    ASSERT_NE(list, nullptr);
    list->SetCurrentCell(1, 0);
    bool asked = false;
    ModalAnswers answers([&](QDialog* d) {
        if (d->windowTitle() != Screen::Text("输出数据到Microsoft Excel")) {
            Acknowledge(d);
            return;
        }
        asked = true;
        Screen::Press(d, "当前行后(含当前行)");
        ChildById<QLineEdit>(d, 1353)->setText("2");
        Screen::Press(d, "确定");
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "输出到Excel..."}));
    const QStringList opened = opener.Opened(1);
    Screen::Settle();
    EXPECT_TRUE(asked);
    ASSERT_EQ(opened.size(), 1);
    const std::vector<QStringList> sheet = ReadXlsxSheet(opened[0]);
    QFile::remove(opened[0]);
    ASSERT_EQ(sheet.size(), 3u);
    EXPECT_EQ(sheet[0].join('|'), Screen::Text("商品号|名称|单价|库存"));
    ASSERT_GE(sheet[1].size(), 2);
    ASSERT_GE(sheet[2].size(), 2);
    EXPECT_EQ(sheet[1][1], Screen::Text("笔记本"));
    EXPECT_EQ(sheet[2][1], Screen::Text("墨水"));
    EXPECT_EQ(list->GetCurrentRow(), 1);
}

// 保存为Excel文件...: the file's own column names, then the title row
// numbered 1 and every record; a name with a quote arrives whole.
TEST_F(RecordListExportScreen, ASpreadsheetFileHoldsTheTitleRowAndEveryRecordWhole)
{
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        db.Execute(G("UPDATE [商品] SET [名称] = 'O''Neil' WHERE [商品号] = 1"));
        db.Close();
    }
    ASSERT_NE(OpenInGrid("商品"), nullptr);
    const QString file = m_dir.filePath("goods.xlsx");
    ModalAnswers answers([&](QDialog* d) {
        if (d->inherits("QFileDialog"))
            Screen::AnswerFileBox(d, file);
        else
            Acknowledge(d);
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "保存为Excel文件..."}));
    (void)QTest::qWaitFor([&] { return QFile::exists(file) && answers.seen >= 1; }, 10000);
    Screen::Settle();
    const QStringList sheet = XlsxSheetLines(file);
    ASSERT_EQ(sheet.size(), 5);
    EXPECT_EQ(sheet[0], "Col0|Col1|Col2|Col3|Col4");
    EXPECT_EQ(sheet[1], Screen::Text("1|商品号|名称|单价|库存"));
    EXPECT_TRUE(sheet[2].startsWith("2|1|O'Neil|")) << sheet[2].toStdString();
    EXPECT_TRUE(opener.Opened().isEmpty()) << "a file is not opened";
}

// 保存为文本文件...: every column's text run together, CR LF after each record.
TEST_F(RecordListExportScreen, ATextFileRunsTheColumnsTogether)
{
    ASSERT_NE(OpenInGrid("商品"), nullptr);
    frame->SetQueryComboText(G("SELECT 7 AS a, 'x y' AS b FROM [商品] WHERE [商品号] = 1"));
    frame->OnQueryBoxEnter();
    Screen::Settle();
    auto* list = dynamic_cast<CRecordsetView*>(frame->GetHostedView());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRecordCount(), 1);
    const QString file = m_dir.filePath("goods.txt");
    ModalAnswers answers([&](QDialog* d) {
        if (d->inherits("QFileDialog"))
            Screen::AnswerFileBox(d, file);
        else
            Acknowledge(d);
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "保存为文本文件..."}));
    (void)QTest::qWaitFor([&] { return QFile::exists(file) && answers.seen >= 1; }, 10000);
    Screen::Settle();
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), QByteArray("7x y\r\n"));
}
