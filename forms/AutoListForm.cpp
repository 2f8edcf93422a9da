#include "forms/AutoListForm.h"

#include "platform/core/Archive.h"
#include "platform/core/StringArray.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

constexpr int kSourceStatistics = 2;
constexpr int kSourceRecordView = 4;
constexpr int kContentStatistics = 0x2000;
constexpr int kContentField = 1;

// The unit's binding as a field definition, made when it has none.
CUnitField* DefinitionOf(CUnit* unit)
{
    CUnitField* binding = unit->GetBinding();
    if (!binding) {
        binding = new CUnitField(1, 1);
        unit->SetBinding(binding);
    }
    binding->SetContentType(CUnitField::kFieldDefinition);
    return binding;
}

} // namespace

int CAutoListForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
    const int result = CTableForm::Serialize(ar, pooled, pool, version);
    if (ar.IsStoring())
        ar << m_nListMode;
    else
        ar >> m_nListMode;
    return result;
}

template <typename F> int CAutoListForm::ForEachColumn(F&& f)
{
    int column = 0;
    for (int node = GetTopLeftNode(); node >= 0; node = GetGridNodes()[node].right) {
        const CGridNode& n = GetGridNodes()[node];
        if (n.inUse == 1 && n.holdsUnit && n.unit)
            f(column++, n.unit);
    }
    return column;
}

int CAutoListForm::MakeStatColumns()
{
    return ForEachColumn([](int, CUnit* unit) {
        FieldDefinition& d = DefinitionOf(unit)->Definition();
        d.sourceKind = kSourceStatistics;
        d.columnContentKind = kContentStatistics;
    });
}

void CAutoListForm::BindFieldColumns(const CString& table, const CStringArray& fields)
{
    ForEachColumn([&](int column, CUnit* unit) {
        if (column >= fields.GetSize())
            return;
        FieldDefinition& d = DefinitionOf(unit)->Definition();
        d.sourceKind = kSourceRecordView;
        d.columnContentKind = kContentField;
        d.tableName = table;
        d.fieldName = fields[column];
    });
}
