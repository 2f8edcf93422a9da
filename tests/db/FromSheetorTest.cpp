// The spreadsheet file writer, read back from the written workbook.
#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/FromSheetor.h"
#include "db/SheetRow.h"
#include "platform/core/OleCurrency.h"
#include "platform/core/OleDateTime.h"
#include "tests/FileSizeLimit.h"
#include "tests/XlsxReadBack.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <QTemporaryDir>

namespace {

CStringArray Row(std::initializer_list<const char*> texts)
{
    CStringArray row;
    for (const char* t : texts)
        row.Add(G(t));
    return row;
}

// A default COleVariant is VT_EMPTY. Setting vt to VT_NULL gives the null of a database field
// without a value.
COleVariant NullValue()
{
    COleVariant null;
    null.vt = VT_NULL;
    return null;
}

class FromSheetorTest : public ::testing::Test {
protected:
    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(name)); }
    QTemporaryDir m_dir;
    MessageRecorder m_messages;
};

// Leaving the block destroys the writer, which finishes the workbook, so it is read back after
// that. Texts that look like numbers or formulas must come back letter for letter: 0012 keeps its
// zeros and =1+1 is not computed.
TEST_F(FromSheetorTest, RowsOfTextsStartTheSheetAndStayText)
{
    CString path = PathOf("订单.xlsx");
    {
        CFromSheetor writer;
        ASSERT_TRUE(writer.Open(&path, 3));
        CStringArray first = Row({"1", "名称", "0012"});
        CStringArray quoted = Row({"2", "O'Brien's", "it's"});
        CStringArray third = Row({"3", "末行", "=1+1"});
        EXPECT_TRUE(writer.AddRow(&first));
        EXPECT_TRUE(writer.AddRow(&quoted));
        EXPECT_TRUE(writer.AddRow(&third));
    }
    EXPECT_EQ(XlsxSheetLines(m_dir.filePath("订单.xlsx")),
              QStringList({"1|名称|0012", "2|O'Brien's|it's", "3|末行|=1+1"}));
    EXPECT_TRUE(m_messages.boxes.empty());
}

TEST_F(FromSheetorTest, LongRowsAreCutAndShortRowsFillTheirFirstCells)
{
    CString path = PathOf("cut.xlsx");
    {
        CFromSheetor writer;
        ASSERT_TRUE(writer.Open(&path, 2));
        CStringArray longer = Row({"a", "b", "c", "d"});
        CStringArray shorter = Row({"e"});
        CStringArray empty;
        EXPECT_TRUE(writer.AddRow(&longer));
        EXPECT_TRUE(writer.AddRow(&shorter));
        EXPECT_TRUE(writer.AddRow(&empty));
        CStringArray after = Row({"f", "g"});
        EXPECT_TRUE(writer.AddRow(&after));
    }
    EXPECT_EQ(XlsxSheetLines(m_dir.filePath("cut.xlsx")), QStringList({"a|b", "e", "", "f|g"}));
}

TEST_F(FromSheetorTest, OpeningOverAnExistingFileReplacesIt)
{
    const QString file = m_dir.filePath("old.xlsx");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    CString path = PathOf("old.xlsx");
    {
        CFromSheetor writer;
        ASSERT_TRUE(writer.Open(&path, 1));
        CStringArray row = Row({"new"});
        writer.AddRow(&row);
        // The writer is still open and has taken a row, yet the file under the final name has its
        // old size: the new content goes elsewhere until the end.
        QFile old(file);
        EXPECT_EQ(old.size(), 100000) << "the old file stays whole until the new one is";
    }
    EXPECT_EQ(XlsxSheetLines(file), QStringList({"new"}));
    // Hidden files are listed too, so a temporary file left behind would show.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.xlsx"}));
}

// A refused column count is said before anything is written: the file the
// person agreed to replace is still there, whole.
TEST_F(FromSheetorTest, ARefusedColumnCountShowsTheMessageAndKeepsTheFileThere)
{
    const QString file = m_dir.filePath("none.xlsx");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    CString path = PathOf("none.xlsx");
    for (int columns : {0, CXlsxSheetWriter::kMaxColumns + 1}) {
        SCOPED_TRACE(columns);
        m_messages.boxes.clear();
        {
            CFromSheetor writer;
            EXPECT_FALSE(writer.Open(&path, columns));
            // A writer whose Open failed refuses rows without a message of its own: the single box
            // found below, counted after the writer is gone, comes from Open.
            CStringArray row = Row({"x"});
            EXPECT_FALSE(writer.AddRow(&row));
        }
        ASSERT_EQ(m_messages.boxes.size(), 1u);
        EXPECT_NE(U(m_messages.boxes[0].text).find("none.xlsx"), std::string::npos);
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old"));
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"none.xlsx"}));
}

TEST_F(FromSheetorTest, AFileThatCannotBeMadeIsShownAndNothingIsWritten)
{
    CString path = PathOf("missing-folder/x.xlsx");
    CFromSheetor writer;
    EXPECT_FALSE(writer.Open(&path, 2));
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    CStringArray row = Row({"x"});
    EXPECT_FALSE(writer.AddRow(&row));
}

TEST_F(FromSheetorTest, ARowACellCannotHoldIsReportedAndTheOthersAreWritten)
{
    CString path = PathOf("long.xlsx");
    CMsgBatch batch;
    {
        CFromSheetor writer;
        ASSERT_TRUE(writer.Open(&path, 2));
        CStringArray before = Row({"before", "1"});
        CStringArray tooLong;
        tooLong.Add("kept");
        // Excel allows 32767 characters in a cell, so 40000 cannot fit.
        tooLong.Add(CString(std::string(40000, 'y').c_str()));
        CStringArray after = Row({"after", "3"});
        EXPECT_TRUE(writer.AddRow(&before));
        // A refusal here does not end the writing. The cell that fits is kept, the long one is
        // left out, and the row keeps its line, so the next row lands below it.
        EXPECT_FALSE(writer.AddRow(&tooLong));
        EXPECT_TRUE(writer.AddRow(&after));
    }
    // The refused row puts one text into the batch; the good rows add none.
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_NE(U(CMsgBatch::GetTexts()[0]).find("3"), std::string::npos);
    EXPECT_EQ(XlsxSheetLines(m_dir.filePath("long.xlsx")), QStringList({"before|1", "kept", "after|3"}));
    CMsgBatch::Clear();
}

// Typed rows as the exports write them: the title row frozen at the top with
// the sequence column's title, then records numbered from 1 whose numbers,
// money and dates the sheet computes with and shows as the program does,
// texts short and long as they are, and an empty value as no cell.
TEST_F(FromSheetorTest, TypedRowsKeepTheirValuesUnderTheProgramsFormats)
{
    CString path = PathOf("typed.xlsx");
    // One entry for each column from B to L; with the sequence column in A that makes the 12 given
    // to Open. COleCurrency counts its second number in ten-thousandths, so 700 and 5000 make
    // 700.5, and 99999 and 9900 make 99999.99.
    const struct {
        const char* title;
        COleVariant value;
        const char* format;
    } columns[] = {
        {"数量", COleVariant(long(29)), ""},
        {"单价", COleVariant(COleCurrency(700, 5000)), "￥02位小数,元"},
        {"日期", COleVariant(COleDateTime(2026, 1, 5, 0, 0, 0)), "yyyy年MM月dd日"},
        {"付清", COleVariant(short(1), VT_BOOL), "是/否"},
        {"客户", COleVariant(G("东方书店")), ""},
        {"备注", COleVariant(G("=1+1")), ""},
        {"折扣", COleVariant(12.34), ""},
        {"总价", COleVariant(COleCurrency(99999, 9900)), "￥02位小数,元"},
        {"说明", COleVariant(G("一段比一个格子的缓冲还长的中文说明")), ""},
        {"空", NullValue(), ""},
        {"附注", COleVariant(G("短")), ""},
    };
    {
        CFromSheetor writer;
        ASSERT_TRUE(writer.Open(&path, 12));
        SheetRow titles;
        SheetRow record;
        // The title row keeps the default sequence, and the writer then puts 序号 in column A; a
        // record with a number shows that number there.
        record.sequence = 1;
        for (const auto& c : columns) {
            titles.AddText(G(c.title));
            record.AddValue(c.value, G(c.format), VariantToCellText(c.value, G(c.format)));
        }
        EXPECT_TRUE(writer.AddRow(titles));
        EXPECT_TRUE(writer.AddRow(record));
        record.sequence = 2;
        EXPECT_TRUE(writer.AddRow(record));
    }
    const QString file = m_dir.filePath("typed.xlsx");
    const std::map<QString, XlsxTypedCell> cells = XlsxTypedCells(file);
    // Excel stores a date as a count of days, 46027 for 5 January 2026, and the cell's format
    // makes it readable. The money and date formats appear here as Excel format codes, while the
    // yes-or-no value goes in as the text 是 under General.
    const std::map<QString, XlsxTypedCell> expected = {
        {"A1", {"text", "序号", "General"}},
        {"B1", {"text", "数量", "General"}},
        {"C1", {"text", "单价", "General"}},
        {"D1", {"text", "日期", "General"}},
        {"E1", {"text", "付清", "General"}},
        {"F1", {"text", "客户", "General"}},
        {"G1", {"text", "备注", "General"}},
        {"A2", {"number", "1", "General"}},
        {"B2", {"number", "29", "General"}},
        {"C2", {"number", "700.5", "\"￥\"0.00"}},
        {"D2", {"number", "46027", "yyyy\"年\"mm\"月\"dd\"日\""}},
        {"E2", {"text", "是", "General"}},
        {"F2", {"text", "东方书店", "General"}},
        {"G2", {"text", "=1+1", "General"}},
        {"H2", {"number", "12.34", "General"}},
        {"I2", {"number", "99999.99", "\"￥\"0.00"}},
        {"J2", {"text", "一段比一个格子的缓冲还长的中文说明", "General"}},
        {"L2", {"text", "短", "General"}},
    };
    for (const auto& [name, cell] : expected) {
        const auto found = cells.find(name);
        ASSERT_NE(found, cells.end()) << name.toStdString();
        EXPECT_EQ(found->second, cell) << name.toStdString();
    }
    EXPECT_EQ(cells.count("K2"), 0u) << "an empty value leaves its cell empty";
    EXPECT_EQ(cells.at("A3").value, "2");
    EXPECT_EQ(XlsxFrozenCell(file), "A2") << "the titles stay in sight";
    // "2026年01月05日" is wider than a column of the sheet's own width.
    EXPECT_GE(XlsxColumnWidths(file)[3], 14.0);
    // Widths are keyed by column from 0 and are present just for columns given one: 3 is the date
    // column D, and 1 is column B with its short numbers.
    EXPECT_EQ(XlsxColumnWidths(file).count(1), 0u) << "a narrow column keeps its width";
}

// A workbook that cannot be written says why and leaves neither the file
// nor the part of it that was written.
TEST_F(FromSheetorTest, AWorkbookThatCannotBeWrittenLeavesNoFile)
{
    // Each case spoils the target after Open has succeeded and a row was added, so the failure has
    // to be noticed by Close.
    const struct {
        const char* name;
        std::function<void(QDir&)> before; // between opening and closing
    } cases[] = {
        {"a folder has the name", [](QDir& folder) { folder.mkdir("out.xlsx"); }},
        {"the folder is gone", [](QDir& folder) { folder.removeRecursively(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir folder(m_dir.filePath("place"));
        // Clears what the case before left, such as a folder named out.xlsx inside, so that mkdir
        // can make an empty one.
        folder.removeRecursively();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("place"));
        CString path = CString::FromQString(folder.filePath("out.xlsx"));
        m_messages.boxes.clear();
        CFromSheetor writer;
        ASSERT_TRUE(writer.Open(&path, 2));
        SheetRow row;
        row.AddText(G("名称"));
        writer.AddRow(row);
        c.before(folder);
        EXPECT_EQ(writer.Close(), 0);
        ASSERT_EQ(m_messages.boxes.size(), 1u);
        EXPECT_NE(U(m_messages.boxes[0].text).find("out.xlsx"), std::string::npos);
        // isFile and not exists, because in the first case a folder of that name is there by
        // intent.
        EXPECT_FALSE(QFileInfo(folder.filePath("out.xlsx")).isFile());
        // Asks for files, hidden ones too, so the folder out.xlsx is not counted; a folder that is
        // gone gives an empty list.
        const QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(',').toStdString();
    }
}

// On a disk that takes only part of the workbook the person reads that the
// disk is full, in Chinese, and that the older file is kept, as it is.
TEST_F(FromSheetorTest, AFullDiskIsSaidAndTheOlderFileKept)
{
    const QString file = m_dir.filePath("out.xlsx");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    CString path = PathOf("out.xlsx");
    {
        CFromSheetor writer;
        ASSERT_TRUE(writer.Open(&path, 2));
        SheetRow row;
        row.AddText(G("名称"));
        writer.AddRow(row);
        constexpr size_t kFewBytes = 512;
        // Set after the row is added, so the limit is in force while Close writes the workbook.
        // Declared after the writer, it is destroyed first: the writer's destructor runs without
        // the limit, and the checks below show that it neither replaces the file nor adds a second
        // message.
        const FileSizeLimit full(kFewBytes);
        EXPECT_EQ(writer.Close(), 0);
    }
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_EQ(U(m_messages.boxes[0].text), "不能写入Excel文件" + U(path) + "：磁盘已满！原有的文件没有改变。");
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

// A file no one may write is asked about first; only a yes replaces it,
// and it stays read-only.
TEST_F(FromSheetorTest, AReadOnlyFileIsReplacedOnlyWhenThePersonAgrees)
{
    const struct {
        const char* name;
        int answer;
        bool replaced;
    } cases[] = {{"the default button", 0, false}, {"no", IDNO, false}, {"yes", IDYES, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = m_dir.filePath("只读.xlsx");
        // From the second pass on the file is still at 0444 and gets its write permission back
        // before it is removed. On the first pass there is no file and both calls do nothing.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(file);
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // Done after the old content is written, which needs a writable file.
        ASSERT_EQ(::chmod(file.toUtf8().constData(), 0444), 0);
        m_messages.boxes.clear();
        m_messages.answer = c.answer;
        CString path = PathOf("只读.xlsx");
        {
            CFromSheetor writer;
            // Open asks the question itself and gives 0 unless the answer is yes; the default
            // button counts as no. The result of AddRow is not checked below, because in the two
            // refused cases there is no open workbook to take the row.
            EXPECT_EQ(writer.Open(&path, 1) != 0, c.replaced);
            CStringArray row = Row({"new"});
            writer.AddRow(&row);
        }
        ASSERT_EQ(m_messages.boxes.size(), 1u);
        EXPECT_EQ(U(m_messages.boxes[0].text), "“" + U(path) + "”是只读文件。要替换它吗？");
        if (c.replaced) {
            EXPECT_EQ(XlsxSheetLines(file), QStringList({"new"}));
        } else {
            QFile kept(file);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("old"));
        }
        struct stat st {};
        ASSERT_EQ(::stat(file.toUtf8().constData(), &st), 0);
        // The mask keeps the permission bits and drops the file type. After a yes the content is
        // new, yet the permissions must be those of the old file.
        EXPECT_EQ(st.st_mode & 07777, mode_t(0444));
    }
    m_messages.answer = 0;
}

// Why a workbook could not be written is said in the programs' words.
TEST_F(FromSheetorTest, WhyAWorkbookCannotBeWrittenIsSaidInChinese)
{
    // The cases fail at different points. A missing folder makes Open fail, so before is null;
    // with a folder in the way Open succeeds and Close fails.
    const struct {
        const char* name;
        const char* file;
        std::function<void(QDir&)> before; // between opening and closing
        const char* reason;
    } cases[] = {
        {"no such folder", "missing/out.xlsx", nullptr, "文件路径无效！"},
        {"a folder has the name", "out.xlsx", [](QDir& folder) { folder.mkdir("out.xlsx"); }, "文件不能存取！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir folder(m_dir.filePath("place"));
        folder.removeRecursively();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("place"));
        CString path = CString::FromQString(folder.filePath(c.file));
        m_messages.boxes.clear();
        {
            CFromSheetor writer;
            if (writer.Open(&path, 2)) {
                // Should Open succeed for the missing folder, this stops the test; calling the
                // empty function would throw std::bad_function_call.
                ASSERT_TRUE(c.before);
                c.before(folder);
                EXPECT_EQ(writer.Close(), 0);
            }
        }
        // One message whichever call failed. The writer is gone by now, so its destructor added
        // none after Close.
        ASSERT_EQ(m_messages.boxes.size(), 1u);
        EXPECT_EQ(U(m_messages.boxes[0].text), "不能写入Excel文件" + U(path) + "：" + c.reason);
    }
}

} // namespace
