// The runtime on the example, offscreen, its orders given fields of every
// number kind, money and dates with display formats: what a person types
// into a new record's cell is stored as meant, read back from the SQLite
// file, or refused as the caret leaves the cell with the field named and the
// text kept; money shows rounded; a failed commit keeps the row on Enter.
#include "analysis/DlgCancelRowChanges.h"
#include "project/ZarnDoc.h"
#include "platform/core/OleDateTime.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RespondButtonOnScreen.h"
#include "tests/app/ShownDocument.h"
#include "units/FieldType.h"
#include "units/UnitField.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const char kOrders[] = "订单";
const char kOrderNumber[] = "订单号";

// The formats the orders' fields are shown with.
const std::map<std::string, const char*> kFormats = {
    {"日期", "yyyy-MM-dd"}, {"生日", "yyyy年MM月dd日"}, {"余额", "￥02位小数,元"},
    {"比率", "2位小数"},     {"长度", "02位小数"},         {"时刻", "yyyy年MM月dd日 hh时mm分"},
    {"钟点", "hh:mm"},
};

class TypedValuesRoadTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraFields = {{kOrders, "等级", kFieldByte},     {kOrders, "年龄", kFieldInteger},
                         {kOrders, "余额", kFieldCurrency}, {kOrders, "比率", kFieldSingle},
                         {kOrders, "长度", kFieldDouble},   {kOrders, "生日", kFieldDate},
                         {kOrders, "时刻", kFieldDate},     {kOrders, "钟点", kFieldDate},
                         {kOrders, "件数", kFieldLong}};
        ExampleProgramTest::SetUp();
        m_app->m_bMoveNext = FALSE; // 提交 stores and stays
        GiveFieldFormats(kOrders, kFormats);
        form = Open(kOrders) == 1 ? view->GetBrowseForm() : nullptr;
        ASSERT_NE(form, nullptr);
        for (const auto& [field, format] : kFormats)
            ASSERT_EQ(U(form->GetColumnFormat(FieldColumn(form, field.c_str()))), format) << field;
    }

    int Column(const char* field) { return FieldColumn(form, field); }
    std::string Cell(const char* field)
    {
        CString text;
        form->GetCurrentRowCellText(text, Column(field), nullptr);
        return U(text);
    }
    // A new record with its order number typed: the row the cases type into.
    int NewOrder(int number)
    {
        Menu("添加新记录");
        int row = -1, column = -1;
        form->GetCurrentCell(&row, &column);
        ClickCell(form, row, Column(kOrderNumber));
        TypeText(view, std::to_string(number).c_str());
        return row;
    }
    // 提交 on the browse tool bar, by its text.
    void Commit()
    {
        ASSERT_TRUE(RespondButtonOnScreen::Enabled(frame, Cmd::kRespond));
        int image = 0;
        const std::string text = U(RespondButtonOnScreen::Text(frame, &image));
        ASSERT_EQ(text.find("提交"), 0u) << text;
        Command(Cmd::kRespond);
    }
    // The stored value as one text: a date as yyyy-MM-dd hh:mm:ss, money in
    // ten-thousandths, a number as printed with %.6g; "NULL" when none.
    std::string StoredAs(const char* field, int order)
    {
        const std::string sql = std::string("SELECT [") + field + "] FROM [订单] WHERE [订单号] = " + std::to_string(order);
        const COleVariant v = StoredValue(sql.c_str());
        switch (v.vt) {
        case VT_DATE: return COleDateTime(v.date).Format("%Y-%m-%d %H:%M:%S").str();
        case VT_CY: return std::to_string(v.cyVal.int64);
        case VT_UI1: return std::to_string(v.bVal);
        case VT_I2: return std::to_string(v.iVal);
        case VT_I4: return std::to_string(v.lVal);
        case VT_R4: return FormatString("%.6g", double(v.fltVal)).str();
        case VT_R8: return FormatString("%.10g", v.dblVal).str();
        case VT_NULL:
        case VT_EMPTY: return "NULL";
        default: return "vt" + std::to_string(v.vt);
        }
    }

    CRegularForm* form = nullptr;
};

// Each spelling typed into its field of a new order, key by key; the caret
// leaves the cell by a click on 客户. Taken: 提交 stores the value meant.
// Refused: a message names the field and the text, the cell keeps the text
// as typed and the caret stays; nothing is stored.
TEST_F(TypedValuesRoadTest, EachTypedSpellingIsStoredAsMeantOrRefusedWithTheTextKept)
{
    const struct {
        const char* field;
        const char* typed;
        const char* stored; // nullptr: refused
    } cases[] = {
        {"日期", "12/15/2026", "2026-12-15 00:00:00"},
        {"日期", "2026-1-5", "2026-01-05 00:00:00"},
        {"日期", "2026/1/5 9:30", "2026-01-05 09:30:00"},
        {"日期", "20261215", "2026-12-15 00:00:00"},
        {"日期", "2026年1月5日", "2026-01-05 00:00:00"},
        {"日期", "2026-02-30", nullptr},
        {"日期", "50", nullptr},
        {"生日", "2026年12月15日", "2026-12-15 00:00:00"},
        {"生日", "1990-3-8", "1990-03-08 00:00:00"},
        {"生日", "50", nullptr},
        {"时刻", "2026年12月15日 18时05分", "2026-12-15 18:05:00"},
        {"时刻", "2026-12-15 18:05", "2026-12-15 18:05:00"},
        {"时刻", "12/15/2026 6:05", "2026-12-15 06:05:00"},
        {"时刻", "2026-12-15", "2026-12-15 00:00:00"},
        {"时刻", "2026-12-15 25:00", nullptr},
        {"时刻", "18:05", nullptr}, // no day
        {"钟点", "09:30", "2000-01-01 09:30:00"},
        {"钟点", "9:30", "2000-01-01 09:30:00"},
        {"钟点", "9:75", nullptr},
        {"余额", "1.239", "12390"},
        {"余额", "-88.125", "-881250"},
        {"余额", "1,234.5", "12345000"},
        {"余额", "1234567890123456", nullptr}, // past 922337203685477.5807
        {"等级", "255", "255"},
        {"等级", "300", nullptr},
        {"年龄", "-32768", "-32768"},
        {"年龄", "12345678901234567890", nullptr},
        {"年龄", "40000", nullptr},
        {"件数", "2147483647", "2147483647"},
        {"件数", "-2147483648", "-2147483648"},
        {"件数", "2147483648", nullptr},
        {"比率", "1.005", "1.005"},
        {"长度", "2.675", "2.675"},
        {"长度", "-1,234.5", "-1234.5"},
    };
    int order = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " [" + c.typed + "]");
        ++order;
        const int row = NewOrder(order);
        ClickCell(form, row, Column(c.field));
        TypeText(view, c.typed);
        recorder.boxes.clear();
        ClickCell(form, row, Column("客户"));
        int nowRow = -1, nowColumn = -1;
        form->GetCurrentCell(&nowRow, &nowColumn);
        if (!c.stored) {
            ASSERT_EQ(recorder.boxes.size(), 1u);
            const std::string said = U(CString(recorder.boxes[0].text));
            EXPECT_NE(said.find(std::string("字段“") + c.field + "”"), std::string::npos) << said;
            EXPECT_NE(said.find(std::string("“") + c.typed + "”"), std::string::npos) << said;
            EXPECT_EQ(Cell(c.field), c.typed) << "the text stays as typed";
            EXPECT_EQ(nowColumn, Column(c.field)) << "the caret stays in the cell";
            // The row's edits go back; the next case starts on a clean row.
            for (int step = 0; step < 40 && MenuEnabled("撤消"); ++step)
                Menu("撤消");
            EXPECT_EQ(Cell(c.field), "") << "撤消 takes every key back";
            Menu("全部撤消");
            EXPECT_EQ(Stored(("SELECT COUNT(*) FROM 订单 WHERE 订单号 = " + std::to_string(order)).c_str()), 0);
            continue;
        }
        EXPECT_TRUE(recorder.boxes.empty()) << U(CString(recorder.boxes[0].text));
        EXPECT_EQ(nowColumn, Column("客户"));
        EXPECT_EQ(Cell(c.field), c.typed) << "shown as typed until it is stored";
        Commit();
        EXPECT_TRUE(recorder.boxes.empty()) << U(CString(recorder.boxes[0].text));
        EXPECT_EQ(StoredAs(c.field, order), c.stored);
    }
}

// Stored amounts with more decimals than the format shows are rounded half
// away from zero on the screen, and the stored amount stays as it was.
TEST_F(TypedValuesRoadTest, MoneyShowsRoundedHalfAwayFromZero)
{
    Execute("INSERT INTO [订单] ([订单号],[客户],[余额],[长度]) VALUES (3001, '甲', 1.239, 2.675)");
    Execute("INSERT INTO [订单] ([订单号],[客户],[余额],[长度]) VALUES (3002, '乙', -88.125, -0.004)");
    Menu("关闭浏览");
    form = Open(kOrders) == 1 ? view->GetBrowseForm() : nullptr;
    ASSERT_NE(form, nullptr);
    const struct {
        int row;
        const char* money;
        const char* length;
    } shown[] = {{2, "￥1.24", "2.68"}, {3, "￥-88.13", "0.00"}};
    for (const auto& s : shown) {
        CString money, length;
        form->GetCellTextAtRow(s.row, Column("余额"), &money);
        form->GetCellTextAtRow(s.row, Column("长度"), &length);
        EXPECT_EQ(U(money), s.money) << s.row;
        EXPECT_EQ(U(length), s.length) << s.row;
    }
    EXPECT_EQ(StoredAs("余额", 3001), "12390");
    EXPECT_EQ(StoredAs("余额", 3002), "-881250");
}

// A commit the database refuses (an order number taken) asks whether to drop
// the row's changes; Enter answers 否: the new record's typed values stay.
TEST_F(TypedValuesRoadTest, EnterOnAFailedCommitKeepsTheTypedRecord)
{
    const int row = NewOrder(1001);
    ClickCell(form, row, Column("客户"));
    TypeText(view, "西山书局");
    std::string defaultButton;
    bool closedByEnter = false;
    ModalAnswers enter([&](QDialog* dialog) {
        // The button Enter presses: the first default one, in the dialog's order.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isDefault() && defaultButton.empty())
                defaultButton = U(CString::FromQString(b->text()));
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
        closedByEnter = !dialog->isVisible();
        if (!closedByEnter)
            dialog->done(IDCANCEL);
    });
    Commit();
    ASSERT_EQ(enter.seen, 1) << "the row-change question";
    EXPECT_EQ(defaultButton, "否[&N]");
    EXPECT_TRUE(closedByEnter);
    EXPECT_TRUE(form->IsOnAppendRow());
    EXPECT_TRUE(form->IsDocumentModified()) << "the row keeps its edits";
    EXPECT_EQ(Cell("客户"), "西山书局");
    EXPECT_EQ(Cell(kOrderNumber), "1001");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单 WHERE 客户 = '西山书局'"), 0);
}

} // namespace

// 客户 holds 20 bytes, a Chinese character two: of eleven typed the tenth
// is the last taken, whole, and the status bar says why the eleventh was
// not; 提交 stores the ten.
TEST_F(TypedValuesRoadTest, ATextBeyondItsFieldsLengthIsRefusedOnScreen)
{
    const int order = 9001;
    const int row = NewOrder(order);
    ClickCell(form, row, Column("客户"));
    TypeText(view, "甲乙丙丁戊己庚辛壬癸子");
    EXPECT_EQ(Cell("客户"), "甲乙丙丁戊己庚辛壬癸");
    Screen::WaitIdle();
    const std::string said = U(frame->StatusBar().GetPaneText(0));
    EXPECT_NE(said.find("客户"), std::string::npos) << said;
    EXPECT_NE(said.find("20"), std::string::npos) << said;
    Commit();
    EXPECT_EQ(Stored((std::string("SELECT COUNT(*) FROM [订单] WHERE [客户] = '甲乙丙丁戊己庚辛壬癸' AND [订单号] = ") + std::to_string(order)).c_str()), 1);
}
