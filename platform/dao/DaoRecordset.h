// A set of records: a whole table in index order (table type), a keyset of a
// statement's rows that reads them again when visited (dynaset), or a copy of
// the rows (snapshot). Moves, bookmarks, finds and seeks, the edit buffer of
// AddNew/Edit/Update, and field values as variants (text in GBK).
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoInfos.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDaoDatabase;
class CDaoQueryDef;
class CDaoTableDef;

constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;

namespace jet {
class RecordCursor;
}

class CDaoRecordset : public CObject {
    DECLARE_DYNAMIC(CDaoRecordset)
public:
    explicit CDaoRecordset(CDaoDatabase* pDatabase = nullptr);
    ~CDaoRecordset() override;

    // sql: a SELECT or TRANSFORM statement, or the name of a table or stored
    // query; m_strFilter and m_strSort, when set, are added as its WHERE and
    // ORDER BY clauses.
    virtual void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, const char* lpszSQL = nullptr, int nOptions = 0);
    virtual void Open(CDaoQueryDef* pQueryDef, int nOpenType = dbOpenDynaset, int nOptions = 0);
    virtual void Open(CDaoTableDef* pTableDef, int nOpenType = dbOpenTable, int nOptions = 0);
    virtual void Close();
    BOOL IsOpen() const;
    virtual void Requery();
    BOOL CanRestart() const { return IsOpen(); }

    BOOL IsBOF() const;
    BOOL IsEOF() const;
    BOOL IsDeleted() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrev();
    virtual void Move(LONG lRows);

    // Records visited so far (dynaset, snapshot); all of them after MoveLast;
    // exact for a table.
    LONG GetRecordCount();
    // Reads on (without moving) until the set holds at least lAtLeast records
    // or all it has (the largest LONG: all, the quickest way); answers how
    // many it holds.
    LONG GetKnownRecordCount(LONG lAtLeast);
    // The set holds all its records: GetKnownRecordCount is the full count.
    BOOL IsRecordCountFinal() const;
    LONG GetAbsolutePosition();
    void SetAbsolutePosition(LONG lPosition);
    float GetPercentPosition();
    void SetPercentPosition(float fPosition);

    // Bookmarks are byte arrays (VT_ARRAY | VT_UI1), valid until Requery.
    COleVariant GetBookmark();
    void SetBookmark(const COleVariant& varBookmark);
    COleVariant GetLastModifiedBookmark();
    BOOL CanBookmark() const { return IsOpen(); }

    virtual void AddNew();
    virtual void Edit();
    virtual void Update();
    virtual void CancelUpdate();
    virtual void Delete();
    short GetEditMode() const { return m_nEditMode; }
    BOOL CanUpdate() const;
    BOOL CanAppend() const;
    // Why a set opened for writing cannot write (its table has no key at its
    // source); empty when it can, or when it was opened read-only.
    CString GetReadOnlyReason() const;
    BOOL CanScroll() const { return TRUE; }
    BOOL CanTransact() const { return TRUE; }

    // Fields by index or by name ("f", "[f]", "t.f", "[t].[f]").
    virtual void GetFieldValue(const char* lpszName, COleVariant& varValue);
    virtual void GetFieldValue(int nIndex, COleVariant& varValue);
    virtual COleVariant GetFieldValue(const char* lpszName);
    virtual COleVariant GetFieldValue(int nIndex);
    virtual void SetFieldValue(const char* lpszName, const COleVariant& varValue);
    virtual void SetFieldValue(int nIndex, const COleVariant& varValue);
    void SetFieldValue(const char* lpszName, const char* lpszValue);
    void SetFieldValue(int nIndex, const char* lpszValue);
    void SetFieldValueNull(const char* lpszName);
    void SetFieldValueNull(int nIndex);
    // Fields 0 to count-1 of the record being added or edited take the values
    // of the same fields of the current record of `source` without a variant
    // where the two fields are of one type and the value is one that reading
    // and setting it would leave as it is (see jet::SameKind). copied[i]
    // is non-zero for each field that took its value; the others are left as
    // they were, for the general way. The number of fields that took theirs.
    int CopyFieldValues(CDaoRecordset& source, int count, std::vector<char>& copied);
    // AddNew, CopyFieldValues and Update in one, without the edit buffer,
    // where all `count` fields are the set's every field and each takes its
    // value that way; false, nothing written and no edit begun, otherwise.
    // Raises what Update raises.
    bool AddCopyOf(CDaoRecordset& source, int count);

    short GetFieldCount();
    void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldInfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetFieldInfo(const char* lpszName, CDaoFieldInfo& fieldInfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    // The field's type as GetFieldInfo gives it, its attributes, default and
    // required flag, without copying its information: forms read them on
    // every opening.
    short GetFieldType(int nIndex);
    LONG GetFieldAttributes(int nIndex);
    const CString& GetFieldDefaultValue(int nIndex);
    BOOL IsFieldRequired(int nIndex);
    short GetIndexCount();
    void GetIndexInfo(int nIndex, CDaoIndexInfo& indexInfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetIndexInfo(const char* lpszName, CDaoIndexInfo& indexInfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);

    // Table type only: the index moves follow, and Seek looks up in it.
    CString GetCurrentIndex();
    void SetCurrentIndex(const char* lpszIndex);
    // lpszComparison: "=", ">=", ">", "<=", "<". TRUE when a record was found.
    BOOL Seek(const char* lpszComparison, COleVariant* pKey1, COleVariant* pKey2 = nullptr, COleVariant* pKey3 = nullptr);
    BOOL Seek(const char* lpszComparison, COleVariant* pKeyArray, WORD nKeys);

    // Jet criteria from the current record: AFX_DAO_NEXT, AFX_DAO_PREV,
    // AFX_DAO_FIRST, AFX_DAO_LAST. TRUE when a record matched (it becomes current).
    virtual BOOL Find(LONG lFindType, const char* lpszFilter);
    BOOL FindFirst(const char* lpszFilter) { return Find(AFX_DAO_FIRST, lpszFilter); }
    BOOL FindLast(const char* lpszFilter) { return Find(AFX_DAO_LAST, lpszFilter); }
    BOOL FindNext(const char* lpszFilter) { return Find(AFX_DAO_NEXT, lpszFilter); }
    BOOL FindPrev(const char* lpszFilter) { return Find(AFX_DAO_PREV, lpszFilter); }

    CString GetSQL() const { return m_bSqlIsSource ? m_strSource : m_strSQL; }
    CString GetName() const { return m_bTextIsSource ? m_strSource.Left(256) : m_strName; }
    short GetType() const { return short(m_nOpenType); }
    CString GetValidationRule();
    CString GetValidationText();
    virtual CString GetDefaultSQL() { return CString(); }

    CDaoDatabase* m_pDatabase;
    CDaoTableDef* m_pTableDef = nullptr;
    CDaoQueryDef* m_pQueryDef = nullptr;
    CString m_strFilter;
    CString m_strSort;
    int m_nDefaultType = dbOpenDynaset;
    int m_nParams = 0;

private:
    void OpenCursor(int type, CString source, int options, const CDaoQueryDef* queryDef);
    jet::RecordCursor& Cursor() const;
    // The field's information as the cursor keeps it; ItemNotFound outside the fields.
    const CDaoFieldInfo& KeptFieldInfo(int nIndex);
    int ColumnIndex(const char* name) const;
    void RequireEditable() const;
    // GetFieldValue's every other case: outside the fields, while editing,
    // the columns changed, or a row the fill does not stand on.
    [[gnu::noinline]] void FieldValueAnyWay(int nIndex, COleVariant& varValue);
    // What CopyFieldValues works out for each field of a copy from `source`,
    // worked out again when either set was opened since.
    struct CopyWays;
    const CopyWays& MakeCopyWays(CDaoRecordset& source, size_t count);
    const CopyWays& CopyWaysFrom(CDaoRecordset& source, size_t count);

    std::unique_ptr<jet::RecordCursor> m_cursor;
    CString m_strSQL;
    CString m_strName;
    CString m_strSource; // what was opened: statement or table name
    // The name is the source's text, and so is the statement run (most
    // openings): neither is copied.
    bool m_bTextIsSource = false;
    bool m_bSqlIsSource = false;
    int m_nOpenType = 0;
    int m_nOptions = 0;
    short m_nEditMode = dbEditNone;
    bool m_bOpenedOnQueryDef = false; // its parameter values were taken at the opening
    uint64_t m_nOpening = 0;          // tells this opening from all others
    std::unique_ptr<CopyWays> m_copyWays;
};
