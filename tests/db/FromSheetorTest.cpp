// The spreadsheet file writer, read back from the written workbook.
#include "calc/MsgBatch.h"
#include "db/FromSheetor.h"
#include "tests/XlsxReadBack.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

CStringArray Row(std::initializer_list<const char*> texts)
{
    CStringArray row;
    for (const char* t : texts)
        row.Add(G(t));
    return row;
}

class FromSheetorTest : public ::testing::Test {
protected:
    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(name)); }
    QTemporaryDir m_dir;
    MessageRecorder m_messages;
};

TEST_F(FromSheetorTest, HeaderNamesTheColumnsAndRowsFollowAsText)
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
              QStringList({"Col0|Col1|Col2", "1|名称|0012", "2|O'Brien's|it's", "3|末行|=1+1"}));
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
    EXPECT_EQ(XlsxSheetLines(m_dir.filePath("cut.xlsx")), QStringList({"Col0|Col1", "a|b", "e", "", "f|g"}));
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
    }
    EXPECT_EQ(XlsxSheetLines(file), QStringList({"Col0", "new"}));
}

TEST_F(FromSheetorTest, NoColumnsShowsTheMessageAndLeavesNoFile)
{
    const QString file = m_dir.filePath("none.xlsx");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    CString path = PathOf("none.xlsx");
    {
        CFromSheetor writer;
        EXPECT_FALSE(writer.Open(&path, 0));
        CStringArray row = Row({"x"});
        EXPECT_FALSE(writer.AddRow(&row));
    }
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_NE(U(m_messages.boxes[0].text).find("none.xlsx"), std::string::npos);
    EXPECT_FALSE(QFile::exists(file));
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
        tooLong.Add(CString(std::string(40000, 'y').c_str()));
        CStringArray after = Row({"after", "3"});
        EXPECT_TRUE(writer.AddRow(&before));
        EXPECT_FALSE(writer.AddRow(&tooLong));
        EXPECT_TRUE(writer.AddRow(&after));
    }
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_NE(U(CMsgBatch::GetTexts()[0]).find("3"), std::string::npos);
    EXPECT_EQ(XlsxSheetLines(m_dir.filePath("long.xlsx")), QStringList({"Col0|Col1", "before|1", "kept", "after|3"}));
    CMsgBatch::Clear();
}

} // namespace
