// Deleting records from a record list in the running program: through the
// 数据 menu, with the list's delete triggers, the deletion dialog and, for
// long runs, the progress dialog.
#include "analysis/DlgDelRec.h"
#include "forms/DlgDeleteProgress.h"
#include "platform/core/StringTable.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ScreenUser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT kAskCurrent = 688;
constexpr UINT kAskToEnd = 711;

class RecordListDeleteScreen : public ExampleProgramTest {
protected:
    // Order lines of 商品 1, the stock already lowered by them as the triggers would.
    void StoreLines(std::initializer_list<int> quantities)
    {
        int key = 1, total = 0;
        for (int quantity : quantities) {
            Execute(("INSERT INTO [订单明细] VALUES (" + std::to_string(key++) + ", 1001, 1, " + std::to_string(quantity)
                     + ", 12.5)")
                        .c_str());
            total += quantity;
        }
        Execute(("UPDATE [商品] SET [库存] = " + std::to_string(100 - total) + " WHERE [商品号] = 1").c_str());
    }
    CRecordsetView* OpenList(const char* table)
    {
        CRecordsetView* list = RequestTableInGrid(frame, view->GetDocument(), table);
        EXPECT_NE(list, nullptr) << table;
        return list;
    }
    bool Choose(const char* item)
    {
        const bool chosen = Screen::Choose(frame, {"数据", item});
        Screen::Settle();
        return chosen;
    }
    // 删除记录... answered with a scope (and a count), then Yes to the question.
    void DeleteThroughDialog(int scope, const char* count, bool* progressShown = nullptr)
    {
        recorder.answer = IDYES;
        ModalAnswers answers([&](QDialog* dialog) {
            if (auto* button = ChildById<QRadioButton>(dialog, scope)) {
                button->click();
                if (count)
                    ChildById<QLineEdit>(dialog, CDlgDelRec::IDC_COUNT)->setText(count);
                ChildById<QAbstractButton>(dialog, IDOK)->click();
                return;
            }
            // The progress dialog: closed once its deletion has ended.
            if (progressShown)
                *progressShown = true;
            auto* close = ChildById<QAbstractButton>(dialog, IDCANCEL);
            ASSERT_NE(close, nullptr);
            for (int i = 0; i < 2000 && !close->isEnabled(); ++i)
                QApplication::processEvents();
            close->click();
        });
        EXPECT_TRUE(Choose("删除记录..."));
        recorder.answer = 0;
        EXPECT_GE(answers.seen, 1);
    }
    bool Shown(const std::string& text)
    {
        for (const MessageBoxRequest& box : recorder.boxes)
            if (U(box.text).find(text) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

// "current and following" on the first of two order lines deletes both
// through the delete trigger, which gives the stock back; deleting the only
// record of a list leaves its blank row.
TEST_F(RecordListDeleteScreen, DeletingFromTheCurrentLineRunsTheDeleteTriggers)
{
    StoreLines({5, 3});
    ASSERT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 92);
    CRecordsetView* list = OpenList("订单明细");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRecordCount(), 2);
    list->SetCurrentCell(0, 0);
    DeleteThroughDialog(CDlgDelRec::IDC_TO_END, nullptr);
    ASSERT_GE(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, LoadStringById(kAskToEnd));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 0);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100) << "the trigger gave the stock back";
    EXPECT_TRUE(Shown("数据表“订单明细”中共有2个记录被删除。"));
    EXPECT_EQ(list->GetRowCount(), 1);
    EXPECT_TRUE(list->IsOnNewRow());

    recorder.boxes.clear();
    StoreLines({4});
    list = OpenList("订单明细");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRecordCount(), 1);
    list->SetCurrentCell(0, 0);
    recorder.answer = IDYES;
    EXPECT_TRUE(Choose("删除当前记录"));
    recorder.answer = 0;
    ASSERT_GE(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, LoadStringById(kAskCurrent));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 0);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100);
    EXPECT_EQ(list->GetRowCount(), 1) << "the blank row is left";
    EXPECT_TRUE(list->IsOnNewRow());
    EXPECT_FALSE(Screen::Choose(frame, {"数据", "删除所有记录"})) << "nothing left to delete";
    Screen::CloseMenus();
}

// A delete trigger that fails (giving back a returned line's negative
// quantity would take the stock below zero, which the field refuses) leaves
// the record in the file and in the list, and says why.
TEST_F(RecordListDeleteScreen, AFailingDeleteTriggerKeepsTheRecord)
{
    StoreTableAgain("商品", {{"商品号", dbLong, 4}, {"名称", dbText, 20}, {"单价", dbCurrency, 8}, {"库存", dbLong, 4, ">=0"}});
    Execute("INSERT INTO [商品] VALUES (1, '钢笔', 12.5, 2)");
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, -5, 12.5)");
    for (const char* item : {"删除当前记录", "删除所有记录"}) {
        SCOPED_TRACE(item);
        CRecordsetView* list = OpenList("订单明细");
        ASSERT_NE(list, nullptr);
        list->SetCurrentCell(0, 0);
        recorder.boxes.clear();
        recorder.answer = IDYES;
        // Texts with details show in the prompt dialog.
        ModalAnswers prompts([](QDialog* dialog) { dialog->reject(); });
        EXPECT_TRUE(Choose(item));
        recorder.answer = 0;
        EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 1);
        EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 2);
        EXPECT_EQ(list->GetRecordCount(), 1) << "the list still shows it";
        EXPECT_EQ(U(list->GetCellText(0, 0)), "1");
        EXPECT_GE(recorder.boxes.size() + size_t(prompts.seen), 2u) << "the question, then why it failed";
    }
}

// Of 150 records, a run of 99 from the current one is deleted at once, one
// of 120 in the progress dialog.
TEST_F(RecordListDeleteScreen, OnlyARunOfMoreThanAHundredShowsItsProgress)
{
    const struct {
        const char* count;
        int deleted;
        bool progress;
    } cases[] = {{"99", 99, false}, {"120", 120, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Execute("DELETE FROM [商品]");
        for (int key = 1; key <= 150; ++key)
            Execute(("INSERT INTO [商品] VALUES (" + std::to_string(key) + ", 'g', 1, 10)").c_str());
        CRecordsetView* list = OpenList("商品");
        ASSERT_NE(list, nullptr);
        while (list->CountRecordsStep())
            Screen::Settle();
        ASSERT_EQ(list->GetRecordCount(), 150);
        list->SetCurrentCell(10, 1);
        recorder.boxes.clear();
        bool progress = false;
        DeleteThroughDialog(CDlgDelRec::IDC_COUNTED, c.count, &progress);
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品"), 150 - c.deleted);
        EXPECT_EQ(Stored("SELECT MIN(商品号) FROM 商品 WHERE 商品号 > 10"), 11 + c.deleted) << "from the current on";
        EXPECT_EQ(list->GetRecordCount(), 150 - c.deleted);
        EXPECT_EQ(list->GetCurrentRow(), 0) << "the first record is current";
        EXPECT_EQ(list->GetCurrentColumn(), 1) << "in the same column";
        EXPECT_TRUE(Shown("数据表“商品”中共有" + std::string(c.count) + "个记录被删除。"));
    }
}

// The progress bar's range is 16 bits: a run longer than that fills it
// only at its end.
TEST(DeleteProgressBar, ALongRunIsScaledIntoTheBar)
{
    const struct {
        int deleted, count, position;
    } cases[] = {{0, 50, 0}, {25, 50, 25}, {50, 50, 50}, {40000, 80000, 16383}, {80000, 80000, 0x7fff},
                 {70000, 140000, 16383}, {1, 140000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CDlgDeleteProgress::BarPosition(c.deleted, c.count), c.position) << c.deleted << "/" << c.count;
}
