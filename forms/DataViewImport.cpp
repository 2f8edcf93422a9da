// Importing into a view's sub-view: the design names a table (or a SELECT
// between "<SQL>" and "</SQL>") whose records an empty sub-view takes, and
// an import condition; the import of a master record's lines reads only the
// source records whose keys are the master's.
#include "forms/DataViewForm.h"

#include "db/ProjectDatabase.h"
#include "project/ZarnDoc.h"
#include "forms/DataViewSql.h"
#include "forms/ProjectTableFields.h"
#include "forms/SqlLiterals.h"
#include "units/FieldType.h"
#include "units/UnitField.h"

#include <vector>

void CDataViewForm::NoteImportSource(CRegularForm& subView)
{
    const CUnitField* binding = subView.GetColumnCount() > 0 ? subView.GetColumnBinding(0) : nullptr;
    m_strSubViewImportSource = binding ? binding->Definition().textD : CString();
    m_strSubViewImportCondition = binding ? binding->Definition().textF : CString();
    m_bImportSourceSet = 0;
    m_aImportSourceFields.RemoveAll();
    m_aImportTargetFields.RemoveAll();
}

void CDataViewForm::ResolveImportSource()
{
    CRegularForm* lines = GetSubViewForm();
    if (m_bImportSourceSet || m_strSubViewImportSource.IsEmpty() || !lines)
        return;
    if (m_strSubViewImportSource.Find("<SQL>") >= 0 && m_strSubViewImportSource.Find("</SQL>") >= 0) {
        lines->SetImportSource({}, m_strSubViewImportSource, m_aImportSourceFields, m_aImportTargetFields);
        // Once: the sub-view keeps the text's trigger names, which a second
        // hand-over would add again.
        m_bImportSourceSet = 1;
        return;
    }
    CProjectDatabase* database = GetProjectDatabase();
    CZarnDoc* doc = database ? database->m_pDoc : nullptr;
    const int index = doc ? doc->GetTables().Find(m_strSubViewImportSource) : -1;
    if (index < 0) {
        m_strSubViewImportSource.Empty();
        return;
    }
    std::vector<ImportSourceField> fields;
    for (const TableFieldRecord& f : ProjectFieldsOf(*doc, index))
        fields.push_back({f.name, short(FieldKindToDaoType(f.fieldKind)), IsTextFieldKind(f.fieldKind) ? f.length : 0});
    lines->SetImportSource(fields, m_strSubViewImportSource, m_aImportSourceFields, m_aImportTargetFields);
    m_bImportSourceSet = 1;
}

CString CDataViewForm::BuildImportFilter(const std::vector<COleVariant>& masterValues) const
{
    CString filter;
    const CStringArray& detailKeys = m_details.GetDetailKeys();
    for (int k = 0; k < detailKeys.GetSize() && k < int(masterValues.size()); ++k)
        for (int t = 0; t < m_aImportTargetFields.GetSize() && t < m_aImportSourceFields.GetSize(); ++t) {
            CString literal;
            if (m_aImportTargetFields[t] != detailKeys[k] || !RecordValueLiteral(masterValues[size_t(k)], literal))
                continue;
            filter += (filter.IsEmpty() ? " WHERE " : " AND ") + BracketName(m_aImportSourceFields[t]) + "=" + literal;
            break;
        }
    if (!m_strSubViewImportCondition.IsEmpty())
        filter += (filter.IsEmpty() ? " WHERE " : " AND ") + m_strSubViewImportCondition;
    return filter;
}

void CDataViewForm::PrepareSubViewImport(CRegularForm& subView)
{
    ResolveImportSource();
    subView.SetImportCondition(BuildImportFilter(ReadKeyValues()));
}
