// The runtime on the bundled example with a million records added to 订单:
// its form shows the first page before the records are counted, idle time
// counts them while the person types, and 至尾部 goes to the last record at
// once with the count known.
#include "forms/TableListForm.h"
#include "platform/dao/JetConnection.h"
#include "platform/ui/ToolBar.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ShownDocument.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

constexpr long kAdded = 1000000;
constexpr long kFirstAdded = 2000001; // 订单号 of the first record added
const char kCustomer[] = "客户";
constexpr LONG kIdleRound = 8; // the idle calls of one round, the count's step among them

class LargeRecordSetTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        records = Stored("SELECT COUNT(*) FROM 订单") + kAdded;
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        sqlite3* h = db.Connection()->Handle();
        const std::string fill = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                 std::to_string(kAdded - 1) + ") INSERT INTO 订单(订单号, 客户) SELECT " +
                                 std::to_string(kFirstAdded) + " + i, 'c' FROM n";
        ASSERT_EQ(sqlite3_exec(h, fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        db.Close();
        ASSERT_EQ(Open("订单"), 1);
        form = view->GetBrowseForm();
        ASSERT_NE(form, nullptr);
    }
    // The browse tool bar's button with this text, pressed.
    void Press(const char* text)
    {
        CToolBar& bar = frame->BrowseToolBar();
        for (int i = 0; i < bar.GetButtonCount(); ++i)
            if (bar.GetButtonText(i).ToUtf8() == text) {
                Command(bar.GetItemID(i));
                return;
            }
        ADD_FAILURE() << "no button " << text;
    }
    // The program's idle processing until it rests.
    void RunIdle()
    {
        for (LONG n = 0; m_app->OnIdle(n); ++n) {
        }
    }
    std::string Cell(int row, const char* field)
    {
        CString text;
        form->GetCellTextAtRow(row, FieldColumn(form, field), &text);
        return text.ToUtf8();
    }
    long Records() const { return form->GetRowCount() - form->GetAppendRows(); }

    CRegularForm* form = nullptr;
    long records = 0;
};

} // namespace

TEST_F(LargeRecordSetTest, TheFirstPageComesBeforeTheCountAndTheLastRecordAtOnce)
{
    EXPECT_TRUE(form->IsCountPending());
    EXPECT_LT(Records(), records) << "not counted on opening";
    EXPECT_GE(Records(), form->GetVisibleRows() + 1) << "the window and the record after it are known";
    EXPECT_NE(form->GetRecordTipText(0).ToUtf8().find("+条]"), std::string::npos) << "the count is marked as not final";
    // Before idle time has read on, a page down reads the page it needs.
    SendKey(view, Qt::Key_PageDown);
    EXPECT_EQ(form->GetCurrentRecord(), form->GetVisibleRows());
    EXPECT_FALSE(form->IsOnAppendRow());
    SendKey(view, Qt::Key_PageDown);
    EXPECT_EQ(form->GetCurrentRecord(), 2 * form->GetVisibleRows());
    EXPECT_TRUE(form->IsCountPending());
    // One round of idle time: a page beyond the window is known and shown as not final.
    for (LONG n = 0; n <= kIdleRound; ++n)
        m_app->OnIdle(n);
    EXPECT_TRUE(form->IsCountPending());
    EXPECT_GE(Records(), form->GetTopRecord() + 2 * form->GetVisibleRows() + 1) << "a page beyond the window is known";
    EXPECT_NE(form->GetRecordTipText(form->GetTopRecord()).ToUtf8().find("+条]"), std::string::npos);

    Press("至尾部");
    EXPECT_FALSE(form->IsCountPending());
    EXPECT_EQ(Records(), records);
    EXPECT_TRUE(form->IsOnAppendRow());
    const long last = kFirstAdded + kAdded - 1;
    EXPECT_EQ(form->GetRecordset()->GetFieldValue(0).lVal, last) << "the set stands on the last record";
    EXPECT_EQ(Cell(form->GetCurrentRecord() - form->GetTopRecord() - 1, "订单号"), std::to_string(last));
    const std::string tip = form->GetRecordTipText(form->GetTopRecord()).ToUtf8();
    EXPECT_NE(tip.find("[共" + std::to_string(records) + "条]"), std::string::npos) << tip;
}

TEST_F(LargeRecordSetTest, TypingWhileIdleTimeCountsIsKept)
{
    ASSERT_TRUE(form->IsCountPending());
    const long first = form->GetRecordset()->GetFieldValue(0).lVal;
    const std::string length = "SELECT LEN(客户) FROM 订单 WHERE 订单号 = " + std::to_string(first);
    const long before = Stored(length.c_str());
    CRect cell = form->GetCellRect(0, FieldColumn(form, kCustomer));
    view->LogicalToClient(&cell);
    const LPARAM at = MAKELPARAM(WORD(cell.CenterPoint().x), WORD(cell.CenterPoint().y));
    view->SetFocus();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    view->SendMessage(WM_LBUTTONUP, 0, at);
    SendKey(view, Qt::Key_End);
    SendKey(view, Qt::Key_7, "7");
    RunIdle();
    EXPECT_FALSE(form->IsCountPending()) << "idle time counted them all";
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(form->GetCurrentRecord(), 0);
    EXPECT_TRUE(form->IsDocumentModified());
    SendKey(view, Qt::Key_7, "7");
    CString text;
    form->GetCurrentRowCellText(text, FieldColumn(form, kCustomer), nullptr);
    EXPECT_EQ(text.Right(2), "77");

    Press("至尾部");
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : recorder.boxes[0].text.ToUtf8());
    EXPECT_EQ(Stored(length.c_str()), before + 2) << "the typed text was saved on leaving the row";
    EXPECT_EQ(form->GetRecordset()->GetFieldValue(0).lVal, kFirstAdded + kAdded - 1);
}
