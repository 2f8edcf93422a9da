/*
 * Wraps a DAO recordset so that it can be closed and opened again from what Open remembered, and
 * so that fields are found by their source field and table names. One search over the fields
 * serves both reading a value and reading field information; when it finds nothing, the name goes
 * to DAO's own lookup. Reopen goes through Open again, which stores the same values anew.
 */
#include "db/ZarnRecordset.h"

#include "platform/dao/DaoQueryDef.h"
#include "platform/dao/DaoTableDef.h"

int g_nExtraDaoOptions = 0;

IMPLEMENT_DYNAMIC(CZarnRecordset, CDaoRecordset)

namespace {

CString StripOuterBrackets(CString part)
{
    part.TrimLeft('[');
    part.TrimRight(']');
    return part;
}

// The index of the first field whose source field (and, when the name has
// one, source table) matches exactly; -1 for none.
int FindSourceField(CDaoRecordset& records, const char* name, CDaoFieldInfo* found)
{
    // A null name becomes empty. With "[Orders].[Price]" the dot is at 8, giving table Orders and
    // field Price; "Price" alone has no table and matches the first field of that source name in
    // any table.
    const CString whole = name ? name : "";
    const int dot = whole.Find('.');
    const CString table = dot < 0 ? CString() : StripOuterBrackets(whole.Left(dot));
    const CString field = StripOuterBrackets(dot < 0 ? whole : whole.Mid(dot + 1));
    const int count = records.GetFieldCount();
    for (int i = 0; i < count; ++i) {
        CDaoFieldInfo info;
        records.GetFieldInfo(i, info, AFX_DAO_SECONDARY_INFO);
        if (info.m_strSourceField == field && (table.IsEmpty() || info.m_strSourceTable == table)) {
            if (found)
                *found = info;
            return i;
        }
    }
    return -1;
}

} // namespace

CZarnRecordset::CZarnRecordset(CDaoDatabase* database) : CDaoRecordset(database) { m_nDefaultType = dbOpenDynaset; }

void CZarnRecordset::Open(int nOpenType, const char* lpszSQL, int nOptions)
{
    m_nRememberedOptions = nOptions;
    m_nRememberedType = nOpenType;
    m_strRememberedSource = lpszSQL ? lpszSQL : "";
    // A null or empty source is remembered, but nothing is opened.
    if (!m_strRememberedSource.IsEmpty())
        CDaoRecordset::Open(nOpenType, m_strRememberedSource, nOptions);
}

void CZarnRecordset::Open(CDaoQueryDef* pQueryDef, int nOpenType, int nOptions)
{
    m_nRememberedOptions = nOptions;
    CDaoRecordset::Open(pQueryDef, nOpenType, nOptions);
}

void CZarnRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions)
{
    m_nRememberedOptions = nOptions;
    m_nRememberedType = nOpenType;
    m_strRememberedSource = pTableDef ? pTableDef->GetName() : CString();
    CDaoRecordset::Open(pTableDef, nOpenType, nOptions);
}

void CZarnRecordset::GetFieldValue(int nIndex, COleVariant& varValue) { CDaoRecordset::GetFieldValue(nIndex, varValue); }

// For SELECT Price AS P, "Price" is found by its source field, while "P" is not and is left to the
// base class.
void CZarnRecordset::GetFieldValue(const char* lpszName, COleVariant& varValue)
{
    const int index = FindSourceField(*this, lpszName, nullptr);
    if (index >= 0)
        CDaoRecordset::GetFieldValue(index, varValue);
    else
        CDaoRecordset::GetFieldValue(lpszName, varValue);
}

// A remembered type other than table, dynaset or snapshot leaves the recordset closed.
void CZarnRecordset::Reopen(CDaoDatabase& database)
{
    if (IsOpen())
        Close();
    if (m_nRememberedType == dbOpenTable) {
        CDaoTableDef table(&database);
        table.Open(m_strRememberedSource);
        Open(&table, dbOpenTable, m_nRememberedOptions);
    } else if (m_nRememberedType == dbOpenDynaset || m_nRememberedType == dbOpenSnapshot) {
        // A copy, because Open assigns to m_strRememberedSource from the very text it is passed.
        const CString source = m_strRememberedSource;
        Open(m_nRememberedType, source, m_nRememberedOptions);
    }
}

CString CZarnRecordset::GetFieldDefaultValue(int index)
{
    CDaoFieldInfo info;
    // The default value is filled only at the full level.
    GetFieldInfo(index, info, AFX_DAO_ALL_INFO);
    return info.m_strDefaultValue;
}

void GetQualifiedFieldInfo(CDaoRecordset& records, const char* name, CDaoFieldInfo& info, DWORD infoLevel)
{
    if (records.GetFieldCount() == 0) {
        records.GetFieldInfo(name, info, infoLevel);
        return;
    }
    CDaoFieldInfo found;
    const int index = FindSourceField(records, name, &found);
    if (index < 0)
        records.GetFieldInfo(name, info, infoLevel);
    else if (infoLevel == AFX_DAO_SECONDARY_INFO)
        info = found;
    else
        records.GetFieldInfo(index, info, infoLevel);
}
