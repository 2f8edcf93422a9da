// A record list on 100,000 goods in the started runtime: the first page comes
// before the records are counted, idle time counts them, and the scroll bar's
// end, its bottom and a thumb dragged to the middle move the rows with it.
// On 300 goods a dragged thumb shows the row it would show in a tip.
#include "forms/ProgramTips.h"
#include "forms/TipWnd.h"
#include "platform/dao/JetConnection.h"
#include "recview/RecordsetView.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ScreenUser.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

constexpr long kScrollTestRecords = 100000;
constexpr long kScrollTestExampleGoods = 3;

// The example's goods and more, up to `records`, in the grid.
class LongRecordListTest : public ExampleProgramTest {
protected:
    explicit LongRecordListTest(long records) : m_records(records) {}
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        sqlite3* h = db.Connection()->Handle();
        // 商品号 runs with the row: record r is 商品 r + 1.
        const std::string fill = "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(kScrollTestExampleGoods + 1) +
                                 " UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(m_records) +
                                 ") INSERT INTO 商品(商品号, 名称, 单价, 库存) SELECT i, 'g' || i, 1, 1 FROM n";
        ASSERT_EQ(sqlite3_exec(h, fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        db.Close();
        // Opened at once: the idle time of clicks would count the records.
        list = RequestTableInGrid(frame, view->GetDocument(), "商品");
        ASSERT_NE(list, nullptr);
        for (QScrollBar* b : list->GetWidget()->findChildren<QScrollBar*>())
            if (b->orientation() == Qt::Vertical)
                bar = b;
        ASSERT_NE(bar, nullptr);
    }
    void RunIdle()
    {
        for (LONG n = 0; m_app->OnIdle(n); ++n) {
        }
    }
    // The record drawn in the first row below the titles.
    long TopShownRow() const
    {
        int row = -1;
        int column = -1;
        const CPoint inFirstRow(list->GetRowNumberWidth() + 5, list->GetTitleHeight() + 5);
        return list->HitTestCell(inFirstRow, row, column) ? row : -1;
    }
    // The thumb pressed, moved until its top is at `position` and let go, as
    // a person drags it.
    void DragThumbTo(int position) { Screen::ReleaseThumb(bar, Screen::PressThumbTowards(bar, position)); }

    CRecordsetView* list = nullptr;
    QScrollBar* bar = nullptr;

private:
    long m_records;
};

class RecordListScrollTest : public LongRecordListTest {
protected:
    RecordListScrollTest() : LongRecordListTest(kScrollTestRecords) {}
};

constexpr long kTipTestRecords = 300;

class RecordListScrollTipTest : public LongRecordListTest {
protected:
    RecordListScrollTipTest() : LongRecordListTest(kTipTestRecords) {}
    // The thumb held at `position` as a person's drag leaves it.
    void HoldThumbAt(int position)
    {
        bar->setSliderDown(true);
        bar->setSliderPosition(position);
        Screen::Settle();
    }
    void LetGoThumb()
    {
        bar->setSliderDown(false);
        Screen::Settle();
    }
};

} // namespace

// While the thumb is dragged the position follows it and the tip names the
// row it stands for, with the current column's text; letting go draws the
// rows there and takes the tip away.
TEST_F(RecordListScrollTipTest, ADraggedThumbShowsTheRowInATip)
{
    RunIdle();
    ASSERT_TRUE(list->IsCountFinal());
    list->SetCurrentCell(0, 1);
    CTipWnd* tip = GetProgramTextTip();
    ASSERT_NE(tip, nullptr);
    HoldThumbAt(41 * list->GetRowHeight());
    EXPECT_EQ(list->GetScrollTipText(41).ToUtf8(), "行: 42 [共300行]\ng42");
    EXPECT_EQ(tip->GetTipText().ToUtf8(), "行: 42 [共300行]\ng42");
    EXPECT_TRUE(tip->IsTipShown());
    EXPECT_EQ(TopShownRow(), 41) << "the position follows the thumb";
    LetGoThumb();
    EXPECT_FALSE(tip->IsTipShown());
    EXPECT_EQ(TopShownRow(), 41);
    EXPECT_EQ(bar->value(), 41 * list->GetRowHeight());
    EXPECT_EQ(list->GetScrollTipText(kTipTestRecords).ToUtf8(), "行: 301 [共300行]") << "the blank row has no text";
}

TEST_F(RecordListScrollTest, TheFirstPageComesBeforeTheCountAndIdleTimeCountsOn)
{
    EXPECT_FALSE(list->IsCountFinal()) << "not counted on opening";
    EXPECT_LT(list->GetRecordCount(), kScrollTestRecords);
    EXPECT_EQ(TopShownRow(), 0);
    RunIdle();
    EXPECT_TRUE(list->IsCountFinal());
    EXPECT_EQ(list->GetRecordCount(), kScrollTestRecords);
    EXPECT_GE(bar->maximum() + bar->pageStep(), (kScrollTestRecords + 1) * list->GetRowHeight())
        << "the bar covers every record and the blank row";
}

// Ctrl+End is 末一个记录: the blank row below the last record, in sight,
// with the thumb at the end.
TEST_F(RecordListScrollTest, CtrlEndShowsTheLastRecordWithTheThumbAtTheEnd)
{
    Screen::Key(list, Qt::Key_End, Qt::ControlModifier);
    Screen::Settle();
    EXPECT_EQ(list->GetRecordCount(), kScrollTestRecords);
    EXPECT_EQ(list->GetCurrentRow(), kScrollTestRecords) << "the blank row";
    EXPECT_EQ(bar->value(), bar->maximum());
    const long top = TopShownRow();
    EXPECT_GT(top, kScrollTestRecords - list->PageRows());
    EXPECT_LE(top, kScrollTestRecords - 1);
    EXPECT_EQ(list->GetCellText(kScrollTestRecords - 1, 0).ToUtf8(), std::to_string(kScrollTestRecords));
}

// The bar's own "bottom" before the count is known goes to the last record,
// not to the end of the records read so far; "top" comes back.
TEST_F(RecordListScrollTest, TheBarsBottomAndTopMoveTheRows)
{
    ASSERT_FALSE(list->IsCountFinal());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    Screen::Settle();
    EXPECT_TRUE(list->IsCountFinal());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(TopShownRow(), kScrollTestRecords - list->PageRows() - 1) << "the rows moved with the thumb";
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    Screen::Settle();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(TopShownRow(), 0);
}

// Beyond 65,535 pixels the message cannot carry the thumb's place: the
// rows come from the bar's whole position, and a paint reads only them.
TEST_F(RecordListScrollTest, AThumbDraggedToTheMiddleShowsTheMiddleRecords)
{
    RunIdle();
    ASSERT_TRUE(list->IsCountFinal());
    DragThumbTo(bar->maximum() / 2);
    const long middle = kScrollTestRecords / 2;
    const long top = TopShownRow();
    EXPECT_EQ(bar->value(), list->GetDeviceScrollPosition().y);
    EXPECT_NEAR(double(top), double(middle), kScrollTestRecords / 100.0) << "thumb at " << bar->value() << " of " << bar->maximum();
    const long reads = list->GetRecordReads();
    list->GetWidget()->grab();
    EXPECT_LE(list->GetRecordReads() - reads, list->PageRows() + 2) << "only the rows in sight are read";
    EXPECT_EQ(list->GetCellText(top, 0).ToUtf8(), std::to_string(top + 1));
}
