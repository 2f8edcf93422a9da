// CStatChartForm (kind 18): the table that carries a statistics chart. In
// its least form it is a plain table that keeps the chart's anchor node and
// column count behind the table's part, so stored chart forms load and are
// written back whole; the chart's own layout, its cells' bindings and the
// editing guards around the chart are not built.
#pragma once

#include "grid/TableForm.h"

constexpr int kStatChartFormKind = 18;

class CStatChartForm : public CTableForm {
public:
    CStatChartForm() = default;
    CStatChartForm(IFormHostView* view, CDC* dc, float zoom) : CTableForm(view, dc, zoom) {}

    int GetKind() const override { return kStatChartFormKind; }
    int Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version) override;

    int GetAnchorNode() const { return m_nAnchorNode; }
    int GetChartColumns() const { return m_nColumns; }
    void SetChartColumns(int columns) { m_nColumns = columns; }

private:
    int m_nAnchorNode = -1;
    int m_nColumns = 0;
};
