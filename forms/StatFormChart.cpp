// The chart of a statistics row: the values of the statistic cells of the
// row's lowest line drawn as bars (or a pie) in the chart cell of the chart
// page, each bar standing above its own cell; on paper the same in the
// printed record.
#include "forms/StatForm.h"

#include "forms/StatChartForm.h"
#include "forms/UpdateGuard.h"
#include "grid/FormPrintState.h"
#include "grid/TableFormPrivate.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "units/ContentBlock.h"
#include "units/FillBlock.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitField.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kChartKindMask = 0xF000;
constexpr int kChartStatisticKind = 0x2000;
constexpr int kChartCalculationKind = 0x3000;
constexpr int kChartLabelBand = 10;
constexpr COLORREF kChartDefaultBarColour = RGB(125, 125, 125);
constexpr COLORREF kChartBackground = RGB(255, 255, 255);

BOOL IsChartValueKind(int kind)
{
    kind &= kChartKindMask;
    return kind == kChartStatisticKind || kind == kChartCalculationKind;
}

} // namespace

StatRowChart MakeStatRowChart(const std::vector<double>& values, int top, int bottom)
{
    StatRowChart chart;
    chart.baseline = bottom;
    chart.heights.assign(values.size(), 0);
    if (values.empty())
        return chart;
    double minimum = *std::min_element(values.begin(), values.end());
    double maximum = *std::max_element(values.begin(), values.end());
    if (values.size() == 1) {
        if (values[0] > 0)
            minimum = 0;
        else if (values[0] < 0)
            maximum = 0;
    }
    const double range = minimum >= 0 ? maximum : maximum > 0 ? maximum - minimum : -minimum;
    if (!(range > 0) || !std::isfinite(range)) {
        chart.baselineOnly = TRUE;
        return chart;
    }
    const double pixels = double(bottom - top) / range;
    for (size_t i = 0; i < values.size(); ++i)
        chart.heights[i] = int(values[i] * pixels);
    // Negative bars hang below an origin moved up by the lowest one.
    const int below = int(minimum * pixels);
    if (below < 0)
        chart.baseline += below;
    ScaleFromRange(chart.scale, maximum, minimum);
    chart.scale.pixelsPerUnit = pixels;
    return chart;
}

// The chart type the chart page was designed with, and its chart cell.
void CStatForm::ReadChartPage()
{
    m_rcChartCell.SetRectEmpty();
    m_chartColours.clear();
    const auto* page = HasStatChart() && GetTemplateFormCount() > 0
        ? dynamic_cast<const CStatChartForm*>(GetTemplateForm(0)) : nullptr;
    if (!page)
        return;
    m_nChartType = page->GetChartSetting();
    m_rcChartCell = page->GetChartRect();
    // The cells' units take the colours of the records' cells the caret
    // visits; the bars keep the page's.
    m_chartColours = page->GetColumnFills();
}

// The statistic and calculation cells of the record row's lowest line.
void CStatForm::CollectChartColumns()
{
    m_chartColumns.clear();
    if (!HasStatChart())
        return;
    std::vector<int> candidates;
    int lowestTop = INT_MIN;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (IsChartValueKind(m_columns[c].kind)) {
            candidates.push_back(int(c));
            lowestTop = std::max(lowestTop, int(GetColumnRect(int(c)).top));
        }
    for (int c : candidates)
        if (GetColumnRect(c).bottom >= lowestTop)
            m_chartColumns.push_back(c);
    std::sort(m_chartColumns.begin(), m_chartColumns.end(),
              [this](int a, int b) { return GetColumnRect(a).left < GetColumnRect(b).left; });
}

int CStatForm::SetChartType(int type)
{
    const int previous = m_nChartType;
    m_nChartType = type;
    InvalidateLogical(GetRecordAreaBounds());
    return previous;
}

CRect CStatForm::GetRowChartRect(int row) const
{
    // A row out of sight shows no cell, nor a chart.
    if (m_rcChartCell.IsRectEmpty() || GetColumnCount() == 0 || GetCellRectOf(row, 0).IsRectEmpty())
        return CRect();
    return m_rcChartCell + FormPlaceInRow(0, row);
}

int CStatForm::SetFillOfSelection(const FillBlock& fill)
{
    if (GetActiveInnerForm())
        return CDataViewForm::SetFillOfSelection(fill);
    const int column = GetCurrentColumnIndex();
    if (!d->m_pActiveUnit || fill.style < 0 || fill.kind != kFillSolid || column < 0 || column >= GetColumnCount())
        return 0;
    CUpdateGuard guard(this);
    const COLORREF colour = COLORREF(fill.color);
    // A look, not a record's edit: nothing to take back.
    d->m_pActiveUnit->SetFillBlock(d->m_pDC, fill, 0);
    if (m_columnColours.size() < size_t(GetColumnCount()))
        m_columnColours.resize(size_t(GetColumnCount()), COLORREF(-1));
    m_columnColours[size_t(column)] = colour;
    // The bars take their colours from the cells their units stand in.
    if (HasStatChart() && GetRows())
        for (POSITION pos = GetRows()->GetHeadPosition(); pos;) {
            auto* block = static_cast<CUnitArray*>(GetRows()->GetNext(pos));
            if (CContentBlock* cell = block && column < block->GetSize() ? block->GetCell(column) : nullptr)
                cell->SetBackColour(colour);
        }
    InvalidateLogical(GetRecordAreaBounds());
    return 1;
}

bool CStatForm::NewCellAttributes(int column, CellTextAttributes& out) const
{
    const bool own = CDataViewForm::NewCellAttributes(column, out);
    if (column < 0 || size_t(column) >= m_columnColours.size() || m_columnColours[size_t(column)] == COLORREF(-1))
        return own;
    if (!own)
        out = CellTextAttributes{};
    out.backColour = m_columnColours[size_t(column)];
    return true;
}

void CStatForm::DrawRowCells(CDC* dc, int row, int drawCurrent)
{
    CDataViewForm::DrawRowCells(dc, row, drawCurrent);
    CUnitArray* block = LocateRow(row);
    const CRect chart = GetRowChartRect(row);
    if (!block || chart.IsRectEmpty() || m_chartColumns.empty())
        return;
    std::vector<int> lefts, rights;
    for (int c : m_chartColumns) {
        const CRect cell = GetCellRectOf(row, c);
        lefts.push_back(cell.left);
        rights.push_back(cell.right);
    }
    const RECT area{lefts.front(), chart.top, rights.back(), chart.bottom - kChartLabelBand};
    dc->FillSolidRect(&chart, kChartBackground);
    DrawChartIn(nullptr, dc, block, area, lefts, rights);
}

// On paper the chart stands in the printed record's chart cell, its lengths
// and its label font converted from the screen's to the printer's.
void CStatForm::PrintExtra(CDC* dc, CUnitArray* block, const RECT* page, FormPrintState* state, POINT corner)
{
    (void)state;
    if (!block || m_rcChartCell.IsRectEmpty() || m_chartColumns.empty())
        return;
    const CFormDocument* doc = GetDocument();
    const CPoint place = GetFormOffset(0);
    auto onPaper = [&](const CRect& rect) {
        return CRect(corner.x + ScreenToPrinterX(doc, place.x + rect.left),
                     corner.y + ScreenToPrinterY(doc, place.y + rect.top),
                     corner.x + ScreenToPrinterX(doc, place.x + rect.right),
                     corner.y + ScreenToPrinterY(doc, place.y + rect.bottom));
    };
    const CRect chart = onPaper(m_rcChartCell);
    std::vector<int> lefts, rights;
    for (int c : m_chartColumns) {
        const CRect cell = onPaper(GetColumnRect(c));
        lefts.push_back(cell.left);
        rights.push_back(cell.right);
    }
    const RECT area{lefts.front(), chart.top, rights.back(), chart.bottom - ScreenToPrinterY(doc, kChartLabelBand)};
    // The chart stays on the page; the records after it print unclipped.
    const int saved = dc->SaveDC();
    if (page)
        dc->IntersectClipRect(page);
    dc->FillSolidRect(&chart, kChartBackground);
    DrawChartIn(doc, dc, block, area, lefts, rights);
    dc->RestoreDC(saved);
}

void CStatForm::DrawChartIn(const CFormDocument* converter, CDC* dc, CUnitArray* block, const RECT& area,
                            const std::vector<int>& lefts, const std::vector<int>& rights)
{
    if (m_nChartType <= CGraph::kNone)
        return;
    std::vector<double> values;
    GraphBars bars;
    bars.lefts = lefts;
    bars.rights = rights;
    for (size_t i = 0; i < m_chartColumns.size(); ++i) {
        const int column = m_chartColumns[i];
        const CContentBlock* content = block->GetCell(column);
        const CString label = content ? content->GetFirstParagraph() : CString();
        values.push_back(std::atof(label.GetString()));
        const COLORREF chosen = size_t(column) < m_columnColours.size() ? m_columnColours[size_t(column)] : COLORREF(-1);
        const COLORREF designed = i < m_chartColours.size() ? m_chartColours[i] : COLORREF(-1);
        bars.colours.push_back(chosen != COLORREF(-1) ? chosen : designed != COLORREF(-1) ? designed : kChartDefaultBarColour);
    }
    const StatRowChart chart = MakeStatRowChart(values, area.top, area.bottom);
    if (chart.baselineOnly) {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(area.left, chart.baseline);
        dc->LineTo(area.right, chart.baseline);
        dc->SelectObject(old);
        return;
    }
    bars.heights = chart.heights;
    CGraph graph;
    graph.SetOrigin(POINT{area.left, chart.baseline});
    graph.Draw(converter, dc, m_nChartType, area, bars, chart.scale, &m_labelFont);
}
