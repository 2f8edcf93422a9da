// Trend charts in the running program, offscreen, on the example with a
// table 销售 of four March 2026 sales: the chart a definition opens, its
// statements, buckets, scale and history entry, and its pictures.
#include "app/MainFrame.h"
#include "trend/TrendView.h"
#include "calc/MsgBatch.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "platform/gdi/DC.h"
#include "trend/DlgTrendDef.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/SourceDir.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/TrendSalesFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kSalesDay[] = "SELECT Sum(金额),Year([日期]),Month([日期]),Day([日期])  FROM [销售]  GROUP BY "
                         "Year([日期]),Month([日期]),Day([日期])  ORDER BY Year([日期]),Month([日期]),Day([日期]) ";

class TrendChartScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraTables.push_back(TrendSalesTable());
        ExampleProgramTest::SetUp();
        // The started program shows messages with details in a prompt: kept here instead.
        m_previousPresenter = CMsgBatch::SetDetailsPresenter(
            [this](const CString& texts, const CString& details) { said += U(texts) + "|" + U(details); });
    }
    void TearDown() override
    {
        CMsgBatch::SetDetailsPresenter(m_previousPresenter);
        ExampleProgramTest::TearDown();
    }

    // A day chart of the sales, as the definition dialog leaves it.
    void DayDefinition(CDlgTrendDef& dlg, std::initializer_list<const char*> series)
    {
        SalesDayDefinition(dlg, series);
    }
    CTrendView* Open(CDlgTrendDef& dlg)
    {
        frame->OpenTrendView(&dlg);
        return frame->GetTrendView();
    }
    // The chart drawn into a picture of its own.
    QImage Picture(CTrendView* trend) { return TrendChartPicture(trend); }

    // The definition dialog filled by its fields as a person fills it: the
    // sum of 金额 by the day of 日期; OK once it is enabled.
    static void DefineDayChartOfAmounts(QDialog* d)
    {
        EXPECT_EQ(d->windowTitle().toStdString(), "创建走势图");
        auto* table = ChildById<QComboBox>(d, CDlgTrendDef::IDC_TABLE);
        const int at = table->findText(QString::fromUtf8("销售"));
        ASSERT_GE(at, 0);
        table->setCurrentIndex(at);
        table->activated(at);
        ChildById<QComboBox>(d, CDlgTrendDef::IDC_X_AXIS)->setEditText(QString::fromUtf8("日期"));
        ChildById<QAbstractButton>(d, CDlgTrendDef::IDC_DAY)->click();
        EXPECT_EQ(ChildById<QComboBox>(d, CDlgTrendDef::IDC_STATISTIC)->currentText().toStdString(), "累计 Sum");
        auto* candidates = ChildById<QListWidget>(d, CDlgTrendDef::IDC_Y_CANDIDATES);
        ASSERT_NE(candidates, nullptr);
        const QList<QListWidgetItem*> amount = candidates->findItems(QString::fromUtf8("金额"), Qt::MatchExactly);
        ASSERT_EQ(amount.size(), 1) << "the one numeric field that is no key";
        amount[0]->setCheckState(Qt::Checked);
        // OK is enabled when the dialog's loop is idle.
        auto* waits = new int(0);
        auto* poll = new QTimer(d);
        QObject::connect(poll, &QTimer::timeout, d, [d, poll, waits] {
            QAbstractButton* ok = ChildById<QAbstractButton>(d, IDOK);
            if (!ok->isEnabled() && ++*waits < 40)
                return;
            poll->stop();
            delete waits;
            EXPECT_TRUE(ok->isEnabled()) << ChildById<QLineEdit>(d, CDlgTrendDef::IDC_Y_TEXT)->text().toStdString();
            if (ok->isEnabled())
                ok->click();
            else
                d->reject();
        });
        poll->start(50);
    }

    std::string said;
    CMsgBatch::DetailsPresenter m_previousPresenter;
};

} // namespace

TEST_F(TrendChartScreenTest, ADayChartOfTheSalesHasFiveBucketsAScaleOfTwosAndAHistoryEntry)
{
    CZarnDoc* doc = view->GetDocument();
    const int before = doc->GetQueryHistoryCount();
    CDlgTrendDef dlg(doc, frame);
    DayDefinition(dlg, {"金额"});
    CTrendView* trend = Open(dlg);
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(frame->GetViewKind(), 48);
    EXPECT_TRUE(recorder.boxes.empty() && said.empty()) << said;
    ASSERT_EQ(trend->GetStatements().GetSize(), 1);
    EXPECT_EQ(U(trend->GetStatements()[0]), kSalesDay);
    ASSERT_EQ(trend->GetRecordsetCount(), 1);
    ASSERT_EQ(trend->GetBucketCount(), 5) << "5 to 9 March, the empty days among them";
    const char* const labels[] = {"2026年03月05日", "2026年03月06日", "2026年03月07日", "2026年03月08日",
                                  "2026年03月09日"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(U(trend->GetBucketLabel(i, nullptr)), labels[i]);
    EXPECT_EQ(U(trend->GetPositionTip(1)), "列: 2 [共5列]\n2026年03月06日");
    EXPECT_EQ(trend->GetMax(), 30.0) << "10 and 20 on 5 March";
    EXPECT_EQ(trend->GetMin(), 0.0);
    EXPECT_EQ(trend->GetYStep(), 2.0);
    EXPECT_EQ(trend->GetYTicks(), 15.0);

    ASSERT_EQ(doc->GetQueryHistoryCount(), before + 1);
    const CViewRequest* entry = doc->GetQueryHistoryEntry(doc->GetQueryHistoryCursor());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_nKind, CViewRequest::KIND_TREND);
    EXPECT_GT(entry->m_nBlobSize, 0) << "the definition image";
    EXPECT_EQ(trend->GetViewRequest(), entry);

    // The empty days stand at zero: a bar on 5 and 7 March, none on 6 and 8.
    const QImage image = Picture(trend);
    const CRect plot = trend->GetPlotRect();
    const int above = plot.bottom - 2;
    // Left of the bucket's grid line, inside its bar's coloured half.
    auto bucketX = [&](int b) { return plot.left + (b + 1) * trend->m_nXStep - 3; };
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_NE(image.pixel(bucketX(0), above), white);
    EXPECT_EQ(image.pixel(bucketX(1), above), white);
    EXPECT_NE(image.pixel(bucketX(2), above), white);
    EXPECT_EQ(image.pixel(bucketX(3), above), white);
    EXPECT_NE(image.pixel(bucketX(4), above), white);
}

// 创建走势图... in the started program: the dialog filled by its visible
// fields opens the chart of the sales by day.
TEST_F(TrendChartScreenTest, CreatingATrendFromTheToolsMenuDrawsTheSalesByDay)
{
    CZarnDoc* doc = view->GetDocument();
    const int before = doc->GetQueryHistoryCount();
    ModalAnswers answers(DefineDayChartOfAmounts);
    Command(Cmd::kCreateTrend);
    EXPECT_EQ(answers.seen, 1);
    ASSERT_EQ(frame->GetViewKind(), 48) << said;
    CTrendView* trend = frame->GetTrendView();
    ASSERT_NE(trend, nullptr);
    EXPECT_TRUE(recorder.boxes.empty() && said.empty()) << said;
    ASSERT_EQ(trend->GetStatements().GetSize(), 1);
    EXPECT_EQ(U(trend->GetStatements()[0]), kSalesDay);
    ASSERT_EQ(trend->GetBucketCount(), 5);
    EXPECT_EQ(U(trend->GetBucketLabel(0, nullptr)), "2026年03月05日");
    EXPECT_EQ(U(trend->GetBucketLabel(4, nullptr)), "2026年03月09日");
    EXPECT_EQ(trend->GetYStep(), 2.0);
    EXPECT_EQ(trend->GetYTicks(), 15.0);
    ASSERT_EQ(doc->GetQueryHistoryCount(), before + 1);
    EXPECT_EQ(doc->GetQueryHistoryEntry(doc->GetQueryHistoryCursor())->m_nKind, CViewRequest::KIND_TREND);
}

// Sales without a date belong to no day: the chart made through 工具 >
// 创建走势图... leaves them out of its axis, which runs over the five days of
// the dated sales, not from the year -1, and says how many it left out.
TEST_F(TrendChartScreenTest, SalesWithoutADateAreLeftOutOfTheDaysAndCounted)
{
    Execute("INSERT INTO [销售] ([编号],[日期],[金额]) VALUES (5, NULL, 100)");
    Execute("INSERT INTO [销售] ([编号],[金额]) VALUES (6, 200)");
    ModalAnswers answers(DefineDayChartOfAmounts);
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "创建走势图..."}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
    ASSERT_EQ(frame->GetViewKind(), 48) << said;
    CTrendView* trend = frame->GetTrendView();
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->GetBucketCount(), 5) << "5 to 9 March";
    EXPECT_EQ(U(trend->GetBucketLabel(0, nullptr)), "2026年03月05日");
    EXPECT_EQ(U(trend->GetBucketLabel(4, nullptr)), "2026年03月09日");
    EXPECT_EQ(trend->GetMax(), 30.0) << "100 and 200 are no day's sales";
    ASSERT_EQ(trend->GetStatements().GetSize(), 1);
    EXPECT_NE(U(trend->GetStatements()[0]).find("WHERE [日期] Is Not Null GROUP BY"), std::string::npos)
        << U(trend->GetStatements()[0]);
    std::string shown = said;
    for (const auto& box : recorder.boxes)
        shown += U(box.text) + "|";
    EXPECT_NE(shown.find("有2个记录的“日期”为空，没有画在走势图上。"), std::string::npos) << shown;
}

TEST_F(TrendChartScreenTest, TheChartDrawsAsItsKeptPicturesAndTheMarkerTwiceLeavesNoTrace)
{
    CDlgTrendDef lines(view->GetDocument(), frame);
    DayDefinition(lines, {"金额"});
    CTrendView* trend = Open(lines);
    ASSERT_NE(trend, nullptr);
    trend->m_nChartKind = CTrendView::kLineChart;
    const QImage picture = Picture(trend);
    ExpectKeptPicture(picture, "trend-lines.png");

    CDC dc;
    QImage marked = picture;
    dc.AttachSurface(&marked);
    trend->DrawCurrentMarker(&dc);
    EXPECT_NE(marked, picture) << "the marker shows";
    trend->DrawCurrentMarker(&dc);
    dc.DetachTarget();
    EXPECT_EQ(marked, picture) << "drawn twice it is gone";

    CDlgTrendDef bars(view->GetDocument(), frame);
    DayDefinition(bars, {"金额", "编号"});
    trend = Open(bars);
    ASSERT_NE(trend, nullptr);
    trend->m_nChartKind = CTrendView::kHistogram;
    ExpectKeptPicture(Picture(trend), "trend-histogram.png");
}

// The horizontal bar spans the buckets with a page of the buckets the plot
// shows; the vertical bar reaches the legend's bottom and, once the window
// shows everything, brings a scrolled view back to the top.
TEST_F(TrendChartScreenTest, TheScrollBarsSpanTheBucketsAndTheLegend)
{
    CDlgTrendDef dlg(view->GetDocument(), frame);
    DayDefinition(dlg, {"金额"});
    CTrendView* trend = Open(dlg);
    ASSERT_NE(trend, nullptr);
    SCROLLINFO h{};
    ASSERT_TRUE(trend->GetScrollInfo(SB_HORZ, &h, SIF_ALL));
    EXPECT_EQ(h.nMin, 0);
    EXPECT_EQ(h.nMax, 4) << "five buckets";
    EXPECT_EQ(h.nPos, 0);
    const int width = trend->GetPlotRect().Width();
    ASSERT_GT(width, 60);
    struct PageCase {
        int step;
        int page;
        const char* why;
    } cases[] = {
        {width, 0, "one whole step: the bucket stands on the right edge"},
        {width / 2 + 1, 1, "a remainder of more than half a step counts"},
        {width / 3, 2, "three steps and less than half of one: the third is not counted"},
    };
    for (const PageCase& c : cases) {
        trend->m_nXStep = c.step;
        trend->UpdateScrollBar();
        ASSERT_TRUE(trend->GetScrollInfo(SB_HORZ, &h, SIF_ALL));
        EXPECT_EQ(int(h.nPage), c.page) << c.why << ", step " << c.step << " of " << width;
    }
    trend->m_nFirstBucket = 2;
    trend->UpdateScrollBar();
    ASSERT_TRUE(trend->GetScrollInfo(SB_HORZ, &h, SIF_POS));
    EXPECT_EQ(h.nPos, 2) << "the first bucket shown";
    trend->m_nFirstBucket = 0;
    trend->m_nXStep = 30;
    trend->UpdateScrollBar();

    Picture(trend);
    SCROLLINFO v{};
    ASSERT_TRUE(trend->GetScrollInfo(SB_VERT, &v, SIF_ALL));
    CRect client;
    trend->GetClientRect(&client);
    EXPECT_EQ(int(v.nPage), client.Height());
    const int legendTop = trend->m_nPlotBottom + trend->m_nXAxisHeight + trend->m_nLegendGap;
    EXPECT_GT(v.nMax, legendTop + 5 * 10) << "seven rows of the legend below its top";
    EXPECT_LT(v.nMax, legendTop + 7 * 40);
    ASSERT_LT(client.Height(), v.nMax) << "the legend reaches below the window";
    trend->m_nScrollY = 40;
    Picture(trend);
    EXPECT_EQ(trend->m_nScrollY, 40) << "the legend still reaches below";

    frame->MoveWindow(CRect(0, 0, 900, 1400));
    QApplication::processEvents();
    Picture(trend);
    ASSERT_TRUE(trend->GetScrollInfo(SB_VERT, &v, SIF_ALL));
    EXPECT_GT(int(v.nPage), v.nMax);
    EXPECT_EQ(trend->m_nScrollY, 0) << "all of it fits: back to the top";
    EXPECT_EQ(v.nPos, 0);
}

TEST_F(TrendChartScreenTest, ValuesAllZeroDrawWithoutDividingByZero)
{
    CDlgTrendDef dlg(view->GetDocument(), frame);
    DayDefinition(dlg, {"金额*0"});
    CTrendView* trend = Open(dlg);
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->GetRecordsetCount(), 1) << said;
    EXPECT_EQ(trend->GetMax(), 0.0);
    EXPECT_GT(trend->GetYStep(), 0.0);
    EXPECT_GT(trend->GetYTicks(), 0.0);
    const QImage image = Picture(trend);
    EXPECT_FALSE(image.isNull());
}

TEST_F(TrendChartScreenTest, AQueryWithoutDataLeavesTheViewEmptyAndListsItsStatement)
{
    CDlgTrendDef dlg(view->GetDocument(), frame);
    DayDefinition(dlg, {"金额"});
    dlg.m_strWhere = G("(金额>100)");
    const int before = view->GetDocument()->GetQueryHistoryCount();
    CTrendView* trend = Open(dlg);
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->GetRecordsetCount(), 0);
    EXPECT_NE(said.find("没有从数据表“销售”中返回数据，不能建立走势图。"), std::string::npos) << said;
    EXPECT_NE(said.find("查询语句1:\r\n  SELECT Sum(金额)"), std::string::npos) << said;
    EXPECT_NE(said.find("WHERE (金额>100) GROUP BY"), std::string::npos) << said;
    EXPECT_EQ(view->GetDocument()->GetQueryHistoryCount(), before) << "no entry for an empty chart";
    EXPECT_TRUE(trend->m_saYFields.IsEmpty()) << "the definition is cleared";
}

// The legend's row labels are drawn whole: 最大值 and 最小值 read apart,
// and 横坐标 takes as much room as the widest label.
TEST_F(TrendChartScreenTest, TheLegendsRowLabelsAreDrawnWhole)
{
    CDlgTrendDef dlg(view->GetDocument(), frame);
    DayDefinition(dlg, {"金额"});
    CTrendView* trend = Open(dlg);
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(trend->m_bShowMax && trend->m_bShowMin);
    const QImage image = Picture(trend);
    const QRgb line = qRgb(192, 192, 192);
    // The label column's frame: its left edge at the margin, its rows below the x axis.
    const int left = trend->m_nMargin;
    std::vector<int> rowTops;
    for (int y = trend->m_nPlotBottom + trend->m_nXAxisHeight; y < image.height(); ++y)
        if (image.pixel(left + 2, y) == line)
            rowTops.push_back(y);
    // Each label has a frame of its own: its top and its bottom line.
    ASSERT_EQ(rowTops.size(), 14u) << "seven rows: 针对 to 最小值" << ::testing::PrintToString(rowTops);
    int right = left + 2;
    while (right < image.width() && image.pixel(right, rowTops[0] + 1) != line)
        ++right;
    ASSERT_LT(right, image.width());
    // The ink of a row's label: its columns with a dark pixel.
    auto ink = [&](int row) {
        const int top = rowTops[size_t(2 * row)];
        const QImage cell = image.copy(left + 1, top + 1, right - left - 1, rowTops[size_t(2 * row + 1)] - top - 1);
        int first = -1, last = -1;
        for (int x = 0; x < cell.width(); ++x)
            for (int y = 0; y < cell.height(); ++y)
                if (qGray(cell.pixel(x, y)) < 128) {
                    first = first < 0 ? x : first;
                    last = x;
                }
        return std::make_pair(cell, last - first + 1);
    };
    enum { kFor, kX, kY, kColour, kCurrent, kMax, kMin };
    EXPECT_NE(ink(kMax).first, ink(kMin).first) << "最大值 and 最小值 read apart";
    EXPECT_GE(ink(kX).second, ink(kFor).second) << "横坐标 is as wide as 针  对 or wider";
}
