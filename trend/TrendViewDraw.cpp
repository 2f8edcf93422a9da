// Drawing a trend chart: the title, the grid, the y scale with its labels,
// the x labels with their ticks, the series as lines or bars and the
// current-x marker. The legend and the current values are TrendLegend.cpp.
#include "trend/TrendView.h"

#include "calc/MsgBatch.h"
#include "calc/NumberFormat.h"
#include "calc/VariantText.h"
#include "forms/Graph.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "units/ScreenScale.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kTrendTitleTop = 10;
constexpr int kTrendXBandGap = 4;
constexpr int kTrendMaxTitleLines = 2;
constexpr int kTrendTickHalf = 2;
constexpr int kTrendMarkerHalf = 4;
constexpr COLORREF kTrendWhite = RGB(255, 255, 255);
constexpr COLORREF kTrendTickColour = RGB(255, 0, 0);
constexpr double kTrendStepShare = 0.1;
// From a range of 5 up the step is at least 1.
constexpr double kTrendWholeRange = 5.0;
// The painter's scale takes a fifth of the range, the chart's a tenth.
constexpr double kTrendPainterRangeShare = 0.5;
constexpr UINT IDS_TREND_OUT_OF_MEMORY_DRAW = 235;
// Indexed by m_nGridStyle. The last entry, PS_NULL, draws nothing, and as the same pen draws the
// frame of the plot, that disappears too.
const int kTrendGridStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};

// The x-label templates per granularity: alone and with a period comparison.
const char* const kTrendXTemplates[][2] = {
    {"9999年12月30日", "9999年12月30日"},
    {"9999年12月", "12月"},
    {"9999年第4季度", "4季度"},
    {"9999年", "9999年"},
    {"第9999周", "第9999周"},
    {"9999-12-30 ; 23", "23点"},
    {"9999-12-30 ; 23:60", "23:59"},
    {"9999-12-30 ; 23:60:60", "9999-12-30 ; 23:60:60"},
};

// Restores the record set's position when the drawing that walked it ends.
class TrendPositionKeeper {
public:
    // Only a recordset standing on a record has a position worth keeping. At BOF or EOF, or when
    // GetBookmark throws, m_mark stays VT_EMPTY and the destructor restores nothing.
    explicit TrendPositionKeeper(CDaoRecordset* records) : m_records(records)
    {
        try {
            if (!records->IsBOF() && !records->IsEOF())
                m_mark = records->GetBookmark();
        } catch (CException* e) {
            e->Delete();
        }
    }
    ~TrendPositionKeeper()
    {
        if (m_mark.vt == VT_EMPTY)
            return;
        // An exception leaving a destructor would end the program, so a failed SetBookmark is
        // swallowed here.
        try {
            m_records->SetBookmark(m_mark);
        } catch (CException* e) {
            e->Delete();
        }
    }
    // A copy would set the bookmark a second time when it is destroyed.
    TrendPositionKeeper(const TrendPositionKeeper&) = delete;
    TrendPositionKeeper& operator=(const TrendPositionKeeper&) = delete;

private:
    // Not owned; the recordset has to outlive the keeper.
    CDaoRecordset* m_records;
    COleVariant m_mark;
};

// Puts database and out-of-memory errors into the message batch; other exceptions add nothing. The
// caller still owns e and has to delete it.
void AddTrendDrawException(CException* e)
{
    if (auto* dao = dynamic_cast<CDaoException*>(e))
        CMsgBatch::AddDaoError(dao);
    else if (dynamic_cast<CMemoryException*>(e))
        CMsgBatch::AddStringId(IDS_TREND_OUT_OF_MEMORY_DRAW);
}

void TrendLine(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

} // namespace

// The y labels stand to the left of the plot, so its left edge depends on m_nYLabelWidth, and
// m_rcPlot has to be fetched again when that width changes. With margin 10, label width 40, plot
// bottom 330 and height 300 the plot starts at (50, 30).
CRect CTrendView::GetPlotRect() const
{
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&client);
    return CRect(m_nMargin + std::max(m_nYLabelWidth, 0), m_nPlotBottom - m_nPlotHeight, client.right - m_nMargin,
                 m_nPlotBottom);
}

// Given in chart coordinates, before scrolling; RepaintTitle shifts the result for the window.
CRect CTrendView::GetTitleRect() const
{
    const CRect plot = GetPlotRect();
    return CRect(plot.left, kTrendTitleTop, plot.right, kTrendTitleTop + m_nTitleHeight);
}

// Pixels grow downwards, so the distance is taken off the bottom edge. With m_dMin 0, m_dScale 3
// and m_nPlotBottom 330, a value of 50 lands at 180 and m_dMin itself at 330.
int CTrendView::YValueToPixel(double value) const
{
    return m_nPlotBottom - int((value - m_dMin) * m_dScale);
}

// Chooses the step of the y axis from m_dMin and m_dMax, then measures the room for the labels and
// sets the plot's left edge to suit. DrawGrid and DrawYAxis read the step, the tick count and the
// label size from the members, so this has to run before them whenever the extremes change.
void CTrendView::ComputeYScale()
{
    double range = m_dMax - m_dMin;
    // Written as a negation so that NaN is caught along with equal extremes. A range of 1 then
    // avoids a step of zero.
    if (!(range > 0))
        range = 1.0;
    const double first = range * kTrendStepShare;
    GraphScale scale;
    // A range of 8 has a first step of 0.8, so 5 is passed and its fifth is 1. A range of 200
    // passes 100 for a step of 20, and a range of 3 passes 1.5 for 0.3, all before any rounding by
    // ScaleFromRange.
    if (first < 1 && range >= kTrendWholeRange)
        ScaleFromRange(scale, kTrendWholeRange, 0);
    else
        ScaleFromRange(scale, range * kTrendPainterRangeShare, 0);
    int templateLength = 0;
    // A negative mode means that there is no scale to show. The zero label size makes DrawYAxis
    // return at once and DrawGrid fall back on m_nYGridStep.
    if (scale.mode < 0) {
        m_nYLabelWidth = 0;
        m_nYLabelHeight = 0;
        m_rcPlot = GetPlotRect();
        return;
    }
    m_bYStepWhole = scale.mode == 0;
    if (m_bYStepWhole) {
        // A first step of 20 has two digits and gives a template of 5 nines; a step below 10 gives
        // 4. The extra three leave room for larger multiples and a sign.
        m_nYStepWhole = scale.integerStep;
        // The digits before the point of the first step, at least one.
        templateLength = (first < 10 ? 1 : int(std::floor(std::log10(first))) + 1) + 3;
    } else {
        m_dYStepFraction = scale.decimalStep;
        m_nYDecimals = scale.decimals;
        templateLength = scale.decimals + 3;
    }
    // The number of steps over the whole range, which need not be whole: range 200 with step 20
    // gives 10, range 7.5 with step 1 gives 7.5. Grid and labels divide the plot height by it.
    m_dYTicks = range / GetYStep();
    const CString nines(std::string(size_t(templateLength), '9').c_str());
    CSize extent;
    // Without a window the text is measured on a memory DC, so the scale can be worked out before
    // the view has a handle. In both branches the old font is selected back before the DC goes
    // away.
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&m_fontLabels);
        extent = dc.GetTextExtent(nines);
        dc.SelectObject(old);
    } else {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* old = dc.SelectObject(&m_fontLabels);
        extent = dc.GetTextExtent(nines);
        dc.SelectObject(old);
    }
    m_nYLabelWidth = extent.cx;
    m_nYLabelHeight = extent.cy;
    // Has to come last, because GetPlotRect reads the label width set just above.
    m_rcPlot = GetPlotRect();
}

void CTrendView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // Filled before the origin moves, so the white covers the window whatever the scroll position.
    // Everything after SetViewportOrg draws in chart coordinates.
    pDC->FillSolidRect(&client, kTrendWhite);
    if (m_aRecordsets.empty())
        return;
    CMsgBatch batch;
    pDC->SetViewportOrg(0, -m_nScrollY);
    m_rcPlot = GetPlotRect();
    // The fill has wiped the marker, so it is drawn again only when it counts as shown. That keeps
    // the screen in step with m_nMarkerShown, on which the XOR drawing relies.
    if (m_nMarkerShown == 1)
        DrawCurrentMarker(pDC);
    DrawTitle(pDC);
    DrawGrid(pDC);
    DrawYAxis(pDC);
    DrawXAxis(pDC);
    DrawLegend(pDC);
    ShowCurrentValues(pDC);
    // Only the series are clipped to the plot, since their last point may lie beyond its right
    // edge. Labels, ticks and marker lie outside the plot and would be cut off, so they are drawn
    // before the clip.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&m_rcPlot);
    for (int a = 0; a < int(m_aRecordsets.size()); ++a)
        DrawSeries(pDC, a);
    pDC->RestoreDC(saved);
}

void CTrendView::DrawTitle(CDC* dc) { DrawTitleIn(dc, GetTitleRect()); }

// Divides the band evenly among at most two lines: a height of 40 gives 20 to each of two, or all
// 40 to one. Further lines are not drawn, and a line too wide for the band ends in an ellipsis.
void CTrendView::DrawTitleIn(CDC* dc, const CRect& band)
{
    if (m_strTitle.IsEmpty() || m_saTitleLines.GetSize() == 0)
        return;
    const int lines = std::min(int(m_saTitleLines.GetSize()), kTrendMaxTitleLines);
    const int part = band.Height() / lines;
    CFont* old = dc->SelectObject(&m_fontTitle);
    dc->SetTextColor(m_crTitle);
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < lines; ++i) {
        CRect box(band.left, band.top + i * part, band.right, band.top + (i + 1) * part);
        dc->DrawText(m_saTitleLines[i], &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    dc->SelectObject(old);
}

void CTrendView::DrawGrid(CDC* dc)
{
    // A style outside the table takes the nearest end instead of reading past it.
    const int style = kTrendGridStyles[std::clamp(m_nGridStyle, 0, int(std::size(kTrendGridStyles)) - 1)];
    // The width has to stay 1, because GDI draws dashed and dotted pens of this kind as solid when
    // they are wider.
    CPen pen(style, 1, m_crGrid);
    CPen* old = dc->SelectObject(&pen);
    const CRect& r = m_rcPlot;
    const int height = m_nPlotHeight;
    if (m_nYLabelWidth != 0 && m_dYTicks > 0) {
        TrendLine(dc, r.left, r.top, r.right + 1, r.top);
        for (int k = 0;; ++k) {
            // Multiplying before dividing keeps rounding errors from adding up: with height 100
            // and 3 ticks the lines lie 33, 66 and 100 above zero, not 99. This loop climbs from
            // the zero line and the next one goes down from it; the top and bottom edges get lines
            // of their own.
            const int y = m_nZeroY - int(k * height / m_dYTicks);
            if (y <= r.top)
                break;
            TrendLine(dc, r.left, y, r.right, y);
        }
        for (int k = 1;; ++k) {
            const int y = m_nZeroY + int(k * height / m_dYTicks);
            if (y >= r.bottom)
                break;
            TrendLine(dc, r.left, y, r.right, y);
        }
        TrendLine(dc, r.left, r.bottom, r.right, r.bottom);
    } else {
        // At least 1, or the loop below would never move on.
        const int step = std::max(m_nYGridStep, 1);
        for (int y = r.bottom; y > r.top; y -= step)
            TrendLine(dc, r.left, y, r.right, y);
        TrendLine(dc, r.left, r.top, r.right, r.top);
    }
    TrendLine(dc, r.left, r.top, r.left, r.bottom);
    // The vertical lines stand where the points do, as PlotPoint puts point n at the left edge
    // plus n times m_nXStep.
    if (m_bXGrid)
        for (int x = r.left + m_nXStep; x < r.right; x += m_nXStep)
            TrendLine(dc, x, r.top, x, r.bottom);
    TrendLine(dc, r.right, r.top, r.right, r.bottom);
    dc->SelectObject(old);
}

// Works from the step number and not from a running sum, so rounding does not build up: 3 steps of
// 0.25 give 0.75. Labels below the zero line pass a negative number.
CString CTrendView::YStepLabel(int64_t steps) const
{
    if (m_bYStepWhole) {
        CString text;
        text.Format("%lld", static_cast<long long>(steps * m_nYStepWhole));
        return text;
    }
    return FormatFixed(double(steps) * m_dYStepFraction, m_nYDecimals);
}

void CTrendView::DrawYAxis(CDC* dc)
{
    if (m_nYLabelHeight <= 0 || m_dYTicks <= 0)
        return;
    const CRect& r = m_rcPlot;
    const int height = m_nPlotHeight;
    const int stepPixels = std::max(int(height / m_dYTicks), 1);
    // Steps narrower than a label plus 2 pixels are labelled only every q-th time. Label height 14
    // at 10 pixels a step gives 16 / 10 + 1 = 2, so labels lie 20 pixels apart; at 40 pixels a
    // step q is 1.
    const int q = (m_nYLabelHeight + 2) / stepPixels + 1;
    CFont* old = dc->SelectObject(&m_fontLabels);
    dc->SetTextColor(m_crYAxis);
    dc->SetBkMode(TRANSPARENT);
    auto label = [&](int y, int64_t steps) {
        // The box ends one pixel before the plot and is centred on the grid line: with a label
        // height of 14 it runs from y - 7 to y + 7.
        CRect box(r.left - m_nYLabelWidth - 1, y - m_nYLabelHeight / 2, r.left - 1,
                  y - m_nYLabelHeight / 2 + m_nYLabelHeight);
        dc->DrawText(YStepLabel(steps), &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    };
    for (int j = 0;; ++j) {
        const int y = m_nZeroY - int(j * q * height / m_dYTicks);
        // A label exactly on the edge is still drawn, unlike the lines of DrawGrid, whose loop
        // leaves the edge to a separate line.
        if (y < r.top)
            break;
        label(y, int64_t(j) * q);
    }
    for (int j = 1;; ++j) {
        const int y = m_nZeroY + int(j * q * height / m_dYTicks);
        if (y > r.bottom)
            break;
        label(y, -int64_t(j) * q);
    }
    dc->SelectObject(old);
}

// Supplies sample text for measuring, not a label to show. A field axis uses the first row; the
// second column serves a period comparison, where some granularities have shorter labels.
CString CTrendView::XLabelTemplate() const
{
    const int g = m_bDateAxis ? std::clamp(m_nGranularity, 0, int(kTrendSecond)) : 0;
    return CString::FromUtf8(kTrendXTemplates[g][m_bDateAxis && IsPeriodComparison() ? 1 : 0]);
}

void CTrendView::DrawXAxis(CDC* dc)
{
    const CRect& r = m_rcPlot;
    CFont* old = dc->SelectObject(m_fontVertical.GetSafeHandle() ? &m_fontVertical : &m_fontLabels);
    const CSize extent = dc->GetTextExtent(XLabelTemplate());
    const int fields = m_bDateAxis ? 1 : std::max(int(m_saXFields.GetSize()), 1);
    // Labels run vertically, so it is the text height that takes up width. A height of 14 with 2
    // fields gives a cell of 32; at m_nXStep 10 every is 4, so labels lie 40 pixels apart and do
    // not overlap.
    const int cell = (extent.cy + 2) * fields;
    const int every = cell / m_nXStep + 1;
    const CRect band(r.left, m_nPlotBottom + kTrendXBandGap, r.right, m_nPlotBottom + kTrendXBandGap + m_nXAxisHeight);
    dc->FillSolidRect(CRect(r.left, m_nPlotBottom + 1, r.right, band.bottom), kTrendWhite);
    dc->SetTextColor(m_crXAxis);
    dc->SetBkMode(TRANSPARENT);
    CPen pen(PS_SOLID, 1, kTrendTickColour);
    CBrush brush(kTrendTickColour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    if (!m_bDateAxis) {
        DrawXFieldLabels(dc, every, cell, band);
    } else {
        // The first label belongs to the every-th visible bucket: with every 4 and first bucket 10
        // that is bucket 13, at left + 40, where PlotPoint puts the fourth point.
        int bucket = m_nFirstBucket + every - 1;
        for (int x = r.left + every * m_nXStep; x - cell / 2 + cell <= r.right; x += every * m_nXStep) {
            BOOL end = FALSE;
            const CString text = bucket < m_nBucketCount ? GetBucketLabel(bucket, &end) : CString();
            if (bucket >= m_nBucketCount || end)
                break;
            const CRect box(x - cell / 2, band.top, x - cell / 2 + cell, band.bottom);
            dc->ExtTextOut(box.right - 1, band.top, ETO_CLIPPED, &box, text);
            const POINT tick[] = {{x, r.bottom}, {x + kTrendTickHalf, r.bottom + kTrendTickHalf},
                                  {x - kTrendTickHalf, r.bottom + kTrendTickHalf}};
            dc->Polygon(tick, 3);
            bucket += every;
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SelectObject(old);
}

// Reads the labels from the first recordset, starting at its current record, which stands for the
// first visible bucket. The keeper puts the position back afterwards; without it the series, drawn
// later, would start at the wrong record.
void CTrendView::DrawXFieldLabels(CDC* dc, int every, int cellWidth, const CRect& band)
{
    CDaoRecordset* records = m_aRecordsets.empty() ? nullptr : m_aRecordsets[0].get();
    if (!records || records->IsEOF())
        return;
    const CRect& r = m_rcPlot;
    const int series = int(m_saYFields.GetSize());
    const int fields = int(m_saXFields.GetSize());
    TrendPositionKeeper keep(records);
    try {
        // Moves on to the record of the first label, the same bucket with which the date branch of
        // DrawXAxis begins.
        if (every > 1)
            records->Move(every - 1);
        for (int x = r.left + every * m_nXStep; !records->IsEOF() && x - cellWidth / 2 + cellWidth <= r.right;
             x += every * m_nXStep) {
            const CRect box(x - cellWidth / 2, band.top, x - cellWidth / 2 + cellWidth, band.bottom);
            for (int j = 0; j < fields; ++j) {
                const CString format = j < m_saXFormats.GetSize() ? m_saXFormats[j] : CString();
                // The x fields follow the y fields among the value columns, hence series + j.
                const CString text =
                    VariantToText(records->GetFieldValue(GetValueColumn(series + j)), nullptr, format, 0, 0, 1);
                // Each field has its own strip of the cell, with the text placed at the strip's
                // right edge: 2 fields in 32 pixels stand at offsets 16 and 32.
                dc->ExtTextOut(box.left + (j + 1) * cellWidth / fields, band.top, ETO_CLIPPED, &box, text);
            }
            const POINT tick[] = {{x, r.bottom}, {x + kTrendTickHalf, r.bottom + kTrendTickHalf},
                                  {x - kTrendTickHalf, r.bottom + kTrendTickHalf}};
            dc->Polygon(tick, 3);
            records->Move(every);
        }
    } catch (CException* e) {
        AddTrendDrawException(e);
        e->Delete();
    }
}

// Draws the point numbered m_nPointNo and counts on, so the caller must set that member to 1
// before each series. The returned position lets the caller stop at the right edge.
CPoint CTrendView::PlotPoint(CDC* dc, double value, int series, int recordset, BOOL moveOnly)
{
    const CPoint p(m_rcPlot.left + m_nXStep * m_nPointNo, YValueToPixel(value));
    if (m_nChartKind == kHistogram) {
        const int lines = std::max(GetLineCount(), 1);
        const int w = m_nXStep / 3;
        const int line = recordset * int(m_saYFields.GetSize()) + series;
        const int left = (w / lines) * line + p.x - w / 2;
        // With min and max the rectangle is well-formed for either sign, so negative values hang
        // below the zero line.
        const CRect bar(left, std::min(m_nZeroY, p.y), left + w / lines, std::max(m_nZeroY, p.y));
        // A value of 0 has no bar.
        if (!moveOnly && bar.top < bar.bottom && size_t(line) < m_aColors.size())
            DrawShadedBar(dc, bar, m_aColors[size_t(line)]);
    } else if (m_nPointNo == 1 || moveOnly) {
        // The first point only moves the pen; otherwise the line would join up with the end of the
        // previous series.
        dc->MoveTo(p);
    } else {
        dc->LineTo(p);
    }
    ++m_nPointNo;
    return p;
}

void CTrendView::DrawSeries(CDC* dc, int recordset)
{
    CDaoRecordset* records = m_aRecordsets[size_t(recordset)].get();
    if (!records)
        return;
    for (int i = 0; i < m_saYFields.GetSize(); ++i)
        DrawSeriesLine(dc, recordset, i);
}

// Draws one y field of one recordset from the current record onwards. On a date axis a bucket
// without a record is plotted as 0, so that later points stay above their own labels.
void CTrendView::DrawSeriesLine(CDC* dc, int recordset, int series)
{
    CDaoRecordset* records = m_aRecordsets[size_t(recordset)].get();
    const size_t line = size_t(recordset) * size_t(m_saYFields.GetSize()) + size_t(series);
    const COLORREF colour = line < m_aColors.size() ? m_aColors[line] : 0;
    const int width = m_print.onPaper ? m_print.lineWidth : CScreenScale::PointsToPixelsX(m_fLineWidth);
    CPen pen(PS_SOLID, std::max(width, 1), colour);
    // Only a line chart needs the pen, as DrawShadedBar is given the colour directly; old then
    // stays null for bars and nothing is selected back.
    CPen* old = m_nChartKind == kLineChart ? dc->SelectObject(&pen) : nullptr;
    m_nPointNo = 1;
    CRect client;
    GetClientRect(&client);
    // On paper the page's buckets end the series, not the window's edge.
    if (m_print.onPaper)
        client.right = m_rcPlot.left + m_nXStep * (m_print.bucketsOnPage - 1);
    const int column = GetValueColumn(series);
    {
        // The position returns at the end of this block, so the next y field of the recordset
        // starts at the same record.
        TrendPositionKeeper keep(records);
        try {
            auto value = [&] { return VariantToDouble(records->GetFieldValue(column)); };
            if (!m_bDateAxis) {
                // The point that reaches the limit is still drawn before the loop ends, so a line
                // continues up to the edge instead of stopping one bucket short.
                for (; !records->IsEOF(); records->MoveNext())
                    if (PlotPoint(dc, value(), series, recordset, FALSE).x >= client.right)
                        break;
            } else if (!records->IsEOF()) {
                bool full = false;
                // Empty buckets still due before the current record: the size of its gap less the
                // part already done.
                const int gap = m_aGapSize[size_t(recordset)] - m_aGapDone[size_t(recordset)];
                for (int k = 0; k < gap && !full; ++k)
                    full = PlotPoint(dc, 0, series, recordset, FALSE).x >= client.right;
                full = full || PlotPoint(dc, value(), series, recordset, FALSE).x >= client.right;
                for (records->MoveNext(); !full && !records->IsEOF(); records->MoveNext()) {
                    // A distance of 3 buckets means two empty ones: k takes 1 and 2 for the zeros,
                    // and then the record's own value follows.
                    const int g = GapToPrevious(records);
                    for (int k = 1; k < g && !full; ++k)
                        full = PlotPoint(dc, 0, series, recordset, FALSE).x >= client.right;
                    full = full || PlotPoint(dc, value(), series, recordset, FALSE).x >= client.right;
                }
                // m_nPointNo already numbers the next point. With first bucket 10 and three points
                // drawn it is 4, which gives 12 as the last bucket drawn.
                const int lastBucket = m_nFirstBucket + m_nPointNo - 2;
                if (!full && m_nChartKind == kLineChart && lastBucket < m_nBucketCount - 1)
                    PlotPoint(dc, 0, series, recordset, TRUE);
            }
        } catch (CException* e) {
            AddTrendDrawException(e);
            e->Delete();
        }
    }
    if (old)
        dc->SelectObject(old);
}

// Draws with XOR, so a second call at the same place erases the marker. While it is shown,
// m_nCurBucket, m_nFirstBucket and m_nXStep must not change: hide the marker, make the change,
// then show it again.
void CTrendView::DrawCurrentMarker(CDC* dc)
{
    if (m_nCurBucket < m_nFirstBucket)
        return;
    // With bucket 10 at the left and m_nXStep 10, bucket 12 stands at left + 30, the x of its
    // point in PlotPoint.
    const int x = m_rcPlot.left + (m_nCurBucket - m_nFirstBucket + 1) * m_nXStep;
    if (x > m_rcPlot.right)
        return;
    const int top = m_rcPlot.top;
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen* old = dc->SelectObject(&pen);
    const int rop = dc->SetROP2(R2_XORPEN);
    const POINT outline[] = {{x, top - 1},
                             {x + kTrendMarkerHalf, top - 1 - kTrendMarkerHalf},
                             {x - kTrendMarkerHalf, top - 1 - kTrendMarkerHalf},
                             {x, top - 1}};
    dc->Polyline(outline, 4);
    dc->SetROP2(rop);
    dc->SelectObject(old);
}

// Counts against HideMarker. After two hides the count is -1, so the first show only brings it to
// 0 and the second one draws. The cap at 1 keeps repeated shows from drawing twice, which would
// erase the marker.
void CTrendView::ShowMarker(CDC* dc)
{
    if (m_nMarkerShown == 0)
        DrawCurrentMarker(dc);
    m_nMarkerShown = std::min(m_nMarkerShown + 1, 1);
}

// Only the hide that finds the count at 1 erases the marker; further ones just lower the count and
// need as many ShowMarker calls to make up for them.
void CTrendView::HideMarker(CDC* dc)
{
    if (m_nMarkerShown == 1)
        DrawCurrentMarker(dc);
    --m_nMarkerShown;
}
