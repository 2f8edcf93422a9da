#include "forms/AutoListForm.h"

#include "platform/core/Archive.h"
#include "platform/core/StringArray.h"
#include "units/UnitField.h"

#include <algorithm>

namespace {

constexpr int kSourceStatistics = 2;
constexpr int kSourceRecordView = 4;
constexpr int kContentStatistics = 0x2000;
constexpr int kContentField = 1;

// The column's binding, made a field definition.
CUnitField* DefinitionOf(CRegularForm* form, int column)
{
    CUnitField* binding = form->GetColumnBinding(column);
    binding->SetContentType(CUnitField::kFieldDefinition);
    return binding;
}

} // namespace

int CAutoListForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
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
        FieldDefinition& d = DefinitionOf(this, column)->Definition();
        d.sourceKind = kSourceStatistics;
        d.columnContentKind = kContentStatistics;
    }
    return columns;
}

void CAutoListForm::BindFieldColumns(const CString& table, const CStringArray& fields)
{
    const int columns = std::min(GetColumnCount(), int(fields.GetSize()));
    for (int column = 0; column < columns; ++column) {
        FieldDefinition& d = DefinitionOf(this, column)->Definition();
        d.sourceKind = kSourceRecordView;
        d.columnContentKind = kContentField;
        d.tableName = table;
        d.fieldName = fields[column];
    }
}
