// The record list saved as a text file: every cell as the list shows it,
// through its column's format, a record a line.
#include "project/ViewRequest.h"
#include "recview/RecordsetView.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string>

namespace {

class RecordListTextFileTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "账", {{"名称", dbText}, {"金额", dbDouble}, {"单重", dbSingle}, {"日期", dbDate},
                                 {"件数", dbLong}});
            Exec(db, "INSERT INTO 账 VALUES ('入门书 \"A,B\"', 1234567.891, 1.005, #2026-12-15#, -3)");
            Exec(db, "INSERT INTO 账 VALUES ('左\t右', 0.125, -2.675, #2026-12-15 10:30:00#, 0)");
            Exec(db, "INSERT INTO 账 VALUES ('第一行\r\n第二行', -0.005, 0, #1999-01-02#, 2147483647)");
            Exec(db, "INSERT INTO 账 VALUES (NULL, NULL, NULL, NULL, NULL)");
            Exec(db, "INSERT INTO 账 VALUES ('喆镕', 999999.995, 99.995, #2026-02-28 23:59:59#, -2147483648)");
            Exec(db, "INSERT INTO 账 VALUES ('\"', -1234567.5, 16777216, #2026-12-15#, 7)");
            Exec(db, "INSERT INTO 账 VALUES ('a\nb', 2.675, 0.1, #2026-12-15#, 1)");
            Exec(db, "INSERT INTO 账 VALUES ('0', 0, -0.0049, #2026-12-15#, 1)");
        });
        doc.AddView(&view);
        CViewRequest request;
        request.m_nSourceKind = CViewRequest::SOURCE_TABLE;
        request.m_strSource = G("账");
        ASSERT_TRUE(view.OpenRequest(request));
    }

    // The column titled `title`; -1 when none is.
    int ColumnTitled(const char* title) const
    {
        for (int c = 0; c < view.GetColumnCount(); ++c)
            if (U(view.GetColumnTitle(c)) == title)
                return c;
        return -1;
    }

    QByteArray SavedText()
    {
        const CString path = PathOf("账.txt");
        EXPECT_TRUE(view.WriteTextFile(path, TRUE));
        QFile file(path.ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    MessageRecorder messages;
    CRecordsetView view;
};

} // namespace

// Amounts grouped and rounded half away from zero at the format's last
// decimal (no sign on a zero), single values as a single reads back, a
// currency symbol in UTF-8, dates whole or with their time; texts holding a
// separator, a quote or a line break quoted, their quotes doubled, and texts
// of characters only GBK has in UTF-8.
TEST_F(RecordListTextFileTest, EachCellIsWrittenAsTheListShowsIt)
{
    const int amount = ColumnTitled("金额");
    const int weight = ColumnTitled("单重");
    ASSERT_GE(amount, 0);
    ASSERT_GE(weight, 0);
    view.SetColumnFormat(amount, G("2千位分隔符"));
    view.SetColumnFormat(weight, G("￥2千位分隔符"));
    const int date = ColumnTitled("日期");
    ASSERT_GE(date, 0);
    view.SetColumnFormat(date, CString());
    ASSERT_EQ(U(view.GetCellText(0, amount)), "1,234,567.89");
    ASSERT_EQ(U(view.GetCellText(1, date)), "12/15/2026 10:30:00");

    const std::string expected = "\"入门书 \"\"A,B\"\"\"\t1,234,567.89\t￥1.01\t12/15/2026\t-3\r\n"
                                 "\"左\t右\"\t0.13\t￥-2.68\t12/15/2026 10:30:00\t0\r\n"
                                 "\"第一行\r\n第二行\"\t-0.01\t￥0.00\t01/02/1999\t2147483647\r\n"
                                 "\t\t\t\t\r\n"
                                 "喆镕\t1,000,000.00\t￥100.00\t02/28/2026 23:59:59\t-2147483648\r\n"
                                 "\"\"\"\"\t-1,234,567.50\t￥16,777,216.00\t12/15/2026\t7\r\n"
                                 "\"a\nb\"\t2.68\t￥0.10\t12/15/2026\t1\r\n"
                                 "0\t0.00\t￥0.00\t12/15/2026\t1\r\n";
    EXPECT_EQ(SavedText().toStdString(), expected);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(U(messages.boxes[0].text), "文件保存完毕!");
}
