// How a data view's detail records hang on its master record: the one table
// the detail part reads, the relation of the design between the master
// table and it, the master table's key fields from its primary index and
// the detail fields the relation pairs with them. A design that cannot be
// read this way is refused with the message that names its tables.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/core/String.h"
#include "platform/core/OleVariant.h"

#include <functional>
#include <vector>

class CDaoDatabase;
class CRegularForm;
class CDaoRecordset;
class CZarnDoc;

class CDataViewDetails {
public:
    static constexpr unsigned kIdsMasterWithoutKeys = 612;
    static constexpr unsigned kIdsDetailOverTables = 613;
    static constexpr unsigned kIdsTablesUnrelated = 614;

    // Takes the detail part's own SELECT: FALSE without a message when it
    // names no table; 613 for several tables; 614 when the design relates
    // the tables not at all, or by fewer fields than the master has keys, or
    // the master has no key. A non-empty `inPath` (the text after " IN ")
    // reads the detail table in that other database, as its master is.
    BOOL Resolve(CZarnDoc& doc, CDaoDatabase& db, const CString& masterTable, const CString& detailSelect,
                 const CString& inPath, CString* message);
    // 612 unless every key field of the master is among the master's bound
    // fields ("table.field" or "field").
    BOOL CoversMasterKeys(const CStringArray& masterFields, CString* message) const;
    // The detail SELECT of the record the master record set stands on; empty
    // when a key value is Null or has no literal: the detail has no records.
    CString SelectFor(CDaoRecordset& master) const;
    // The detail records of the master record, read only; null when there
    // are none to read.
    CDaoRecordset* OpenFor(CDaoDatabase& db, CDaoRecordset& master) const;

    // Key fields the detail part shows in no column are read after its own
    // fields ("[table].[field]" each), for a new record to take them.
    void AddSelectNames(const CStringArray& names);
    // The stored SELECT with the names added to its field list; as it is
    // without a top-level FROM.
    static CString WithSelectNames(const CString& select, const CStringArray& names);
    // The detail form's key columns show, and a new record stores, the
    // master's key values as `readMaster` gives them; the keys it shows in no
    // column are read and written after its own fields.
    void TakeKeysIn(CRegularForm& detail, const std::function<bool(std::vector<COleVariant>&)>& readMaster);
    // The master record's key values, in key order; FALSE when it stands on
    // no record or a key is Null. A field it cannot read throws.
    BOOL ReadMasterValues(CDaoRecordset& master, std::vector<COleVariant>& values) const;

    BOOL IsResolved() const { return !m_strBaseSelect.IsEmpty(); }
    const CString& GetMasterTable() const { return m_strMasterTable; }
    const CString& GetDetailTable() const { return m_strDetailTable; }
    const CStringArray& GetMasterKeys() const { return m_masterKeys; }
    const CStringArray& GetDetailKeys() const { return m_detailKeys; }

    // The fields of the table's primary index, in index order.
    static CStringArray ReadPrimaryKeyFields(CDaoDatabase& db, const CString& table);

private:
    void Clear();

    CString m_strBaseSelect;
    CString m_strMasterTable;
    CString m_strDetailTable;
    CStringArray m_masterKeys;
    CStringArray m_detailKeys;
};
