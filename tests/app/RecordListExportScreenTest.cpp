// The runtime on the bundled example, offscreen: the records of a record list
// sent to a workbook the desktop opens, saved as a spreadsheet file and as a
// text file, through the menus by their visible text.
#include "calc/MsgBatch.h"
#include "platform/dao/DaoDatabase.h"
#include "recview/RecordsetView.h"
#include "tests/FileSizeLimit.h"
#include "tests/ModalAnswers.h"
#include "tests/ShownMessages.h"
#include "tests/RecordingDesktopOpener.h"
#include "tests/XlsxReadBack.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ScreenUser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Less than the text of 订单's records takes.
constexpr size_t kFewBytes = 16;
const QByteArray kOlderFile = "an older file of the same name\r\n";

void WriteOlderFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(kOlderFile);
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RecordListExportScreen : public ExampleProgramTest {
protected:
    CRecordsetView* OpenInGrid(const char* table) { return OpenTableInGrid(frame, table); }
    // The final message of an export is acknowledged.
    static void Acknowledge(QDialog* d) { Screen::Press(d, "确定"); }

    // 保存为Excel文件... answered with `typed` in the file box; the rows of
    // `file` when the final message shows, empty when none shows.
    QStringList SaveWorkbook(const QString& typed, const QString& file)
    {
        QStringList atMessage;
        MessageBoxHandler recording;
        recording = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
            if (r.text == G("写入到Excel文件完毕!"))
                atMessage = XlsxSheetLines(file);
            return recording(r);
        });
        ModalAnswers answers([&](QDialog* d) { Screen::AnswerFileBox(d, typed); });
        EXPECT_TRUE(Screen::Choose(frame, {"工具", "保存为Excel文件..."}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.seen >= 1 && !atMessage.isEmpty(); }, 10000));
        Screen::Settle();
        SetMessageBoxHandler(recording);
        return atMessage;
    }

    RecordingDesktopOpener opener;
};

// The example's goods with a memo beside their names.
class RecordListTextExportScreen : public RecordListExportScreen {
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", "说明", kFieldMemo}};
        RecordListExportScreen::SetUp();
    }
};

// The rows of a tab-separated text file as a CSV reader splits them, each
// cell as UTF-8; empty when the reader fails.
std::vector<std::vector<std::string>> TabSeparatedRows(const QString& path)
{
    QProcess reader;
    reader.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    print(json.dumps(list(csv.reader(f, delimiter='\\t'))))\n",
                             path});
    const bool ended = reader.waitForFinished(30000);
    EXPECT_TRUE(ended) << "the CSV reader never ended";
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    std::vector<std::vector<std::string>> rows;
    for (const QJsonValue row : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
        rows.emplace_back();
        for (const QJsonValue cell : row.toArray())
            rows.back().push_back(cell.toString().toStdString());
    }
    return rows;
}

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

// 保存为Excel文件...: the title row under the sequence column's title, then
// every record numbered from 1; a name with a quote arrives whole.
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
    ASSERT_EQ(sheet.size(), 4);
    EXPECT_EQ(sheet[0], Screen::Text("序号|商品号|名称|单价|库存"));
    EXPECT_TRUE(sheet[1].startsWith("1|1|O'Neil|")) << sheet[1].toStdString();
    EXPECT_TRUE(opener.Opened().isEmpty()) << "a file is not opened";
}

// 保存为文本文件...: every column's text apart by a tab, CR LF after each record.
TEST_F(RecordListExportScreen, ATextFileSeparatesTheColumnsByTabs)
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
    EXPECT_EQ(text.readAll(), QByteArray("7\tx y\r\n"));
}

// Names with a comma, a tab and quotes and memos over several lines, saved
// through 保存为文本文件... under the type that says how the cells are apart:
// a CSV reader splitting the file on tabs finds a row per record and in it
// every cell as the database holds it.
TEST_F(RecordListTextExportScreen, ACsvReaderSplitsATextFileIntoTheStoredCells)
{
    Execute("UPDATE [商品] SET [名称] = '入门书 \"A,B\"', [说明] = '第一行\r\n第二行' WHERE [商品号] = 1");
    Execute("UPDATE [商品] SET [名称] = '左\t右', [说明] = 'a\nb' WHERE [商品号] = 2");
    Execute("UPDATE [商品] SET [名称] = '\"', [说明] = '说\"好\"\t' WHERE [商品号] = 3");
    CRecordsetView* list = OpenInGrid("商品");
    ASSERT_NE(list, nullptr);
    const QString file = m_dir.filePath("goods.txt");
    QStringList types;
    ModalAnswers answers([&](QDialog* d) {
        if (auto* box = qobject_cast<QFileDialog*>(d)) {
            types = box->nameFilters();
            Screen::AnswerFileBox(d, file);
        } else {
            Acknowledge(d);
        }
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "保存为文本文件..."}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file) && answers.seen >= 1; }, 10000));
    Screen::Settle();
    ASSERT_FALSE(types.isEmpty());
    EXPECT_TRUE(types[0].startsWith(Screen::Text("制表符分隔的文本文件"))) << types[0].toStdString();

    const std::vector<std::vector<std::string>> rows = TabSeparatedRows(file);
    ASSERT_EQ(rows.size(), 3u) << "a row per record";
    const char* const fields[] = {"商品号", "名称", "单价", "库存", "说明"};
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE("record " + std::to_string(r + 1));
        ASSERT_EQ(rows[r].size(), std::size(fields));
        for (size_t f = 0; f < std::size(fields); ++f) {
            const std::string sql = std::string("SELECT CStr([") + fields[f] + "]) FROM [商品] WHERE [商品号] = " +
                                    std::to_string(r + 1);
            EXPECT_EQ(rows[r][f], StoredText(sql.c_str())) << fields[f];
        }
    }
}

// 订单 saved under a name typed without extension: its dates are dates of the
// sheet (the list gives them no format), in a column wide enough for them, its
// numbers numbers and its texts texts; the list's own sequence column leaves
// the sheet's alone. The final message comes once the file is whole.
TEST_F(RecordListExportScreen, AWorkbookKeepsTheListsTypesUnderItsTitles)
{
    CRecordsetView* list = OpenInGrid("订单");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(ChooseInListContextMenu(list, {"序号"}).isEmpty());
    ASSERT_TRUE(list->HasRowNumberColumn());
    const QString file = m_dir.filePath("orders.xlsx");
    const QStringList atMessage = SaveWorkbook(m_dir.filePath("orders"), file);
    EXPECT_EQ(atMessage.size(), 3) << "the titles and both orders when the final message shows";
    EXPECT_FALSE(QFile::exists(m_dir.filePath("orders")));
    const std::map<QString, XlsxTypedCell> expected = {
        {"A1", {"text", Screen::Text("序号"), "General"}},
        {"B1", {"text", Screen::Text("订单号"), "General"}},
        {"C1", {"text", Screen::Text("客户"), "General"}},
        {"D1", {"text", Screen::Text("日期"), "General"}},
        {"A2", {"number", "1", "General"}},
        {"B2", {"number", "1001", "General"}},
        {"C2", {"text", Screen::Text("东方书店"), "General"}},
        {"D2", {"number", "46027", "yyyy-mm-dd"}},
        {"A3", {"number", "2", "General"}},
        {"B3", {"number", "1002", "General"}},
        {"C3", {"text", Screen::Text("南湖文具"), "General"}},
        {"D3", {"number", "46031", "yyyy-mm-dd"}},
    };
    EXPECT_EQ(XlsxTypedCells(file), expected);
    EXPECT_EQ(XlsxFrozenCell(file), "A2") << "the titles stay in sight";
    EXPECT_GE(XlsxColumnWidths(file)[3], 10.0) << "the dates' column shows 2026-01-05 whole";
}

// On the screen a date column opens wide enough for its dates' text.
TEST_F(RecordListExportScreen, TheListsDateColumnShowsItsDatesWhole)
{
    CRecordsetView* list = OpenInGrid("订单");
    ASSERT_NE(list, nullptr);
    constexpr int kDateColumn = 2;
    ASSERT_FALSE(list->GetCellText(0, kDateColumn).IsEmpty());
    // The fitted width holds the widest text and the grid line; the cell's
    // text sits between two insets.
    const int needed = list->MeasureColumnWidth(kDateColumn) - 1 + 2 * CRecordsetView::kTextInset;
    EXPECT_GE(list->GetColumnWidth(kDateColumn), needed);
    EXPECT_EQ(list->GetColumnWidth(0), CRecordsetView::kDefaultColumnWidth) << "other columns keep the width";
}

// 保存为文本文件...: the desktop's text files are UTF-8.
TEST_F(RecordListExportScreen, ATextFileIsUtf8)
{
    ASSERT_NE(OpenInGrid("订单"), nullptr);
    const QString file = m_dir.filePath("orders.txt");
    ModalAnswers answers([&](QDialog* d) { Screen::AnswerFileBox(d, m_dir.filePath("orders")); });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "保存为文本文件..."}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file) && answers.seen >= 1; }, 10000));
    Screen::Settle();
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray bytes = text.readAll();
    EXPECT_TRUE(bytes.startsWith(QString::fromUtf8("1001\t东方书店").toUtf8())) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(QString::fromUtf8("1002\t南湖文具").toUtf8())) << bytes.toStdString();
}

// 99.999 shown as 02位小数,元 and 12/15/2026 10:30 as yyyy-MM-dd hh:mm:ss, the
// formats the tables' designs give: the list shows each value through its
// format, its text file writes each line as the list shows it, and its
// workbook holds the stored value under the sheet's form of the format.
TEST_F(RecordListExportScreen, TheScreenAndTheFilesTakeTheColumnsFormatAndTheWorkbookTheStoredValue)
{
    Execute("UPDATE [商品] SET [单价] = 99.999 WHERE [商品号] = 1");
    Execute("UPDATE [订单] SET [日期] = #2026-12-15 10:30:00# WHERE [订单号] = 1001");
    const struct {
        const char* table;
        const char* file; // typed into the file box
        const char* field;
        int column;
        const char* format;
        const char* shown;
        XlsxTypedCell cell; // column + 1 of row 2: after the sheet's sequence column
    } cases[] = {
        {"商品", "goods", "单价", 2, "02位小数,元", "100.00", {"number", "99.999", "0.00"}},
        {"订单", "orders", "日期", 2, "yyyy-MM-dd hh:mm:ss", "2026-12-15 10:30:00",
         {"number", "46371.4375", "yyyy-mm-dd hh:mm:ss"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        GiveFieldFormats(c.table, {{c.field, c.format}});
        CRecordsetView* list = OpenInGrid(c.table);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(U(list->GetColumnFormat(c.column)), c.format);
        EXPECT_EQ(U(list->GetCellText(0, c.column)), c.shown) << "the screen";

        const QString text = m_dir.filePath(QString::fromLatin1(c.file) + ".txt");
        {
            ModalAnswers answers([&](QDialog* d) {
                if (d->inherits("QFileDialog"))
                    Screen::AnswerFileBox(d, text);
                else
                    Acknowledge(d);
            });
            ASSERT_TRUE(Screen::Choose(frame, {"工具", "保存为文本文件..."}));
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(text) && answers.seen >= 1; }, 10000));
            Screen::Settle();
        }
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        ASSERT_EQ(lines.size(), list->GetRecordCount() + 1) << "a line per record, each ended";
        for (int row = 0; row < list->GetRecordCount(); ++row) {
            std::string shown;
            const char* separator = "";
            for (int column = 0; column < list->GetColumnCount(); ++column)
                if (list->FieldOfColumn(column) >= 0) {
                    shown += separator + U(list->GetCellText(row, column));
                    separator = "\t";
                }
            EXPECT_EQ(lines[row].toStdString(), shown + "\r") << "line " << row + 1 << " as the list shows it";
        }
        EXPECT_NE(lines[0].indexOf(c.shown), -1) << lines[0].toStdString();

        const QString book = m_dir.filePath(QString::fromLatin1(c.file) + ".xlsx");
        SaveWorkbook(book, book);
        const QString name = QString(QChar('A' + c.column + 1)) + "2";
        EXPECT_EQ(XlsxTypedCells(book)[name], c.cell) << name.toStdString();
    }
}


// A text file written over an older one on a disk that takes only part of
// the new one: the disk is said to be full, and the older file stays whole
// with nothing left beside it.
TEST_F(RecordListExportScreen, ATextFileTheDiskCannotTakeLeavesTheOlderFileWhole)
{
    CRecordsetView* list = OpenInGrid("订单");
    ASSERT_NE(list, nullptr);
    const QString file = m_dir.filePath("orders.txt");
    WriteOlderFile(file);
    ShownMessages shown;
    {
        const FileSizeLimit full(kFewBytes);
        CMsgBatch batch;
        EXPECT_FALSE(list->WriteTextFile(CString::FromQString(file), TRUE));
    }
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_NE(shown.texts[0].find("磁盘已满！"), std::string::npos) << shown.texts[0];
    EXPECT_EQ(FileBytes(file), kOlderFile);
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*orders.txt*"}, QDir::Files | QDir::Hidden), QStringList{"orders.txt"});
}

// Killed while the text is written: the older file is still there, whole.
TEST_F(RecordListExportScreen, ATextFileKilledMidwayLeavesTheOlderFileWhole)
{
    CRecordsetView* list = OpenInGrid("订单");
    ASSERT_NE(list, nullptr);
    const QString file = m_dir.filePath("orders.txt");
    WriteOlderFile(file);
    EXPECT_TRUE(KilledAtFileSize(kFewBytes, [&] { list->WriteTextFile(CString::FromQString(file), TRUE); }));
    EXPECT_EQ(FileBytes(file), kOlderFile);
}
