// The runtime on the bundled example, offscreen: dates and numbers typed into
// the cells of an order, what the cell shows, what the SQLite file holds
// after the move to the next record, and the message when the text is no
// value of its field (the row then stays unsaved and the file keeps the
// record's value).
#include "forms/TableListForm.h"
#include "res/ResourceIds.h"
#include "tests/app/ExampleProgramTest.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <string>

namespace {

const char kOrderNumber[] = "订单号";
const char kDate[] = "日期";

class TypedValuesTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        ASSERT_EQ(Open("订单"), 1);
        form = view->GetBrowseForm();
        ASSERT_NE(form, nullptr);
    }
    CString CellText(const char* field)
    {
        CString text;
        form->GetCurrentRowCellText(text, FieldColumn(form, field), nullptr);
        return text;
    }
    // The cell's text replaced by `typed`, key by key.
    void TypeInto(const char* field, const char* typed)
    {
        ClickCell(form, 0, FieldColumn(form, field));
        view->SendMessage(WM_KEYDOWN, VK_END, 0);
        for (int n = CellText(field).GetLength(); n > 0; --n)
            view->SendMessage(WM_KEYDOWN, VK_BACK, 0);
        for (const char* p = typed; *p; ++p)
            view->SendMessage(WM_CHAR, BYTE(*p), 0);
        QApplication::processEvents();
    }
    // The texts of the message boxes since the last call.
    std::string Messages()
    {
        std::string all;
        for (const auto& box : recorder.boxes)
            all += U(box.text);
        recorder.boxes.clear();
        all += dialogs;
        dialogs.clear();
        return all;
    }

    CRegularForm* form = nullptr;
    // Any other dialog is closed and its texts kept, so that a test never waits.
    std::string dialogs;
    AppTest::ModalAnswers closeOthers{[this](QDialog* d) {
        for (QLabel* label : d->findChildren<QLabel*>())
            dialogs += label->text().toStdString();
        for (QTextEdit* edit : d->findChildren<QTextEdit*>())
            dialogs += edit->toPlainText().toStdString();
        for (QPlainTextEdit* edit : d->findChildren<QPlainTextEdit*>())
            dialogs += edit->toPlainText().toStdString();
        d->reject();
    }};
};

} // namespace

TEST_F(TypedValuesTest, TypedDatesAreSavedAsThemselvesOrRefusedNamingTheField)
{
    const struct Case {
        const char* typed;
        const char* stored; // the date the file holds for order 1001 afterwards
        const char* message;
    } cases[] = {
        {"2026-03-15", "2026-03-15", ""},
        {"2026/3/16", "2026-03-16", ""},
        {"03/17/2026", "2026-03-17", ""},
        {"2026-3-18 10:30", "2026-03-18 10:30:00", ""},
        {"2026年3月19日", "2026-03-19", ""},
        {"2026-02-30", "2026-03-19", "字段“日期”：“2026-02-30”不是有效的日期。"},
        {"02/30/2026", "2026-03-19", "字段“日期”：“02/30/2026”不是有效的日期。"},
        {"2026-13-01", "2026-03-19", "字段“日期”：“2026-13-01”不是有效的日期。"},
        {"abc", "2026-03-19", "字段“日期”：“abc”不是有效的日期。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeInto(kDate, CString::FromUtf8(c.typed));
        EXPECT_EQ(U(CellText(kDate)), c.typed) << "the cell shows the text as typed";
        Command(Cmd::kNextRecord);
        const std::string said = Messages();
        if (*c.message)
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
        else
            EXPECT_EQ(said, "");
        const std::string where = std::string("SELECT COUNT(*) FROM 订单 WHERE 订单号 = 1001 AND 日期 = #") + c.stored + "#";
        EXPECT_EQ(Stored(where.c_str()), 1) << "the file holds " << c.stored;
        if (*c.message) {
            EXPECT_TRUE(form->IsDocumentModified()) << "the row stays unsaved, its text kept";
            EXPECT_EQ(U(CellText(kDate)), c.typed);
        } else {
            Command(Cmd::kPrevRecord);
            EXPECT_EQ(Messages(), "");
        }
    }
}

TEST_F(TypedValuesTest, NumbersBeyondTheFieldsRangeAreRefusedAndTheRecordKeepsItsValue)
{
    const struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"123456789012345678901234567890", "字段“订单号”：“123456789012345678901234567890”超出字段的取值范围。"},
        {"2147483648", "字段“订单号”：“2147483648”超出字段的取值范围。"},
    };
    const long orders = Stored("SELECT COUNT(*) FROM 订单");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeInto(kOrderNumber, c.typed);
        EXPECT_EQ(U(CellText(kOrderNumber)), c.typed) << "nothing typed is dropped";
        Command(Cmd::kNextRecord);
        const std::string said = Messages();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_TRUE(form->IsDocumentModified());
        EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单 WHERE 订单号 = 1001"), 1) << "the record keeps its number";
        EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单"), orders);
    }
}

TEST_F(TypedValuesTest, MoneyKeysPastTheCellsDigitsAreRefusedNamingTheField)
{
    const char kPrice[] = "单价";
    const struct Case {
        const char* typed;
        const char* shown;      // the cell after the refused keys
        const char* keyMessage; // at the first refused key
        const char* saveMessage;
        long stored; // the price of item 1 in the file afterwards, times 10000
    } cases[] = {
        {"7.123456", "7.1234", "字段“单价”：“7.12345”超出字段的取值范围。", "", 71234},
        {"123456.12345", "123456.1234", "字段“单价”：“123456.12345”超出字段的取值范围。", "", 1234561234},
        {"99999999999999999999", "9999999999999999999", "字段“单价”：“99999999999999999999”超出字段的取值范围。",
         "字段“单价”：“9999999999999999999”超出字段的取值范围。", 1234561234},
    };
    ASSERT_EQ(Open("商品"), 1);
    form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeInto(kPrice, c.typed);
        EXPECT_EQ(U(CellText(kPrice)), c.shown) << "the record keeps what came before the refused key";
        const std::string said = Messages();
        EXPECT_EQ(said.find(c.keyMessage), 0u) << said;
        EXPECT_TRUE(recorder.beeps.empty()) << "said, not beeped";
        Command(Cmd::kNextRecord);
        const std::string saved = Messages();
        if (*c.saveMessage)
            EXPECT_NE(saved.find(c.saveMessage), std::string::npos) << saved;
        else
            EXPECT_EQ(saved, "");
        EXPECT_EQ(Stored("SELECT 单价 * 10000 FROM 商品 WHERE 商品号 = 1"), c.stored);
        if (!*c.saveMessage)
            Command(Cmd::kPrevRecord);
    }
}
