// The 查询/查找 box of iOrvane on the example, used as a person does: a
// click into it, the text typed, Enter. A word finds in the form or the
// statistics shown, in a record form also a record out of sight; a select
// statement opens its records.
#include "app/MainFrame.h"
#include "calc/MsgBatch.h"
#include "forms/StatForm.h"
#include "recview/RecordsetView.h"
#include "platform/ui/ComboBoxEx.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "units/FieldType.h"

#include <QComboBox>
#include <QLineEdit>

#include <string>
#include <vector>

namespace {

constexpr int kCustomers = 30;

// C01 .. C30, named 客户01 .., each with a credit of its number × 100 + 7.
std::string Key(int n) { return (n < 10 ? "C0" : "C") + std::to_string(n); }

const std::vector<std::string>& CustomerRows()
{
    static const std::vector<std::string> rows = [] {
        std::vector<std::string> out;
        for (int n = 1; n <= kCustomers; ++n)
            out.push_back("INSERT INTO [客户] VALUES ('" + Key(n) + "', '客户" + Key(n).substr(1) + "', " +
                          std::to_string(n * 100 + 7) + ")");
        return out;
    }();
    return rows;
}

class QueryBoxEnterScreenTest : public ExampleProgramTest {
protected:
    // The text typed into the box below the tool bar, then Enter.
    void EnterInQueryBox(const char* text) { Screen::EnterInQueryBox(frame->GetQueryCombo(), text); }
};

// A word typed with a form shown moves the cursor to the cell that holds
// it, in another record; with a statistics shown, to the cell of its row.
TEST_F(QueryBoxEnterScreenTest, AWordFindsItsCellInTheShownFormOrStatistics)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 1, 5, 12.5)");
    const struct {
        const char* item;
        const char* word;
        const char* cell;
        bool otherRecord;
    } cases[] = {{"订单", "南湖", "南湖文具", true}, {"商品销量", "7", "7", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(OpenInNavigator(c.item));
        auto* form = dynamic_cast<CRegularForm*>(view->GetBrowseForm());
        ASSERT_NE(form, nullptr) << c.item;
        const int before = form->GetCurrentRecord();
        EnterInQueryBox(c.word);
        EXPECT_TRUE(recorder.boxes.empty()) << c.item << ": " << U(recorder.boxes[0].text);
        int row = 0;
        int column = 0;
        form->GetCurrentCell(&row, &column);
        CString shown;
        form->GetCellTextAtRow(row, column, &shown);
        if (c.otherRecord) {
            EXPECT_NE(form->GetCurrentRecord(), before) << c.item << ": the cursor moved to the match";
        }
        EXPECT_EQ(U(shown), c.cell) << c.item;
        recorder.boxes.clear();
    }
}

// A select statement typed with a form or a statistics shown opens a record
// list of its rows.
TEST_F(QueryBoxEnterScreenTest, ASelectStatementOpensItsRecords)
{
    // Lines to count: a statistics over none opens with a message of its own.
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    for (const char* item : {"订单", "分类销量"}) {
        // Each from a fresh start: the list the one before opened stays out of the way.
        StartOnProject();
        ASSERT_TRUE(OpenInNavigator(item));
        QStringList asked;
        {
            ModalAnswers none([&](QDialog* d) {
                asked << d->windowTitle();
                d->reject();
            });
            EnterInQueryBox("SELECT * FROM 订单 WHERE 订单号 = 1002");
        }
        EXPECT_TRUE(asked.isEmpty()) << item << ": " << asked.join(' ').toStdString();
        EXPECT_TRUE(recorder.boxes.empty()) << item << ": " << U(recorder.boxes[0].text);
        auto* list = dynamic_cast<CRecordsetView*>(frame->GetHostedView());
        ASSERT_NE(list, nullptr) << item << ": a record list shows the rows";
        EXPECT_EQ(list->GetRecordCount(), 1) << item;
    }
}

// 客户, a table of many more records than its record form shows at once.
class QueryBoxRecordFormScreen : public QueryBoxEnterScreenTest {
protected:
    void SetUp() override
    {
        std::vector<const char*> records;
        for (const std::string& row : CustomerRows())
            records.push_back(row.c_str());
        m_extraTables.push_back(
            {"客户", {{"客户号", kFieldText, true}, {"名称", kFieldText}, {"信用额", kFieldLong}}, records});
        QueryBoxEnterScreenTest::SetUp();
        // A message with details shows in a prompt of its own: kept here.
        m_previous = CMsgBatch::SetDetailsPresenter(
            [this](const CString& texts, const CString& details) { told.push_back(U(texts + "\n" + details)); });
    }
    void TearDown() override
    {
        CMsgBatch::SetDetailsPresenter(m_previous);
        QueryBoxEnterScreenTest::TearDown();
    }
    // What the program told: its boxes and prompts.
    std::string Told() const
    {
        std::string all;
        for (const std::string& t : told)
            all += t + "\n";
        for (const MessageBoxRequest& b : recorder.boxes)
            all += U(b.text) + "\n";
        return all;
    }
    CRegularForm* Form() { return dynamic_cast<CRegularForm*>(view->GetBrowseForm()); }
    // The record form's current record: its text key.
    std::string CurrentKey()
    {
        CRegularForm* form = Form();
        if (!form)
            return {};
        int row = 0, column = 0;
        form->GetCurrentCell(&row, &column);
        CString text;
        form->GetCellTextAtRow(row, FieldColumn(form, "客户号"), &text);
        return text.ToUtf8();
    }

    std::vector<std::string> told;
    CMsgBatch::DetailsPresenter m_previous;
};

// A key, a name or a number typed, from where the form opens (its
// new-record row) or from the first record, finds the record that holds
// it, in sight or not.
TEST_F(QueryBoxRecordFormScreen, AWordFindsItsRecordInSightOrNot)
{
    const struct {
        bool fromFirst; // moved to the first record before, else as the form opens
        const char* word;
        const char* key;
    } cases[] = {
        {false, "C25", "C25"}, {false, "客户12", "C12"}, {false, "2907", "C29"},
        {true, "C02", "C02"},  {true, "C30", "C30"},     {true, "1507", "C15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.fromFirst ? " from the first record" : " as the form opens"));
        ASSERT_TRUE(OpenInNavigator("客户"));
        ASSERT_NE(Form(), nullptr);
        if (c.fromFirst) {
            ClickCell(Form(), 0, FieldColumn(Form(), "客户号"));
            Command(Cmd::kFirstRecord);
            Screen::Settle();
            ASSERT_EQ(CurrentKey(), "C01");
        }
        EnterInQueryBox(c.word);
        EXPECT_EQ(CurrentKey(), c.key);
        EXPECT_EQ(Told(), "");
        recorder.boxes.clear();
        told.clear();
    }
    // A word no record holds is told as not found.
    EnterInQueryBox("C99");
    EXPECT_EQ(Told(), "本记录集中未找到指定的记录。\n");
}

} // namespace
