// The columns' record source in the designer: which table or statement the
// columns read, and which of them that table can fill.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "project/ZarnDoc.h"
#include "forms/ProjectTableFields.h"
#include "platform/core/StringArrayContains.h"
#include "units/UnitField.h"

namespace {

// A statement, not a table: the columns keep it as it stands.
bool IsSqlSource(const CString& source)
{
    // Both markers must be present, in any position; a source with just one of them is taken as a
    // table name.
    return source.Find("<SQL>") >= 0 && source.Find("</SQL>") >= 0;
}

// The fields a table of the project defines: names, own kinds, sizes.
struct SourceFields {
    // The three lists run parallel: entry i of each describes the same field, filled by one call.
    CStringArray names;
    CWordArray kinds;
    CDWordArray sizes;

    // Name, kind and length must all agree, so a column of length 50 does not match a field of the
    // same name with length 20.
    bool Has(const FieldDefinition& d) const
    {
        for (int i = 0; i < names.GetSize(); ++i)
            if (names[i] == d.fieldName && kinds[i] == WORD(d.fieldKind) && sizes[i] == DWORD(d.length))
                return true;
        return false;
    }
};

} // namespace

void CRegularForm::BindColumnsToSource(const CString& source, const CString& second)
{
    const bool keepsText = !source.IsEmpty();
    SourceFields table;
    // For a statement, or without a project document, the table stays empty and no column is
    // marked as fillable.
    if (keepsText && !IsSqlSource(source))
        if (auto* doc = dynamic_cast<CZarnDoc*>(GetDocument()))
            doc->GetTableFieldDefs(source, &table.names, nullptr, nullptr, nullptr, &table.sizes, &table.kinds,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    rd->m_aColumnInSource.assign(size_t(GetColumnCount()), 0);
    for (int c = 0; c < GetColumnCount(); ++c) {
        CUnitField* binding = GetColumnBinding(c);
        if (!binding || !binding->IsDefinition())
            continue;
        FieldDefinition& d = binding->Definition();
        // An empty source clears both texts, whatever second holds.
        d.textD = keepsText ? source : CString();
        d.textF = keepsText ? second : CString();
        rd->m_aColumnInSource[size_t(c)] = table.Has(d) && !Contains(rd->m_aExcludedSourceNames, d.fieldName);
    }
    ShowActiveUnitProperties(1);
}

int CRegularForm::IsColumnInSource(int column) const
{
    return column >= 0 && size_t(column) < rd->m_aColumnInSource.size() && rd->m_aColumnInSource[size_t(column)];
}

// Columns are paired with fields by position and filled from the first table record of that name;
// the return value counts them. The exclusions are stored and the definitions filled before
// BindColumnsToSource runs, because its match reads both. A missing document or table binds 0
// columns but still marks the setup as done.
int CRegularForm::SetupColumnBindings(const CStringArray& fields, const CString& source, const CString& table,
                                      const CStringArray& excluded)
{
    rd->m_aExcludedSourceNames.Copy(excluded);
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    const int index = doc ? doc->GetTables().Find(table) : -1;
    const std::vector<TableFieldRecord> records = index >= 0 ? ProjectFieldsOf(*doc, index) : std::vector<TableFieldRecord>();
    int bound = 0;
    for (int c = 0; c < rd->m_aBindings.GetSize() && c < fields.GetSize(); ++c)
        for (const TableFieldRecord& record : records)
            if (record.name == fields[c]) {
                SetBindingFromTableField(*ColumnDefinition(c), record, table);
                ++bound;
                break;
            }
    BindColumnsToSource(source, table);
    rd->m_bBindingsPrepared = 1;
    rd->m_nVersionValue = 1;
    return bound;
}
