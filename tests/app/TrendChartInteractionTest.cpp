// Working with a shown trend chart in the running program, offscreen: the
// current bucket moved by clicks, keys and the record commands, the borders
// dragged, the context menus, the long axis scrolled with its tip, and the
// chart's data sent to a workbook across or down.
#include "app/MainFrame.h"
#include "trend/TrendView.h"
#include "calc/MsgBatch.h"
#include "dialogs/DlgExcelDirection.h"
#include "dialogs/ColorTable.h"
#include "forms/ProgramTips.h"
#include "forms/TipWnd.h"
#include "platform/gdi/DC.h"
#include "platform/ui/UiConstants.h"
#include "trend/DlgTrendDef.h"
#include "tests/ModalAnswers.h"
#include "tests/RecordingDesktopOpener.h"
#include "tests/XlsxReadBack.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "units/FieldType.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

class TrendChartInteractionTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        // Sales of 5, 7 and 9 March; a long table whose three records lie
        // 199 and 299 days after its first.
        m_extraTables.push_back(
            {"销售",
             {{"编号", kFieldLong, true}, {"日期", kFieldDate}, {"金额", kFieldLong}, {"数量", kFieldLong}},
             {"INSERT INTO [销售] ([编号],[日期],[金额],[数量]) VALUES (1, #2026-03-05#, 10, 3)",
              "INSERT INTO [销售] ([编号],[日期],[金额],[数量]) VALUES (2, #2026-03-05#, 20, 4)",
              "INSERT INTO [销售] ([编号],[日期],[金额],[数量]) VALUES (3, #2026-03-07#, 5, 2)",
              "INSERT INTO [销售] ([编号],[日期],[金额],[数量]) VALUES (4, #2026-03-09#, 1, 7)"}});
        m_extraTables.push_back({"长期",
                                 {{"编号", kFieldLong, true}, {"日期", kFieldDate}, {"金额", kFieldLong}},
                                 {"INSERT INTO [长期] ([编号],[日期],[金额]) VALUES (1, #2025-01-01#, 4)",
                                  "INSERT INTO [长期] ([编号],[日期],[金额]) VALUES (2, #2025-07-19#, 8)",
                                  "INSERT INTO [长期] ([编号],[日期],[金额]) VALUES (3, #2025-10-27#, 6)"}});
        ExampleProgramTest::SetUp();
        m_previousPresenter = CMsgBatch::SetDetailsPresenter(
            [this](const CString& texts, const CString& details) { said += U(texts) + "|" + U(details); });
    }
    void TearDown() override
    {
        Screen::CloseMenus();
        CMsgBatch::SetDetailsPresenter(m_previousPresenter);
        ExampleProgramTest::TearDown();
    }

    // A chart by day of `table`, opened in the main window.
    CTrendView* OpenDayChart(const char* table, std::initializer_list<const char*> series, const char* where = "")
    {
        CDlgTrendDef dlg(view->GetDocument(), frame);
        dlg.m_strTable = G(table);
        dlg.m_bDateAxis = 1;
        dlg.m_strDateField = G("日期");
        dlg.m_nGranularity = kTrendDay;
        for (const char* s : series) {
            dlg.m_saYFields.Add(G(s));
            dlg.m_saYFormats.Add(CString());
        }
        dlg.m_saXFormats.Add(CString());
        dlg.m_strAggregate = "Sum";
        dlg.m_strTitle = G("走势图");
        dlg.m_strWhere = G(where);
        frame->OpenTrendView(&dlg);
        CTrendView* trend = frame->GetTrendView();
        if (trend) {
            trend->SetFocus();
            Screen::Settle();
        }
        return trend;
    }
    // A press at `from`, a move to `to` and the release there, after the
    // mouse rested on `from` as a person points at a border.
    void Drag(CTrendView* trend, QPoint from, QPoint to)
    {
        Screen::Hover(trend, from);
        QWidget* surface = Screen::Surface(trend);
        QMouseEvent press(QEvent::MouseButtonPress, from, surface->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(surface, &press);
        QMouseEvent move(QEvent::MouseMove, to, surface->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, surface->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(surface, &release);
        Screen::Settle();
    }
    static QPoint At(int x, int y) { return QPoint(x, y); }
    static QScrollBar* HorizontalBar(CTrendView* trend)
    {
        for (QScrollBar* b : trend->GetWidget()->findChildren<QScrollBar*>())
            if (b->orientation() == Qt::Horizontal)
                return b;
        return nullptr;
    }
    // The chart drawn into a picture of its own.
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
    // Whether the view waits for a repaint.
    static bool PaintPending(CTrendView* trend)
    {
        CRect pending;
        return trend->GetUpdateRect(&pending) != FALSE;
    }

    std::string said;
    CMsgBatch::DetailsPresenter m_previousPresenter;
};

} // namespace

// A click selects the bucket whose point is left of it; left of the first
// point the first shown bucket, right of the last point the last bucket.
TEST_F(TrendChartInteractionTest, AClickSelectsTheBucketOfThePointLeftOfIt)
{
    CTrendView* trend = OpenDayChart("销售", {"金额"});
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->GetBucketCount(), 5) << said;
    const CRect plot = trend->GetPlotRect();
    const int step = trend->m_nXStep;
    const int y = plot.top + plot.Height() / 2;
    struct ClickCase {
        int x;
        int bucket;
        const char* why;
    } cases[] = {
        {plot.left + 3 * step + 2, 2, "just right of the third point"},
        {plot.left + 2, 0, "left of the first point"},
        {plot.left + 5 * step + 5, 4, "right of the last point"},
        {plot.left + 2 * step, 1, "on the second point"},
    };
    for (const ClickCase& c : cases) {
        Screen::Click(trend, At(c.x, y));
        EXPECT_EQ(trend->GetCurrentBucket(), c.bucket) << c.why;
        EXPECT_EQ(trend->GetFirstBucket(), 0) << c.why;
    }
}

// The keys move the current bucket within the buckets; at an end a key
// changes nothing and asks for no repaint.
TEST_F(TrendChartInteractionTest, KeysMoveTheCurrentBucketAndStopAtTheEnds)
{
    CTrendView* trend = OpenDayChart("销售", {"金额"});
    ASSERT_NE(trend, nullptr);
    struct KeyCase {
        Qt::Key key;
        int bucket;
    } cases[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_End, 4}, {Qt::Key_Left, 3},
                 {Qt::Key_Home, 0},  {Qt::Key_Up, 0},   {Qt::Key_PageDown, 4}};
    for (const KeyCase& c : cases) {
        Screen::Key(trend, c.key);
        EXPECT_EQ(trend->GetCurrentBucket(), c.bucket) << "key " << c.key;
    }
    EXPECT_EQ(U(CString(frame->StatusBar().GetPaneText(1))), "列5");
    trend->UpdateWindow();
    ASSERT_FALSE(PaintPending(trend));
    Screen::Key(trend, Qt::Key_Right);
    EXPECT_EQ(trend->GetCurrentBucket(), 4);
    EXPECT_FALSE(PaintPending(trend)) << "Right at the last bucket repaints nothing";
}

// 第一个记录 and 末一个记录 of the 浏览 menu, greyed at their ends.
TEST_F(TrendChartInteractionTest, TheRecordCommandsMoveTheCurrentBucket)
{
    CTrendView* trend = OpenDayChart("销售", {"金额"});
    ASSERT_NE(trend, nullptr);
    EXPECT_FALSE(Screen::Choose(frame, {"浏览", "第一个记录"})) << "greyed at the first bucket";
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "末一个记录"}));
    Screen::Settle();
    EXPECT_EQ(trend->GetCurrentBucket(), 4);
    EXPECT_FALSE(Screen::Choose(frame, {"浏览", "下一个记录"})) << "greyed at the last bucket";
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "上一个记录"}));
    Screen::Settle();
    EXPECT_EQ(trend->GetCurrentBucket(), 3);
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "第一个记录"}));
    Screen::Settle();
    EXPECT_EQ(trend->GetCurrentBucket(), 0);
}

// The borders follow the mouse within their ranges: the x-axis band stops
// at 200 pixels, a legend column within 30 to 300, and a plot dragged up by
// 100 keeps its zero line at the bottom of the range.
TEST_F(TrendChartInteractionTest, BordersAreDraggedWithinTheirRanges)
{
    frame->MoveWindow(CRect(0, 0, 1000, 1400));
    Screen::Settle();
    CTrendView* trend = OpenDayChart("销售", {"金额", "数量"});
    ASSERT_NE(trend, nullptr);
    Screen::Settle();
    const CRect plot = trend->GetPlotRect();
    const int x = plot.left + plot.Width() / 2;

    const int bandBorder = trend->m_nPlotBottom + trend->m_nXAxisHeight + trend->m_nLegendGap;
    Drag(trend, At(x, bandBorder), At(x, bandBorder + 400));
    EXPECT_EQ(trend->m_nXAxisHeight, 200) << "the band stops at 200 pixels";
    EXPECT_EQ(trend->m_bModified, 1);
    const int bandNow = trend->m_nPlotBottom + trend->m_nXAxisHeight + trend->m_nLegendGap;
    Drag(trend, At(x, bandNow), At(x, bandNow - 500));
    EXPECT_EQ(trend->m_nXAxisHeight, 20) << "and keeps at least 20";

    // Drawn, the legend's current-value cells mark its blocks.
    Picture(trend);
    CPoint legendEdge(-1, -1);
    const int legendTop = trend->m_nPlotBottom + trend->m_nXAxisHeight + trend->m_nLegendGap;
    for (int y = legendTop; y < legendTop + 400 && legendEdge.x < 0; ++y)
        for (int lx = plot.left; lx <= plot.right && legendEdge.x < 0; ++lx)
            if (int block = -1; trend->HitLegendBorder(CPoint(lx, y - trend->m_nScrollY), &block))
                legendEdge = CPoint(lx, y);
    ASSERT_GE(legendEdge.x, 0) << "a legend border to drag";
    struct ColumnCase {
        int dx;
        int width;
    } columns[] = {{2000, 300}, {-4000, 30}};
    for (const ColumnCase& c : columns) {
        Picture(trend);
        int edgeX = -1;
        for (int lx = plot.left; lx <= plot.right && edgeX < 0; ++lx)
            if (trend->HitLegendBorder(CPoint(lx, legendEdge.y - trend->m_nScrollY), nullptr))
                edgeX = lx;
        ASSERT_GE(edgeX, 0);
        Drag(trend, At(edgeX, legendEdge.y - trend->m_nScrollY), At(edgeX + c.dx, legendEdge.y - trend->m_nScrollY));
        EXPECT_EQ(trend->m_nLegendColWidth, c.width) << "dragged by " << c.dx;
    }

    const int plotBottom = trend->m_nPlotBottom;
    Drag(trend, At(x, plotBottom), At(x, plotBottom - 100));
    EXPECT_EQ(trend->m_nPlotHeight, 200);
    EXPECT_EQ(trend->m_nPlotBottom, trend->m_nTitleHeight + 200 + 20);
    const CRect smaller = trend->GetPlotRect();
    EXPECT_EQ(smaller.Height(), 200);
    // The largest bar, 30 on 5 March, still reaches from the zero line at the
    // bottom to the top of the smaller plot.
    const QImage image = Picture(trend);
    const int barX = smaller.left + trend->m_nXStep - 3;
    EXPECT_NE(image.pixel(barX, smaller.bottom - 2), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(barX, smaller.top + 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(barX, smaller.top - 6), qRgb(255, 255, 255));
}

// A right click opens the menu of what is under it: the title's, the
// plot's with 图形 > 折线图, and a legend cell's.
TEST_F(TrendChartInteractionTest, TheContextMenusFollowThePartUnderTheMouse)
{
    CTrendView* trend = OpenDayChart("销售", {"金额"});
    ASSERT_NE(trend, nullptr);
    const CRect title = trend->GetTitleRect();
    QString missed;
    Screen::ChooseInNextPopup({"图形", "折线图"}, &missed);
    const CRect plot = trend->GetPlotRect();
    Screen::RightClick(trend, At(plot.CenterPoint().x, plot.CenterPoint().y));
    (void)QTest::qWaitFor([&] { return trend->m_nChartKind == CTrendView::kLineChart || !missed.isEmpty(); }, 2000);
    EXPECT_TRUE(missed.isEmpty()) << missed.toStdString();
    EXPECT_EQ(trend->m_nChartKind, CTrendView::kLineChart);
    EXPECT_EQ(trend->m_bModified, 1);

    bool asked = false;
    ModalAnswers answers([&](QDialog* d) {
        asked = true;
        Screen::TypeInto(d, "标题", "月报");
        Screen::Press(d, "确定");
    });
    Screen::ChooseInNextPopup({"标题内容..."}, &missed);
    Screen::RightClick(trend, At(title.CenterPoint().x, title.CenterPoint().y));
    (void)QTest::qWaitFor([&] { return asked || !missed.isEmpty(); }, 2000);
    Screen::Settle();
    EXPECT_TRUE(missed.isEmpty()) << missed.toStdString();
    EXPECT_TRUE(asked);
    EXPECT_EQ(U(trend->m_strTitle), "月报");
}

// The legend's rows above a current value each have their menu: the colour
// row the colour picker, whose entry recolours that line, the y-axis row
// 纵坐标..., whose dialog names the series, and the x-axis row 横坐标...,
// greyed on a date axis.
TEST_F(TrendChartInteractionTest, TheLegendRowsOpenTheirOwnMenus)
{
    frame->MoveWindow(CRect(0, 0, 1000, 1400));
    Screen::Settle();
    CTrendView* trend = OpenDayChart("销售", {"金额", "数量"});
    ASSERT_NE(trend, nullptr);
    Picture(trend);
    const CRect cell = trend->GetCurrentValueCell(1);
    ASSERT_FALSE(cell.IsRectEmpty()) << "数量's current value";
    const int rowHeight = cell.Height() + 1;
    auto rowAbove = [&](int rows) { return At(cell.CenterPoint().x, cell.top - 1 - rows * rowHeight + rowHeight / 2); };

    QStringList entries;
    auto watch = [&entries] {
        entries.clear();
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, &entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
                return;
            poll->stop();
            poll->deleteLater();
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    entries << Screen::Shown(a->text()) + (a->isEnabled() ? "" : "(greyed)");
            menu->close();
        });
        poll->start();
    };
    watch();
    Screen::RightClick(trend, rowAbove(3));
    (void)QTest::qWaitFor([&] { return !entries.isEmpty(); }, 2000);
    EXPECT_EQ(entries.join('|'), Screen::Text("横坐标...(greyed)")) << "a date axis has no x names";

    bool asked = false;
    ModalAnswers answers([&](QDialog* d) {
        asked = true;
        EXPECT_EQ(d->windowTitle(), Screen::Text("纵坐标"));
        EXPECT_TRUE(Screen::TypeInto(d, "别名", "件数"));
        Screen::Press(d, "确定");
    });
    QString missed;
    Screen::ChooseInNextPopup({"纵坐标..."}, &missed);
    Screen::RightClick(trend, rowAbove(2));
    (void)QTest::qWaitFor([&] { return asked || !missed.isEmpty(); }, 2000);
    Screen::Settle();
    EXPECT_TRUE(missed.isEmpty()) << missed.toStdString();
    ASSERT_EQ(trend->m_saYAliases.GetSize(), 2);
    EXPECT_EQ(U(trend->m_saYAliases[1]), "件数");
    EXPECT_TRUE(trend->m_saYAliases[0].IsEmpty());

    const CColorTable table;
    COLORREF colour = 0;
    table.GetColor(&colour, 5);
    watch();
    Screen::RightClick(trend, rowAbove(1));
    (void)QTest::qWaitFor([&] { return !entries.isEmpty(); }, 2000);
    EXPECT_EQ(entries.size(), 17) << entries.join('|').toStdString();
    // The colours are drawn, not written: the sixth entry is clicked where it shows.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        poll->stop();
        poll->deleteLater();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().at(5)).center());
    });
    poll->start();
    Screen::RightClick(trend, rowAbove(1));
    (void)QTest::qWaitFor([&] { return trend->m_aColors[1] == colour; }, 2000);
    EXPECT_EQ(trend->m_aColors[1], colour);
    EXPECT_NE(trend->m_aColors[0], colour);
}

// With more than 256 buckets the thumb only shows where it goes, in the
// tip with the bucket's label, and the chart follows when it is let go;
// with fewer the chart follows the thumb at once.
TEST_F(TrendChartInteractionTest, ALongAxisShowsThePositionTipWhileTheThumbMoves)
{
    struct LongCase {
        const char* where;
        int buckets;
        bool viaTip;
    } cases[] = {{"", 300, true}, {"(编号<3)", 200, false}};
    for (const LongCase& c : cases) {
        CTrendView* trend = OpenDayChart("长期", {"金额"}, c.where);
        ASSERT_NE(trend, nullptr);
        ASSERT_EQ(trend->GetBucketCount(), c.buckets) << said;
        trend->SendMessage(WM_HSCROLL, MAKEWPARAM(WORD(SB_THUMBTRACK), 41), 0);
        CTipWnd* tip = GetProgramTextTip();
        ASSERT_NE(tip, nullptr);
        if (c.viaTip) {
            EXPECT_EQ(trend->GetFirstBucket(), 0) << "the chart waits for the thumb";
            EXPECT_TRUE(tip->IsTipShown());
            EXPECT_EQ(U(tip->GetTipText()), "列: 42 [共300列]\n2025年02月11日");
            EXPECT_EQ(trend->GetScrollPos(SB_HORZ), 41);
            trend->SendMessage(WM_HSCROLL, MAKEWPARAM(WORD(SB_THUMBPOSITION), 41), 0);
            trend->SendMessage(WM_HSCROLL, MAKEWPARAM(WORD(SB_ENDSCROLL), 0), 0);
            EXPECT_FALSE(tip->IsTipShown());
        } else {
            EXPECT_FALSE(tip->IsTipShown());
        }
        EXPECT_EQ(trend->GetFirstBucket(), 41) << c.buckets;
        EXPECT_EQ(U(trend->GetBucketLabel(41, nullptr)), "2025年02月11日");
        SCROLLINFO h{};
        ASSERT_TRUE(trend->GetScrollInfo(SB_HORZ, &h, SIF_ALL));
        EXPECT_EQ(h.nPos, 41);
        EXPECT_EQ(h.nMax, c.buckets - 1);
    }
}

// A person drags the thumb of the long axis: the tip names the bucket it
// points at while the chart stays, and the chart follows when it is let go.
TEST_F(TrendChartInteractionTest, TheDraggedThumbOfALongAxisShowsTheBucketItPointsAt)
{
    CTrendView* trend = OpenDayChart("长期", {"金额"});
    ASSERT_NE(trend, nullptr);
    QScrollBar* bar = HorizontalBar(trend);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    const QPoint at = Screen::PressThumbTowards(bar, 100);
    const int pointed = bar->sliderPosition();
    ASSERT_GT(pointed, 50);
    CTipWnd* tip = GetProgramTextTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsTipShown());
    EXPECT_EQ(tip->GetTipText(), trend->GetPositionTip(pointed));
    EXPECT_EQ(trend->GetFirstBucket(), 0) << "the chart waits for the thumb";
    Screen::ReleaseThumb(bar, at);
    EXPECT_FALSE(tip->IsTipShown());
    EXPECT_EQ(trend->GetFirstBucket(), pointed);
}

// Scrolled right, the records drawn start at the first shown bucket: the
// last sale's bar stands at its bucket, and scrolled back the first one's;
// 关闭浏览 empties the bar.
TEST_F(TrendChartInteractionTest, ScrollingWalksTheRecordsAlongTheAxis)
{
    CTrendView* trend = OpenDayChart("长期", {"金额"}, "(编号<3)");
    ASSERT_NE(trend, nullptr);
    const CRect plot = trend->GetPlotRect();
    const int step = trend->m_nXStep;
    // Left of the bucket's grid line, inside its bar's coloured half.
    auto barShown = [&](int bucket) {
        const int x = plot.left + (bucket - trend->GetFirstBucket() + 1) * step - 3;
        return Picture(trend).pixel(x, plot.bottom - 2) != qRgb(255, 255, 255);
    };
    for (int i = 0; i < 3; ++i)
        trend->SendMessage(WM_HSCROLL, MAKEWPARAM(WORD(SB_LINERIGHT), 0), 0);
    EXPECT_EQ(trend->GetFirstBucket(), 3);
    EXPECT_FALSE(barShown(3));
    trend->SendMessage(WM_HSCROLL, MAKEWPARAM(WORD(SB_THUMBTRACK), 199), 0);
    const int first = trend->GetFirstBucket();
    EXPECT_EQ(first, 200 - trend->BucketsPerPage()) << "as far as a page allows";
    EXPECT_TRUE(barShown(199));
    EXPECT_FALSE(barShown(198));
    Screen::Key(trend, Qt::Key_End);
    EXPECT_EQ(trend->GetCurrentBucket(), 199);
    EXPECT_EQ(trend->GetFirstBucket(), first);
    Screen::Key(trend, Qt::Key_Home);
    EXPECT_EQ(trend->GetCurrentBucket(), 0);
    EXPECT_EQ(trend->GetFirstBucket(), 0) << "the first bucket brought into sight";
    EXPECT_EQ(trend->GetScrollPos(SB_HORZ), 0);
    EXPECT_TRUE(barShown(0));
    EXPECT_FALSE(barShown(1));

    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "关闭浏览"}));
    Screen::Settle();
    EXPECT_EQ(trend->GetRecordsetCount(), 0);
    SCROLLINFO h{};
    ASSERT_TRUE(trend->GetScrollInfo(SB_HORZ, &h, SIF_ALL));
    EXPECT_EQ(h.nMax, 0) << "no buckets after 关闭浏览";
}

// The horizontal bar's page follows the window's width.
TEST_F(TrendChartInteractionTest, TheHorizontalBarFollowsTheWindowsWidth)
{
    frame->MoveWindow(CRect(0, 0, 700, 700));
    Screen::Settle();
    CTrendView* trend = OpenDayChart("长期", {"金额"}, "(编号<3)");
    ASSERT_NE(trend, nullptr);
    SCROLLINFO narrow{};
    ASSERT_TRUE(trend->GetScrollInfo(SB_HORZ, &narrow, SIF_ALL));
    frame->MoveWindow(CRect(0, 0, 1300, 700));
    Screen::Settle();
    SCROLLINFO wide{};
    ASSERT_TRUE(trend->GetScrollInfo(SB_HORZ, &wide, SIF_ALL));
    EXPECT_EQ(int(wide.nPage), trend->BucketsPerPage());
    EXPECT_GT(wide.nPage, narrow.nPage + 10) << "600 pixels more hold 20 buckets more";
}

// 纵向输出 of two series: titles in B1 and C1, the five days in column A and
// values only on the days with sales.
TEST_F(TrendChartInteractionTest, ExportDownPutsTheDaysInColumnAAndTheSeriesAcross)
{
    RecordingDesktopOpener opener;
    CTrendView* trend = OpenDayChart("销售", {"金额", "数量"});
    ASSERT_NE(trend, nullptr);
    bool asked = false;
    ModalAnswers answers([&](QDialog* d) {
        if (d->windowTitle() != Screen::Text("输出数据到Microsoft Excel")) {
            Screen::Press(d, "确定");
            return;
        }
        asked = true;
        Screen::Press(d, "纵向输出");
        Screen::Press(d, "确定");
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "输出到Excel..."}));
    const QStringList opened = opener.Opened(1);
    Screen::Settle();
    EXPECT_TRUE(asked);
    ASSERT_EQ(opened.size(), 1);
    std::vector<QStringList> sheet = ReadXlsxSheet(opened[0]);
    const std::map<QString, XlsxTypedCell> cells = XlsxTypedCells(opened[0]);
    const QString frozen = XlsxFrozenCell(opened[0]);
    QFile::remove(opened[0]);
    ASSERT_EQ(sheet.size(), 6u);
    for (QStringList& row : sheet)
        while (row.size() < 3)
            row << QString();
    EXPECT_EQ(sheet[0].join('|'), Screen::Text("|金额|数量"));
    EXPECT_EQ(frozen, "A2") << "the series' titles stay in sight";
    // The days are labels; the series' values are numbers the sheet can sum.
    for (const char* name : {"A2", "B1"})
        EXPECT_EQ(cells.at(name).type, "text") << name;
    for (const char* name : {"B2", "C2", "B4", "C6"})
        EXPECT_EQ(cells.at(name).type, "number") << name;
    const char* const rows[] = {"2026年03月05日|30|7", "2026年03月06日||", "2026年03月07日|5|2", "2026年03月08日||",
                                "2026年03月09日|1|7"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sheet[size_t(i) + 1].join('|'), Screen::Text(rows[i])) << "row " << i + 2;
    EXPECT_EQ(trend->GetCurrentBucket(), 0);
}

// 横向输出 of the same chart: the days in row 1 from B, a series per row.
// Above 52 buckets only 纵向输出 is offered.
TEST_F(TrendChartInteractionTest, ExportAcrossPutsTheDaysInRowOneAndIsRefusedAbove52Buckets)
{
    RecordingDesktopOpener opener;
    CTrendView* trend = OpenDayChart("销售", {"金额", "数量"});
    ASSERT_NE(trend, nullptr);
    std::optional<ModalAnswers> across;
    across.emplace([&](QDialog* d) {
        if (d->windowTitle() != Screen::Text("输出数据到Microsoft Excel")) {
            Screen::Press(d, "确定");
            return;
        }
        Screen::Press(d, "横向输出");
        Screen::Press(d, "确定");
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "输出到Excel..."}));
    const QStringList opened = opener.Opened(1);
    Screen::Settle();
    ASSERT_EQ(opened.size(), 1);
    std::vector<QStringList> sheet = ReadXlsxSheet(opened[0]);
    QFile::remove(opened[0]);
    ASSERT_EQ(sheet.size(), 3u);
    EXPECT_EQ(sheet[0].join('|'), Screen::Text("|2026年03月05日|2026年03月06日|2026年03月07日|2026年03月08日|2026年03月09日"));
    EXPECT_EQ(sheet[1].join('|'), Screen::Text("金额|30||5||1"));
    EXPECT_EQ(sheet[2].join('|'), Screen::Text("数量|7||2||7"));

    across.reset();
    CTrendView* longer = OpenDayChart("长期", {"金额"}, "(编号<3)");
    ASSERT_NE(longer, nullptr);
    bool offered = true;
    bool down = false;
    ModalAnswers refused([&](QDialog* d) {
        offered = ChildById<QAbstractButton>(d, CDlgExcelDirection::IDC_ACROSS)->isEnabled();
        down = ChildById<QAbstractButton>(d, CDlgExcelDirection::IDC_DOWN)->isChecked();
        d->reject();
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "输出到Excel..."}));
    Screen::Settle();
    EXPECT_FALSE(offered) << "200 buckets cannot go across";
    EXPECT_TRUE(down);
}

// 刷新 runs the definition again and keeps the aliases and colours; the
// parameters dialog takes its values back.
TEST_F(TrendChartInteractionTest, RefreshKeepsColoursAndLeavesTheChartUnnamed)
{
    CTrendView* trend = OpenDayChart("销售", {"金额"});
    ASSERT_NE(trend, nullptr);
    trend->m_strName = G("月报\\销售");
    trend->m_aColors[0] = RGB(1, 2, 3);
    trend->m_saYAliases.SetAt(0, G("销售额"));
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "刷新"}));
    Screen::Settle();
    EXPECT_EQ(trend->GetBucketCount(), 5) << said;
    EXPECT_TRUE(trend->m_strName.IsEmpty());
    ASSERT_EQ(trend->m_aColors.size(), 1u);
    EXPECT_EQ(trend->m_aColors[0], RGB(1, 2, 3));
    EXPECT_EQ(U(trend->m_saYAliases[0]), "销售额");
}
