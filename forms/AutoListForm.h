// CAutoListForm (kind 33): the record list the document generates for a new
// view (field columns, mode 0) or a new statistics item (statistics result
// columns, mode 1). It keeps only what the generated layouts need: the mode,
// stored behind the table's part, and the column bindings they set. The
// record area of the regular forms it belongs to is not here.
#pragma once

#include "grid/TableForm.h"

class CStringArray;

constexpr int kAutoListFormKind = 33;

class CAutoListForm : public CTableForm {
public:
    enum Mode { FieldColumns = 0, StatisticsColumns = 1 };

    CAutoListForm() = default;
    CAutoListForm(IFormHostView* view, CDC* dc, float zoom) : CTableForm(view, dc, zoom) {}

    int GetKind() const override { return kAutoListFormKind; }
    void SetMode(int mode) { m_nListMode = mode; }
    int GetMode() const { return m_nListMode; }
    int Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version) override;

    // Every column becomes a statistics column; the number of columns.
    int MakeStatColumns();
    // Column i shows field i of the table (while there are fields).
    void BindFieldColumns(const CString& table, const CStringArray& fields);

private:
    // The units of the top row, left to right.
    template <typename F> int ForEachColumn(F&& f);

    int m_nListMode = FieldColumns;
};
