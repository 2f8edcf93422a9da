/*
 * Links a detail table to its master table and builds the SELECT for the detail records of one
 * master record. Resolve must succeed first: it stores the two key lists, paired by position, and
 * the base SELECT, whose being non-empty marks the object as resolved. SelectFor then reads the
 * master's current key values and appends them as conditions, and OpenFor opens the result.
 * TakeKeysIn prepares the detail form and may widen the base SELECT, so statements built after it
 * also read the keys the form does not show.
 */
#include "forms/DataViewDetails.h"

#include "calc/MsgBatch.h"
#include "db/SqlTextScan.h"
#include "project/ZarnDoc.h"
#include "forms/DataViewSql.h"
#include "forms/RegularForm.h"
#include "forms/RelationKeys.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

CString RefusalText(unsigned id, const CString& first, const CString& second)
{
    CString text = LoadStringById(id);
    text.Replace("%", first);
    text.Replace("@", second);
    return text;
}

void SetMessage(CString* message, const CString& text)
{
    if (message)
        *message = text;
}

} // namespace

void CDataViewDetails::Clear()
{
    m_strBaseSelect.Empty();
    m_strDetailTable.Empty();
    m_masterKeys.RemoveAll();
    m_detailKeys.RemoveAll();
}

// Goes through the table's indexes and stops at the primary one; a table without one gives an
// empty list. DAO errors pass to the caller, and Resolve turns them into a message and FALSE.
CStringArray CDataViewDetails::ReadPrimaryKeyFields(CDaoDatabase& db, const CString& table)
{
    CStringArray keys;
    CDaoTableDef definition(&db);
    definition.Open(table);
    for (int i = 0; i < definition.GetIndexCount(); ++i) {
        CDaoIndexInfo index;
        definition.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
        if (!index.m_bPrimary)
            continue;
        for (int f = 0; f < index.m_nFields; ++f)
            keys.Add(index.m_pFieldInfos[f].m_strName);
        break;
    }
    return keys;
}

BOOL CDataViewDetails::Resolve(CZarnDoc& doc, CDaoDatabase& db, const CString& masterTable,
                               const CString& detailSelect, const CString& inPath, CString* message)
{
    // A repeated call for the same master table keeps the earlier result; detailSelect and inPath
    // are not compared.
    if (IsResolved() && masterTable == m_strMasterTable)
        return TRUE;
    // Clearing first leaves the object unresolved on every failing return below.
    Clear();
    m_strMasterTable = masterTable;
    CStringArray tables;
    int single = 1;
    ParseSourceTables(detailSelect, tables, &single);
    if (tables.GetSize() == 0 || tables[0].IsEmpty())
        return FALSE;
    if (tables.GetSize() > 1) {
        SetMessage(message, RefusalText(kIdsDetailOverTables, tables[0], CString()));
        return FALSE;
    }
    const CString detail = tables[0];
    const CString unrelated = RefusalText(kIdsTablesUnrelated, masterTable, detail);
    if (doc.FindRelationName(masterTable, detail).IsEmpty()) {
        SetMessage(message, unrelated);
        return FALSE;
    }
    CStringArray masterKeys;
    try {
        masterKeys = ReadPrimaryKeyFields(db, masterTable);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return FALSE;
    }
    // Master key i selects by detail key i: a relation that pairs fewer
    // fields than the master has keys cannot select its records.
    CStringArray detailKeys;
    const CStringArray* relation = doc.GetRelationKeyFields(masterTable, detail);
    if (!relation || !PairDetailKeys(*relation, int(masterKeys.GetSize()), detailKeys)) {
        SetMessage(message, unrelated);
        return FALSE;
    }
    m_strDetailTable = detail;
    m_masterKeys.Copy(masterKeys);
    m_detailKeys.Copy(detailKeys);
    // Set last, after all checks, because IsResolved() tests this string.
    m_strBaseSelect = inPath.IsEmpty() ? detailSelect : detailSelect + " IN " + inPath;
    return TRUE;
}

BOOL CDataViewDetails::CoversMasterKeys(const CStringArray& masterFields, CString* message) const
{
    // Master fields may be qualified, so only their field name part is compared; one key not found
    // is enough to refuse.
    for (int k = 0; k < m_masterKeys.GetSize(); ++k) {
        BOOL found = FALSE;
        for (int f = 0; f < masterFields.GetSize() && !found; ++f)
            found = FieldNameOf(masterFields[f]) == m_masterKeys[k];
        if (!found) {
            SetMessage(message, RefusalText(kIdsMasterWithoutKeys, m_strMasterTable, CString()));
            return FALSE;
        }
    }
    return TRUE;
}

void CDataViewDetails::AddSelectNames(const CStringArray& names)
{
    m_strBaseSelect = WithSelectNames(m_strBaseSelect, names);
}

CString CDataViewDetails::WithSelectNames(const CString& select, const CStringArray& names)
{
    CString upper = select;
    upper.MakeUpper();
    int from = -1;
    // The upper-case copy serves only the search; the names go into the original text. At least
    // one character must stand before FROM, since the insertion point is from - 1.
    if (names.GetSize() == 0 || !FindTopLevelKeyword(upper, "FROM", &from) || from < 1)
        return select;
    CString added;
    for (int i = 0; i < names.GetSize(); ++i)
        added += "," + names[i];
    // Before the blank that opens " FROM".
    CString result = select;
    // In "SELECT T.A FROM T", FROM is at 11, so ",[T].[B]" goes in at 10 and gives "SELECT
    // T.A,[T].[B] FROM T".
    result.Insert(from - 1, added);
    return result;
}

BOOL CDataViewDetails::ReadMasterValues(CDaoRecordset& master, std::vector<COleVariant>& values) const
{
    values.clear();
    if (!IsResolved() || master.IsBOF() || master.IsEOF())
        return FALSE;
    for (int k = 0; k < m_masterKeys.GetSize(); ++k) {
        values.push_back(master.GetFieldValue(m_masterKeys[k]));
        // Values read before the Null key stay in the vector, so callers must not use it after
        // FALSE.
        if (values.back().vt == VT_NULL || values.back().vt == VT_EMPTY)
            return FALSE;
    }
    return TRUE;
}

CString CDataViewDetails::SelectFor(CDaoRecordset& master) const
{
    std::vector<COleVariant> values;
    try {
        if (!ReadMasterValues(master, values))
            return CString();
    } catch (CDaoException* e) {
        // A read error is reported here, then looks to the caller like a master record without
        // details.
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return CString();
    }
    CString equalities;
    if (!BuildKeyEqualities(m_strDetailTable, m_detailKeys, values, equalities))
        return CString();
    return AppendViewCondition(m_strBaseSelect, equalities);
}

CDaoRecordset* CDataViewDetails::OpenFor(CDaoDatabase& db, CDaoRecordset& master) const
{
    const CString sql = SelectFor(master);
    if (sql.IsEmpty())
        return nullptr;
    // Open can throw; the unique_ptr then frees the record set while the exception goes on to the
    // caller.
    auto records = std::make_unique<CDaoRecordset>(&db);
    records->Open(dbOpenDynaset, sql, dbReadOnly);
    return records.release();
}

void CDataViewDetails::TakeKeysIn(CRegularForm& detail, const std::function<bool(std::vector<COleVariant>&)>& readMaster)
{
    detail.ResolveKeyFields(m_detailKeys, m_strDetailTable, 0);
    detail.InitColumnStates();
    // Needs ResolveKeyFields above to have run, as the form's missing keys are asked for here.
    AddSelectNames(detail.GetMissingKeyNames());
    const std::vector<int>& missing = detail.GetMissingKeys();
    // The key positions not missing: with three keys and missing {1}, shown is {0, 2}.
    std::vector<int> shown;
    for (int k = 0; k < m_detailKeys.GetSize(); ++k)
        if (std::find(missing.begin(), missing.end(), k) == missing.end())
            shown.push_back(k);
    // Captured by value, since shown ends with this method. readMaster must give a value for every
    // key in key order, because shown holds positions in that full list.
    detail.SetMasterKeyValues([readMaster, shown](std::vector<COleVariant>& values) {
        std::vector<COleVariant> all;
        if (!readMaster(all))
            return false;
        values.clear();
        for (int k : shown)
            values.push_back(all[size_t(k)]);
        return true;
    });
    // Missing keys are passed as positions in the full key list, so they go with the unfiltered
    // readMaster.
    if (!missing.empty())
        detail.SetLinkFields(missing, readMaster);
}
