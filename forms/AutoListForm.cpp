/*
 * Keeps the columns of a generated list bound, either to the fields of a table or to statistics
 * results. MakeStatColumns and BindFieldColumns rewrite the bindings that existing columns already
 * have, while NewColumnBinding builds the one for an inserted column. Only that last step looks at
 * the list mode; the first two leave it alone, so SetMode has to agree with the binding call used.
 * A row aggregate first passes IsFormulaAggregateTarget, then WriteAggregateFormula stores it as a
 * formula in the current column.
 */
#include "forms/AutoListForm.h"

#include "grid/BindingBytes.h"
#include "platform/core/Archive.h"
#include "units/DefaultFieldFormat.h"
#include "units/UnitField.h"

#include <algorithm>

namespace {

constexpr int kSourceStatistics = 2;
constexpr int kSourceRecordView = 4;
constexpr int kContentStatistics = 0x2000;
constexpr int kContentField = 1;
constexpr int kContentCalculated = 0x3000;
constexpr int kStatisticsSourceMode = 0x2300;
// New columns show numbers in the format of a double field.
constexpr int kNewColumnFieldKind = 5;
constexpr int kNoField = -1;

// The column's binding, made a field definition.
CUnitField* DefinitionOf(CRegularForm* form, int column)
{
    // The binding is used unchecked, so the column must exist and be bound; both callers stay
    // below GetColumnCount().
    CUnitField* binding = form->GetColumnBinding(column);
    binding->SetContentType(CUnitField::kFieldDefinition);
    return binding;
}

} // namespace

int CAutoListForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
    // The mode lies directly behind the base form's data, so reading must follow the same order as
    // writing or the archive goes out of step.
    const int result = CRegularForm::Serialize(ar, pooled, pool, version);
    if (ar.IsStoring())
        ar << m_nListMode;
    else
        ar >> m_nListMode;
    return result;
}

int CAutoListForm::MakeStatColumns()
{
    const int columns = GetColumnCount();
    for (int column = 0; column < columns; ++column) {
        CUnitField* binding = DefinitionOf(this, column);
        FieldDefinition& d = binding->Definition();
        d.sourceKind = kSourceStatistics;
        d.columnContentKind = kContentStatistics;
        binding->SetNumber(column);
    }
    return columns;
}

void CAutoListForm::BindFieldColumns(const CString& table, const std::vector<TableFieldRecord>& fields)
{
    // The shorter side sets the limit: with 5 columns and 3 fields, columns 0 to 2 are bound and
    // columns 3 and 4 keep what they had.
    const int columns = std::min(GetColumnCount(), int(fields.size()));
    for (int column = 0; column < columns; ++column) {
        const TableFieldRecord& field = fields[size_t(column)];
        FieldDefinition& d = DefinitionOf(this, column)->Definition();
        d.sourceKind = kSourceRecordView;
        d.columnContentKind = kContentField;
        d.tableName = table;
        d.fieldName = field.name;
        d.fieldKind = field.fieldKind;
        d.length = field.length;
        d.format = field.format;
    }
}

CUnitField* CAutoListForm::NewColumnBinding() const
{
    // The new binding is stored nowhere here, so it passes to the caller. In a mode other than the
    // two its definition stays as constructed.
    auto* binding = new CUnitField(1, 1);
    FieldDefinition& d = binding->Definition();
    if (m_nListMode == FieldColumns) {
        d.sourceKind = kSourceRecordView;
        d.columnContentKind = kContentField;
        d.placeholder = 0;
        d.format = GetDefaultFormatForFieldType(kNewColumnFieldKind);
        d.fieldNumber = kNoField;
    } else if (m_nListMode == StatisticsColumns) {
        d.sourceKind = kSourceStatistics;
        d.columnContentKind = kContentStatistics;
        d.statisticsVariant = kStatisticsSourceMode;
        d.format = GetDefaultFormatForFieldType(kNewColumnFieldKind);
    }
    return binding;
}

// The list's columns are its own, not a view's fields: any may go.
int CAutoListForm::CanDeleteColumn(UINT* message) const
{
    (void)message;
    return 1;
}

int CAutoListForm::IsFormulaAggregateTarget()
{
    if (!HasFinishedSelection())
        return 0;
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    GetSelectedRowRange(&firstRow, &lastRow);
    GetSelectedColumnRange(&firstColumn, &lastColumn);
    const CUnitField* binding = GetColumnBinding(GetCurrentColumnIndex());
    // Exactly one row and at least two columns must be selected: row 3 with columns 1 to 4
    // qualifies, rows 3 to 4 do not. The binding tested is the current column's alone.
    if (firstRow != lastRow || firstColumn == lastColumn || !binding || !binding->IsDefinition())
        return 0;
    const int content = binding->Definition().columnContentKind;
    return (m_nListMode == FieldColumns && content == kContentField)
        || (m_nListMode == StatisticsColumns && content == kContentCalculated);
}

int CAutoListForm::WriteAggregateFormula(int kind)
{
    CString formula;
    const int column = GetCurrentColumnIndex();
    CUnitField* binding = GetColumnBinding(column);
    if (!binding || !binding->IsDefinition() || !MakeRowFormula(kind, &formula))
        return 0;
    // The bytes must be taken before the formula changes, as the record pairs the old state with
    // the new. A formula that could not be made has already returned 0 with the binding untouched.
    const BindingBytes before = DefinitionBytes(binding);
    binding->Definition().formula = formula;
    PushBindingRecord(column, before, DefinitionBytes(binding), BindingBytes(), BindingBytes());
    ShowActiveUnitProperties(1);
    return 1;
}
