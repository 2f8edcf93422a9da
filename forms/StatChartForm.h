// CStatChartForm (kind 18): the table that carries a statistics chart: a
// title row, one large cell the chart is drawn in and below it two rows of
// cells, one pair per data column, whose positions tell the chart painter
// where each column's bars go. Above the chart the table is edited like any
// other; at and below the chart's anchor row the edits that would break the
// layout are refused. The anchor and the column count are stored behind the
// table's part.
#pragma once

#include "grid/TableForm.h"

#include <vector>

constexpr int kStatChartFormKind = 18;

class CStatChartForm : public CTableForm {
public:
    CStatChartForm() = default;
    CStatChartForm(IFormHostView* view, CDC* dc, float zoom = 1.0f) : CTableForm(view, dc, zoom) {}

    int GetKind() const override { return kStatChartFormKind; }
    int Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version) override;

    // The chart type from the item's statistics type: 0x2110, 0x2510 and
    // 0x2610 give 0x2000, 0x2210 gives 0x2100; other codes change nothing.
    void SetChartType(int statisticsType);
    int GetChartType() const { return m_nChartType; }
    int GetAnchorNode() const { return m_nAnchorNode; }
    int GetChartColumns() const { return m_nColumns; }

    // The chart's layout for *columns data columns and *chartRows rows of the
    // chart cell; a width or height below 1 takes the default (50, 30). The
    // three lattice arguments between are not used. 1, or 0 with no nodes.
    int BuildLayout(int* chartRows, int* columns, int columnWidth, int rowHeight, int activate);
    int BuildLattice(int* rows, int* columns, int columnWidth, int rowHeight, int* rowHeightIn = nullptr,
                     const int* columnWidths = nullptr, CUnit* const* units = nullptr, int redraw = 0) override;

    // A node lies above the chart when it is higher than the anchor; with
    // no anchor nothing does.
    int IsNodeAboveChart(int node) const;
    int IsActiveNodeAboveChart() const { return IsNodeAboveChart(GetActiveNode()); }
    // The chart cell's rectangle (displayed positions); empty without an anchor.
    CRect GetChartRect() const;
    // The item setting of the chart cell's binding (1 as built); 0 without one.
    int GetChartSetting() const;
    // The solid fill of each data column's value cell, left to right; -1
    // where it has none.
    std::vector<COLORREF> GetColumnFills() const;

    // The chart cell in printer pixels moved by the origin, and the left and
    // right edges of the c upper column cells (from node 6), moved by the
    // origin's x so that they fall in the chart's frame, appended in order.
    void GetColumnPositions(std::vector<int>* lefts, std::vector<int>* rights, CRect* chart, POINT origin) const;

    // Nodes, the pen and the eraser only select here: the chart's lines
    // stay where the layout put them.
    int SetToolCursor(int kind) override;

    int CanSplitActiveByVerticalLine() const override;
    int CanSplitActiveByHorizontalLine() const override;
    int CanMergeWithRightCell() override;
    int CanMergeWithLowerCell() override;

private:
    void PlaceNodes(int columns, int chartRows, int width, int height);
    void MakeUnits(int columns);
    CUnit* MakeUnit(int topLeft, int bottomRight);
    void BindUnbound();

    int m_nChartType = -1;
    int m_nAnchorNode = -1;
    int m_nColumns = 0;
};
