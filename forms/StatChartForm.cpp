/*
 * Builds and keeps a form made of a title cell over one large chart cell, with a row of column
 * titles and a row of column values beneath. BuildLayout checks the extent, numbers the lattice
 * corners through ChartNodes, places the nodes and then fills the cells with bound units. Later
 * reads find their cells through the same numbering, so m_nAnchorNode and m_nColumns must match
 * the lattice; Serialize stores both behind the base form's data. Splitting and merging depend on
 * the active cell lying above the chart.
 */
#include "forms/StatChartForm.h"

#include "grid/FormDocument.h"
#include "grid/FormPrintState.h"
#include "grid/TableFormPrivate.h"
#include "grid/ToolKind.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/ui/ClientDC.h"
#include "units/FillBlock.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kDefaultColumnWidth = 50;
constexpr int kDefaultRowHeight = 30;
constexpr UINT kIdsOutOfMemory = 235;

// Binding values of the chart's cells.
constexpr int kStatisticsSource = 2;
constexpr int kContentLabel = 0x1000;
constexpr int kContentChart = 0x4000;
constexpr int kContentField = 0x5000;
constexpr int kContentConditionVariable = 0x6000;
constexpr int kChartItemSetting = 1;
constexpr COLORREF kLightGrey = RGB(192, 192, 192); // the named colour 浅灰
constexpr int kColumnFillStyle = 1;

// The node numbers of a chart of c columns; see BuildLayout.
struct ChartNodes {
    int c;
    static constexpr int chart = 0;
    static constexpr int chartRight = 1;
    static constexpr int chartBottomRight = 2;
    static constexpr int bottomRight = 3;
    static constexpr int bottomLeft = 4;
    static constexpr int label = 5;
    // Six fixed nodes, three lines of c + 1 nodes and the two top corners. For c = 2 the upper
    // line is 6 to 8, the middle 9 to 11, the lower 12 to 14, and the top corners are 15 and 16,
    // which makes 17.
    int Count() const { return 3 * c + 11; }
    int TopLeft() const { return 3 * c + 9; }
    int TopRight() const { return 3 * c + 10; }
    int Upper(int k) const { return 6 + k; }         // k = 0 ... c on the chart's bottom line
    int Middle(int k) const { return 7 + c + k; }    // on the middle line
    int Lower(int k) const { return 8 + 2 * c + k; } // on the bottom line
};

// The caller owns the new binding until it hands it to a unit with SetBinding.
CUnitField* NewChartBinding(int content, int statisticsType)
{
    auto* binding = new CUnitField(1, 1);
    FieldDefinition& d = binding->Definition();
    d.sourceKind = kStatisticsSource;
    d.columnContentKind = content;
    d.statisticsVariant = statisticsType;
    d.flag4 = 0;  // the chart flag
    d.length = 0; // the item setting
    return binding;
}

void SetUnitText(CUnit* unit, const CString& text) { unit->SetText(&text); }

int StatisticsTypeOf(const CTableForm& form)
{
    const CFormDocument* doc = form.GetDocument();
    // Without a document the type is 0, a value for which BindUnbound later leaves unbound cells
    // alone.
    return doc ? doc->GetStatisticsItemType() : 0;
}

} // namespace

// The type becomes the content kind of the column value cells when MakeUnits runs, so a call after
// the build does not change cells already made. An unlisted statistics type keeps the type set
// before.
void CStatChartForm::SetChartType(int statisticsType)
{
    switch (statisticsType) {
    case 0x2110:
    case 0x2510:
    case 0x2610: m_nChartType = 0x2000; break;
    case 0x2210: m_nChartType = 0x2100; break;
    default: break;
    }
}

int CStatChartForm::BuildLattice(int* rows, int* columns, int columnWidth, int rowHeight, int* rowHeightIn,
                                 const int* columnWidths, CUnit* const* units, int redraw)
{
    (void)rowHeightIn, (void)columnWidths, (void)units;
    // The single width and height shape the whole form; the per-row heights, per-column widths and
    // given units have no effect here.
    return BuildLayout(rows, columns, columnWidth, rowHeight, redraw);
}

int CStatChartForm::BuildLayout(int* chartRows, int* columns, int columnWidth, int rowHeight, int activate)
{
    const int c = *columns;
    const int rows = *chartRows;
    const int width = columnWidth > 0 ? columnWidth : kDefaultColumnWidth;
    const int height = rowHeight > 0 ? rowHeight : kDefaultRowHeight;
    // No columns at all is a valid layout, but the chart needs a height of at least one row.
    if (c < 0 || rows < 1)
        return 0;
    // Wide arithmetic, so that a huge count cannot wrap past the limits.
    if (d->m_origin.y + (long long)height * (rows + 3) >= kFormExtentLimit) {
        FailBuild(119);
        return 0;
    }
    // The extra column width is split into half a column at each side, see PlaceNodes.
    if (d->m_origin.x + (long long)width * (c + 1) >= kFormExtentLimit) {
        FailBuild(120);
        return 0;
    }
    m_nColumns = c;
    const ChartNodes n{c};
    try {
        d->m_lattice.EnsureRoom(n.Count());
    } catch (const std::bad_alloc&) {
        FailBuild(kIdsOutOfMemory);
        return 0;
    }
    // A layout built again replaces the cells of the one before.
    if (d->m_lattice.Count() > 0) {
        // The selection and the units go while the old nodes still lead to them; blanking the
        // slots first would lose the unit pointers. The active node is reset because its number
        // belongs to the old layout.
        ClearUnitSelection(0);
        DeleteNodeUnits();
        d->m_lattice.BlankSlots();
        d->m_nActiveNode = -1;
    }
    d->m_lattice.SetCount(n.Count());
    d->m_lattice.SetTopLeft(n.TopLeft());
    d->m_lattice.SetBottomRight(n.bottomRight);
    // MakeUnits takes its rectangles from the nodes, so they must be placed first.
    PlaceNodes(c, rows, width, height);
    try {
        MakeUnits(c);
    } catch (const std::bad_alloc&) {
        FailBuild(kIdsOutOfMemory);
        return 0;
    } catch (CMemoryException* e) {
        // This exception arrives as a pointer and has to release itself, unlike std::bad_alloc
        // above.
        e->Delete();
        FailBuild(kIdsOutOfMemory);
        return 0;
    }
    m_nAnchorNode = n.chart;
    d->m_bLatticeReady = 1;
    // Activation needs a DC; a form made without one borrows its window's.
    CWnd* wnd = GetFormWnd();
    std::unique_ptr<CClientDC> borrowed(!d->m_pDC && wnd ? new CClientDC(wnd) : nullptr);
    if (borrowed)
        d->m_pDC = borrowed.get();
    if (activate)
        RedrawAfterBuild();
    else
        SetActive(d->m_lattice.TopLeft());
    // The borrowed DC ends with this function, so the form must not keep its address.
    if (borrowed)
        d->m_pDC = nullptr;
    return 1;
}

// Works out all node positions from the origin. For c = 2, width 50, height 30 and 4 rows at
// origin 0,0 the right edge is 150, the chart runs from 30 to 150, the middle line lies at 180 and
// the bottom at 210.
void CStatChartForm::PlaceNodes(int c, int rows, int width, int height)
{
    const ChartNodes n{c};
    const int x0 = d->m_origin.x, y0 = d->m_origin.y;
    const int right = x0 + (c + 1) * width;
    const int chartTop = y0 + height;
    const int chartBottom = chartTop + rows * height;
    auto place = [&](int index, int x, int y, int left, int up, int toRight, int down) {
        CGridNode& node = Node(index);
        // Wipes the whole slot, its unit pointer included, so units of an earlier layout must
        // already be deleted. In the links that follow, -1 means no neighbour on that side.
        node = CGridNode{};
        node.x = x;
        node.y = y;
        node.zoomX = int(std::lround(float(x) * d->m_lattice.Zoom()));
        node.zoomY = int(std::lround(float(y) * d->m_lattice.Zoom()));
        node.rightStyle = d->m_lattice.DefaultRowStyle();
        node.downStyle = d->m_lattice.DefaultColumnStyle();
        node.inUse = 1;
        node.marginX = d->m_lattice.DefaultMarginX();
        node.marginY = d->m_lattice.DefaultMarginY();
        node.left = left;
        node.up = up;
        node.right = toRight;
        node.down = down;
    };
    place(n.TopLeft(), x0, y0, -1, -1, n.TopRight(), n.chart);
    place(n.TopRight(), right, y0, n.TopLeft(), -1, -1, n.chartRight);
    place(n.chart, x0, chartTop, -1, n.TopLeft(), n.chartRight, n.label);
    place(n.chartRight, right, chartTop, n.chart, n.TopRight(), -1, n.chartBottomRight);
    place(n.label, x0, chartBottom, -1, n.chart, n.Upper(0), n.bottomLeft);
    place(n.chartBottomRight, right, chartBottom, n.Upper(c), n.chartRight, -1, n.bottomRight);
    place(n.bottomLeft, x0, chartBottom + 2 * height, -1, n.label, n.Lower(0), -1);
    place(n.bottomRight, right, chartBottom + 2 * height, n.Lower(c), n.chartBottomRight, -1, -1);
    // The column boundaries on the chart's bottom line, the middle line (which
    // stops short of both edges) and the bottom line.
    for (int k = 0; k <= c; ++k) {
        // Boundaries start half a column in: for width 50 and c = 2 they lie at 25, 75 and 125,
        // leaving 25 free at each edge for the label cell and the last cell.
        const int x = x0 + width / 2 + k * width;
        const bool first = k == 0, last = k == c;
        // There is no link upwards because the chart cell above is undivided. For c = 2 the line
        // runs through nodes 5, 6, 7, 8 and 2.
        place(n.Upper(k), x, chartBottom, first ? n.label : n.Upper(k - 1), -1,
              last ? n.chartBottomRight : n.Upper(k + 1), n.Middle(k));
        // With no links past its ends, the middle line leaves the two edge cells undivided over
        // both lower rows.
        place(n.Middle(k), x, chartBottom + height, first ? -1 : n.Middle(k - 1), n.Upper(k),
              last ? -1 : n.Middle(k + 1), n.Lower(k));
        place(n.Lower(k), x, chartBottom + 2 * height, first ? n.bottomLeft : n.Lower(k - 1), n.Middle(k),
              last ? n.bottomRight : n.Lower(k + 1), -1);
    }
}

// The top left node holds the cell's unit. Both corners must be placed already, since the unit is
// made with the rectangle between them.
CUnit* CStatChartForm::MakeUnit(int topLeft, int bottomRight)
{
    CGridNode& node = Node(topLeft);
    node.holdsUnit = 1;
    RECT inner;
    delete GetUnitInnerRect(&inner, topLeft, bottomRight); // every chart cell is a plain rectangle
    node.unit = new CUnit(inner, GetFormWnd(), nullptr, 1);
    int changed = 0;
    GetUnitInnerRect(&inner, topLeft, bottomRight, nullptr, &changed);
    // BuildLayout borrows a DC only after the units are made, so a form without one skips this
    // measuring.
    if (d->m_pDC)
        node.unit->MeasureLine(d->m_pDC, 0);
    return node.unit;
}

void CStatChartForm::MakeUnits(int c)
{
    const ChartNodes n{c};
    const int statistics = StatisticsTypeOf(*this);
    std::vector<int> made;
    try {
        auto cell = [&](int topLeft, int bottomRight, int content) {
            // Noted before the unit exists, so that a throw halfway through MakeUnit or the
            // binding still gets this node cleaned up; deleting a null unit does nothing.
            made.push_back(topLeft);
            CUnit* unit = MakeUnit(topLeft, bottomRight);
            unit->SetBinding(NewChartBinding(content, statistics));
            return unit;
        };
        SetUnitText(cell(n.TopLeft(), n.chartRight, kContentLabel), CString::FromUtf8("标题"));
        CUnit* chart = cell(n.chart, n.chartBottomRight, kContentChart);
        chart->SetReadOnly(1);
        // Number 0 belongs to the chart; the column value cells below take 1 to c.
        chart->GetBinding()->SetNumber(0);
        chart->GetBinding()->Definition().flag4 = 1;
        chart->GetBinding()->Definition().length = kChartItemSetting;
        cell(n.label, n.Lower(0), kContentLabel);
        FillBlock fill;
        InitFillBlock(&fill);
        fill.style = kColumnFillStyle;
        fill.kind = kFillSolid;
        fill.color = int32_t(kLightGrey);
        for (int k = 0; k < c; ++k) {
            // Titles count from 0 and binding numbers from 1: the first column is titled "统计0" and
            // its value cell has number 1.
            CString title;
            title.Format("%s%d", CString::FromUtf8("统计").GetString(), k);
            // Each column is two cells, one above the other: the title from the upper to the
            // middle line, the value from the middle to the lower line.
            SetUnitText(cell(n.Upper(k), n.Middle(k + 1), kContentLabel), title);
            CUnit* column = cell(n.Middle(k), n.Lower(k + 1), m_nChartType);
            column->GetBinding()->SetNumber(k + 1);
            column->SetFillBlockRaw(&fill);
        }
        cell(n.Upper(c), n.bottomRight, kContentLabel);
    } catch (...) {
        // A failed build keeps none of these units: each noted node is emptied again, and the
        // rethrown exception lets BuildLayout report the lack of memory.
        for (int node : made) {
            delete Node(node).unit;
            Node(node).unit = nullptr;
            Node(node).holdsUnit = 0;
        }
        throw;
    }
}

int CStatChartForm::IsNodeAboveChart(int node) const
{
    const int count = int(d->m_lattice.SlotCount());
    // Either number may be -1 or beyond the slots, and then the node does not count as above.
    if (m_nAnchorNode < 0 || m_nAnchorNode >= count || node < 0 || node >= count)
        return 0;
    // Nodes on the chart's own top line are not above it, since the comparison is strict.
    return Node(node).y < Node(m_nAnchorNode).y;
}

CRect CStatChartForm::GetChartRect() const
{
    CRect rect;
    int corners[4];
    if (m_nAnchorNode < 0 || !GetCellRectFromTopLeft(m_nAnchorNode, &rect, corners))
        return CRect();
    return rect;
}

int CStatChartForm::GetChartSetting() const
{
    const CUnit* chart = m_nAnchorNode >= 0 ? GetCellUnit(m_nAnchorNode) : nullptr;
    const CUnitField* binding = chart ? chart->GetBinding() : nullptr;
    // The definition's length field carries the item setting here: 1 after a build, and 0 is
    // returned when there is no chart cell or binding.
    return binding ? binding->Definition().length : 0;
}

std::vector<COLORREF> CStatChartForm::GetColumnFills() const
{
    std::vector<COLORREF> fills;
    if (m_nAnchorNode < 0)
        return fills;
    const ChartNodes n{m_nColumns};
    for (int k = 0; k < m_nColumns; ++k) {
        const CUnit* cell = GetCellUnit(n.Middle(k));
        FillBlock fill;
        const bool solid = cell && cell->GetFillBlock(&fill) && fill.kind == kFillSolid;
        // Every column gets an entry, so that index k stays column k; COLORREF(-1) stands for a
        // column without a solid fill.
        fills.push_back(solid ? COLORREF(fill.color) : COLORREF(-1));
    }
    return fills;
}

void CStatChartForm::GetColumnPositions(std::vector<int>* lefts, std::vector<int>* rights, CRect* chart,
                                        POINT origin) const
{
    const CFormDocument* doc = GetDocument();
    RECT cell;
    int corners[4];
    // Leaves its result in the shared cell variable, which the next call overwrites. It converts
    // the nodes' positions before zoom, so the screen's zoom does not enter the printed ones.
    auto printerRect = [&](int node) {
        if (node < 0 || !GetCellRectFromTopLeft(node, &cell, corners))
            return false;
        const CGridNode& tl = Node(corners[0]);
        const CGridNode& br = Node(corners[2]);
        cell = RECT{ScreenToPrinterX(doc, tl.x), ScreenToPrinterY(doc, tl.y), ScreenToPrinterX(doc, br.x),
                    ScreenToPrinterY(doc, br.y)};
        return true;
    };
    *chart = printerRect(m_nAnchorNode) ? CRect(cell) : CRect();
    chart->OffsetRect(origin.x, origin.y);
    if (m_nAnchorNode < 0)
        return;
    const ChartNodes n{m_nColumns};
    for (int k = 0; k < m_nColumns; ++k) {
        // A column without a cell is skipped, so the lists can be shorter than m_nColumns. Entries
        // are appended to what the caller's lists already hold.
        if (!printerRect(n.Upper(k)))
            continue;
        lefts->push_back(cell.left + origin.x);
        rights->push_back(cell.right + origin.x);
    }
}

int CStatChartForm::SetToolCursor(int kind)
{
    const int low = kind & 0xFF;
    // The node, pen and eraser tools turn into the arrow; the bits above the low byte pass through
    // unchanged.
    if (low == TOOL_NODE || low == TOOL_PEN || low == TOOL_ERASER)
        kind = (kind & ~0xFF) | TOOL_ARROW;
    return CTableForm::SetToolCursor(kind);
}

int CStatChartForm::CanSplitActiveByVerticalLine() const
{
    return IsActiveNodeAboveChart() && CTableForm::CanSplitActiveByVerticalLine();
}

int CStatChartForm::CanSplitActiveByHorizontalLine() const
{
    return IsActiveNodeAboveChart() && CTableForm::CanSplitActiveByHorizontalLine();
}

int CStatChartForm::CanMergeWithRightCell()
{
    return IsActiveNodeAboveChart() && CTableForm::CanMergeWithRightCell();
}

int CStatChartForm::CanMergeWithLowerCell()
{
    RECT rect;
    int corners[4];
    if (!IsActiveNodeAboveChart() || !GetCellRectFromTopLeft(GetActiveNode(), &rect, corners))
        return 0;
    // The cell's lower edge must lie above the chart too, or the merge would take in the chart
    // cell. After a build the title's lower right corner is on the chart's top line, so the answer
    // is 0.
    return IsNodeAboveChart(corners[2]) && CTableForm::CanMergeWithLowerCell();
}

// Cells the person left unbound become labels, or with no text fields of
// the item's statistics, so that the statistics read every cell.
void CStatChartForm::BindUnbound()
{
    const CUnit* anchor = m_nAnchorNode >= 0 ? GetCellUnit(m_nAnchorNode) : nullptr;
    const CUnitField* anchorBinding = anchor ? anchor->GetBinding() : nullptr;
    if (!anchorBinding)
        return;
    // The chart cell's own binding supplies the statistics type, so a loaded form does not depend
    // on its document for it.
    const int statistics = anchorBinding->Definition().statisticsVariant;
    int emptyContent = 0;
    switch (statistics) {
    case 0x2110:
    case 0x2510: emptyContent = kContentField; break;
    case 0x2210:
    case 0x2610: emptyContent = kContentConditionVariable; break;
    default: return;
    }
    ForEachNode([&](int index, CGridNode& node) {
        if (!node.holdsUnit || !node.unit || node.unit->GetBinding())
            return;
        // Under 0x2110 an empty cell becomes a field and one with text a label; the node's index
        // serves as its number.
        CUnitField* binding = NewChartBinding(node.unit->IsEmpty() ? emptyContent : kContentLabel, statistics);
        binding->SetNumber(index);
        node.unit->SetBinding(binding);
    });
}

int CStatChartForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
    // Must come before the base class writes the cells, or the new bindings would be missing from
    // the archive.
    if (ar.IsStoring())
        BindUnbound();
    const int result = CTableForm::Serialize(ar, pooled, pool, version);
    // These two follow the base form's data, anchor first; reading has to keep the same order.
    if (ar.IsStoring())
        ar << m_nAnchorNode << m_nColumns;
    else
        ar >> m_nAnchorNode >> m_nColumns;
    return result;
}
