// The system's record set: it remembers how it was opened, so that it can be
// opened again with another filter or sort, and it finds a field by the
// table and field it comes from, as joined queries need.
#pragma once

#include "platform/dao/DaoRecordset.h"

// DAO options added to every dynaset, snapshot and stored-query record set of
// the project database and of formula lookups: dbSeeChanges while the project
// is reached through ODBC, else 0.
extern int g_nExtraDaoOptions;

class CZarnRecordset : public CDaoRecordset {
    DECLARE_DYNAMIC(CZarnRecordset)
public:
    explicit CZarnRecordset(CDaoDatabase* database);

    void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, const char* lpszSQL = nullptr, int nOptions = 0) override;
    void Open(CDaoQueryDef* pQueryDef, int nOpenType = dbOpenDynaset, int nOptions = 0) override;
    void Open(CDaoTableDef* pTableDef, int nOpenType = dbOpenTable, int nOptions = 0) override;

    using CDaoRecordset::GetFieldValue;
    void GetFieldValue(int nIndex, COleVariant& varValue) override;
    // "[table].[field]" finds the field that comes from that table; a plain
    // name the first field whose source field has that name.
    void GetFieldValue(const char* lpszName, COleVariant& varValue) override;

    // Opens again as remembered; the current filter and sort apply.
    virtual void Reopen(CDaoDatabase& database);
    BOOL IsDenyWrite() const { return (m_nRememberedOptions & dbDenyWrite) != 0; }
    CString GetFieldDefaultValue(int index);

    int m_nRememberedOptions = 0;
    int m_nRememberedType = 0;
    CString m_strRememberedSource;
};

// The field information of `name`, resolved as GetFieldValue resolves it.
void GetQualifiedFieldInfo(CDaoRecordset& records, const char* name, CDaoFieldInfo& info, DWORD infoLevel);
