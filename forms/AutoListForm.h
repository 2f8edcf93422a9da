// CAutoListForm (kind 33): the regular form the document generates for a new
// view (field columns, mode 0) or a new statistics item (statistics result
// columns, mode 1). It adds the mode, stored behind the regular form, which
// decides how inserted columns are bound. Its rows are the generated list's
// own: rows are neither inserted nor deleted, and any column may go.
#pragma once

#include "forms/RegularForm.h"
#include "grid/TableFieldDefs.h"

#include <vector>

constexpr int kAutoListFormKind = 33;

class CAutoListForm : public CRegularForm {
public:
    enum Mode { FieldColumns = 0, StatisticsColumns = 1 };

    CAutoListForm() = default;
    CAutoListForm(IFormHostView* view, CDC* dc, float zoom) : CRegularForm(view, dc, zoom) {}

    int GetKind() const override { return kAutoListFormKind; }
    void SetMode(int mode) { m_nListMode = mode; }
    int GetMode() const { return m_nListMode; }
    int Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version) override;

    // Every column becomes a statistics column; the number of columns.
    int MakeStatColumns();
    // Column i shows field i of the table (while there are fields), with the
    // field's type, length and format.
    void BindFieldColumns(const CString& table, const std::vector<TableFieldRecord>& fields);

    CUnitField* NewColumnBinding() const override;
    int CanDeleteColumn(UINT* message) const override;
    int CanInsertRows() const override { return 0; }
    int CanDeleteRows() const override { return 0; }
    // 求和, 均值 and 累积 over several columns of one row write a formula into
    // the current column when it is a field column (mode 0) or a calculated
    // one (mode 1), instead of the cells' aggregate.
    int IsFormulaAggregateTarget() override;
    int WriteAggregateFormula(int kind) override;

private:
    int m_nListMode = FieldColumns;
};
