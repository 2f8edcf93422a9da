// A trend chart printed on a PDF printer from the running program: the
// buckets cut into slices as many as the page takes, a chosen range of
// buckets, a page too narrow for the axis, and the preview leaving the chart
// where it stood. Pages are read back with the poppler tools.
#include "app/MainFrame.h"
#include "trend/TrendView.h"
#include "grid/FormPrintState.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/PrintPages.h"
#include "tests/app/DailyTrendChart.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/ScreenUser.h"
#include "units/FieldType.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr UINT kCmdLineChart = 33052;
constexpr UINT kFromBucket = 1168, kToBucket = 1169;
constexpr int kBucketsOnPage = 8;
// The PDF printer's page in points and the program's margins on it.
constexpr int kPaperWidth = 595;
constexpr int kMarginPoints = 72;
constexpr double kHundredthsMmPerPoint = 2540.0 / 72.0;
const char kTooNarrow[] = "横坐标刻度太宽，或打印页面太窄。不能打印。";

// Tables of daily amounts from 1 March to their last day, the days between
// without records: a chart by day has one bucket per day.
#define TREND_DAYS_TABLE(name, last)                                                                    \
    ExampleExtraTable                                                                                   \
    {                                                                                                   \
        name, {{"编号", kFieldLong, true}, {"日期", kFieldDate}, {"金额", kFieldLong}},                  \
            {"INSERT INTO [" name "] ([编号],[日期],[金额]) VALUES (1, #2026-03-01#, 4)",                 \
             "INSERT INTO [" name "] ([编号],[日期],[金额]) VALUES (2, #2026-03-02#, 9)",                 \
             "INSERT INTO [" name "] ([编号],[日期],[金额]) VALUES (3, #2026-03-" last "#, 6)"}          \
    }

class TrendChartPrintTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraTables.push_back(TREND_DAYS_TABLE("十三天", "13"));
        m_extraTables.push_back(TREND_DAYS_TABLE("十四天", "14"));
        m_extraTables.push_back(TREND_DAYS_TABLE("二十天", "20"));
        ExampleProgramTest::SetUp();
        printer = std::make_unique<ProgramPdfPrinter>(m_app.get());
    }
    void TearDown() override
    {
        Screen::CloseMenus();
        printer.reset();
        ExampleProgramTest::TearDown();
    }

    CTrendView* OpenDayChart(const char* table)
    {
        CTrendView* trend = OpenDailyTrendChart(frame, view->GetDocument(), table, "走势图");
        if (trend) {
            trend->SetFocus();
            Screen::Settle();
        }
        return trend;
    }
    // Buckets 40 screen pixels wide, the right margin leaving the plot room
    // for `buckets` and a half of them on paper: K is `buckets`.
    void MakeRoomForBuckets(CTrendView* trend, int buckets = kBucketsOnPage)
    {
        trend->m_nXStep = 40;
        CZarnDoc* doc = trend->GetDocument() ? dynamic_cast<CZarnDoc*>(trend->GetDocument()) : nullptr;
        ASSERT_NE(doc, nullptr);
        doc->m_nLogPixelsX = doc->m_nLogPixelsY = 72;
        const int bucket = ScreenToPrinterX(doc, trend->m_nXStep);
        const int labels = ScreenToPrinterX(doc, trend->GetPlotRect().left - trend->m_nMargin);
        const int plotLeft = kMarginPoints + 1 + labels;
        const int right = plotLeft + buckets * bucket + bucket / 2;
        m_app->m_nPrintMargins[2] = int((kPaperWidth - 1 - right) * kHundredthsMmPerPoint);
    }
    // 文件 > 打印..., dialog 363 answered with a range (0 for all).
    PdfPages Print(int from = 0, int to = 0)
    {
        ModalAnswers answers([&](QDialog* d) { AnswerRange(d, from, to); });
        EXPECT_TRUE(Screen::Choose(frame, {"文件", "打印..."}));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 1) << "dialog 363";
        return printer->Read();
    }
    static void AnswerRange(QDialog* d, int from, int to)
    {
        if (from) {
            Screen::Press(d, "局部");
            ChildById<QLineEdit>(d, kFromBucket)->setText(QString::number(from));
            ChildById<QLineEdit>(d, kToBucket)->setText(QString::number(to));
        }
        Screen::Press(d, "确定");
    }
    static bool PageHas(const PdfPages& pages, int page, const char* text)
    {
        for (const PdfWord& w : pages.words)
            if (w.page == page && w.text == text)
                return true;
        return false;
    }
    static QImage Picture(CTrendView* trend)
    {
        CRect client;
        trend->GetClientRect(&client);
        QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.AttachSurface(&image);
        trend->OnDraw(&dc);
        dc.DetachTarget();
        return image;
    }

    std::unique_ptr<ProgramPdfPrinter> printer;
};

} // namespace

// With room for K = 8 buckets a histogram prints K - 1 buckets a slice and a
// line chart K - 2, its slices sharing a bucket so the line goes on: 20
// buckets of bars take 3 slices, 13 of a line 2 and 14 of a line 3.
TEST_F(TrendChartPrintTest, SlicesHoldKLessOneBarsOrKLessTwoLinePoints)
{
    const struct {
        const char* table;
        bool line;
        int buckets;
        int pages;
    } cases[] = {
        {"二十天", false, 20, 3},
        {"十三天", true, 13, 2},
        {"十四天", true, 14, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        CTrendView* trend = OpenDayChart(c.table);
        ASSERT_NE(trend, nullptr);
        ASSERT_EQ(trend->GetBucketCount(), c.buckets);
        if (c.line)
            Command(kCmdLineChart);
        ASSERT_EQ(trend->m_nChartKind, c.line ? CTrendView::kLineChart : CTrendView::kHistogram);
        MakeRoomForBuckets(trend);
        const PdfPages pages = Print();
        EXPECT_EQ(pages.count, c.pages);
        EXPECT_TRUE(PageHas(pages, 1, "2026年03月01日"));
        // The last slice ends with the last day, the one before it shows it not.
        const std::string lastDay = "2026年03月" + std::to_string(c.buckets) + "日";
        EXPECT_TRUE(PageHas(pages, pages.count, lastDay.c_str()));
        EXPECT_FALSE(PageHas(pages, pages.count - 1, lastDay.c_str()));
        EXPECT_EQ(trend->GetFirstBucket(), 0) << "the screen is back at its first bucket";
    }
}

// A range from 3 to -1 runs from the third bucket to the last: 12 buckets of
// the line chart of 14, two slices starting on 3 March.
TEST_F(TrendChartPrintTest, ARangeToMinusOneRunsFromItsFirstBucketToTheLast)
{
    CTrendView* trend = OpenDayChart("十四天");
    ASSERT_NE(trend, nullptr);
    Command(kCmdLineChart);
    MakeRoomForBuckets(trend);
    const PdfPages pages = Print(3, -1);
    EXPECT_EQ(pages.count, 2);
    EXPECT_TRUE(PageHas(pages, 1, "2026年03月03日"));
    EXPECT_FALSE(PageHas(pages, 1, "2026年03月02日"));
    EXPECT_TRUE(PageHas(pages, 2, "2026年03月14日"));
}

// A page with room for two buckets prints nothing and says why, instead of
// counting slices of no bucket (bars slice K - 1, lines K - 2).
TEST_F(TrendChartPrintTest, APageTooNarrowForTheAxisIsRefusedWithItsMessage)
{
    for (bool line : {false, true}) {
        SCOPED_TRACE(line ? "line" : "bars");
        CTrendView* trend = OpenDayChart("十四天");
        ASSERT_NE(trend, nullptr);
        if (line)
            Command(kCmdLineChart);
        MakeRoomForBuckets(trend, 2);
        recorder.boxes.clear();
        const PdfPages pages = Print();
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(U(recorder.boxes[0].text), kTooNarrow);
        EXPECT_FALSE(PageHas(pages, 1, "2026年03月01日")) << "no chart printed";
        EXPECT_EQ(trend->GetFirstBucket(), 0);
    }
}

// The preview, hosted by the main frame in the chart's place, walks the
// chart through its slices; closed, the screen shows the same first bucket
// and the same picture as before.
TEST_F(TrendChartPrintTest, AfterThePreviewTheChartShowsTheSameFirstBucket)
{
    CTrendView* trend = OpenDayChart("二十天");
    ASSERT_NE(trend, nullptr);
    MakeRoomForBuckets(trend);
    trend->m_nXStep = 30;
    trend->ScrollTo(5, TRUE);
    Screen::Settle();
    ASSERT_EQ(trend->GetFirstBucket(), 5);
    const QImage before = Picture(trend);
    {
        ModalAnswers answers([](QDialog* d) { AnswerRange(d, 0, 0); });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览..."}));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 1);
    }
    ASSERT_NE(frame->GetBrowsePreview(), nullptr);
    EXPECT_FALSE(trend->IsWindowVisible());
    CWnd* bar = frame->GetControlBar(ResId::kPreviewBar);
    ASSERT_NE(bar, nullptr);
    QToolButton* next = Screen::ToolButton(bar, "下一页");
    QToolButton* close = Screen::ToolButton(bar, "关闭");
    ASSERT_TRUE(next && close);
    next->click();
    Screen::Settle();
    close->click();
    Screen::Settle();
    EXPECT_EQ(frame->GetBrowsePreview(), nullptr);
    EXPECT_TRUE(trend->IsWindowVisible());
    EXPECT_EQ(trend->GetFirstBucket(), 5);
    // The frame may hand the chart a slightly different height back.
    const QImage after = Picture(trend);
    EXPECT_TRUE(after.copy(before.rect()) == before) << "the same buckets from the same records";
}

// A page lower than the chart and its legend: every slice runs down two
// pages, the second showing the chart's band below the first, the legend.
TEST_F(TrendChartPrintTest, ASliceTallerThanThePageRunsDownConsecutivePages)
{
    CTrendView* trend = OpenDayChart("十四天");
    ASSERT_NE(trend, nullptr);
    Command(kCmdLineChart);
    MakeRoomForBuckets(trend);
    constexpr int kPageHeight = 300;
    constexpr int kPaperHeight = 841;
    m_app->m_nPrintMargins[3] = int((kPaperHeight - kMarginPoints - kPageHeight) * kHundredthsMmPerPoint);
    const PdfPages pages = Print();
    ASSERT_EQ(pages.count, 6) << "three slices of two pages";
    // Text clipped off a page stays in the file: what shows lies inside the margins.
    auto shows = [&](int page, const char* text) {
        for (const PdfWord& w : pages.words)
            if (w.page == page && w.text == text && w.y >= kMarginPoints
                && w.bottom <= kMarginPoints + kPageHeight)
                return true;
        return false;
    };
    for (int page = 1; page <= pages.count; ++page) {
        SCOPED_TRACE(page);
        const bool top = page % 2 == 1;
        EXPECT_EQ(shows(page, "走势图"), top) << "the title stands above the plot";
        EXPECT_EQ(shows(page, "日期"), !top) << "the legend below it";
    }
    EXPECT_TRUE(PageHas(pages, 1, "2026年03月01日"));
    EXPECT_TRUE(PageHas(pages, 5, "2026年03月14日"));
}

// 打印 on the preview's bar prints what the preview shows without asking
// again.
TEST_F(TrendChartPrintTest, ThePreviewsPrintButtonPrintsItsRangeWithoutTheDialog)
{
    CTrendView* trend = OpenDayChart("二十天");
    ASSERT_NE(trend, nullptr);
    MakeRoomForBuckets(trend);
    ModalAnswers answers([](QDialog* d) { AnswerRange(d, 9, 20); });
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览..."}));
    Screen::Settle();
    ASSERT_NE(frame->GetBrowsePreview(), nullptr);
    QToolButton* print = Screen::ToolButton(frame->GetControlBar(ResId::kPreviewBar), "打印");
    ASSERT_NE(print, nullptr);
    print->click();
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1) << "dialog 363 once, for the preview";
    EXPECT_EQ(frame->GetBrowsePreview(), nullptr);
    const PdfPages pages = printer->Read();
    EXPECT_EQ(pages.count, 2) << "buckets 9 to 20 in slices of seven";
    EXPECT_TRUE(PageHas(pages, 1, "2026年03月09日"));
    EXPECT_FALSE(PageHas(pages, 1, "2026年03月08日"));
}
