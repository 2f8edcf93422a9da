// A table definition: made with its fields and appended, or opened to read
// and extend an existing table (fields, indexes, validation rule and text).
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoInfos.h"

#include <vector>

class CDaoDatabase;

class CDaoTableDef : public CObject {
    DECLARE_DYNAMIC(CDaoTableDef)
public:
    explicit CDaoTableDef(CDaoDatabase* pDatabase);
    ~CDaoTableDef() override;

    // A new definition; with a source table and a connect string it links a
    // table of another database when appended.
    virtual void Create(const char* name, LONG attributes = 0, const char* srcTable = nullptr, const char* connect = nullptr);
    virtual void Append();
    virtual void Open(const char* name);
    virtual void Close();
    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsAppended() const { return m_bAppended; }
    BOOL CanUpdate() const;

    CString GetName() const { return m_strName; }
    CString GetSourceTableName() const { return m_strSourceTable; }
    CString GetConnect() const { return m_strConnect; }
    LONG GetAttributes() const { return m_lAttributes; }
    void SetAttributes(LONG attributes) { m_lAttributes = attributes; }
    CString GetValidationRule() const { return m_strValidationRule; }
    void SetValidationRule(const char* rule);
    CString GetValidationText() const { return m_strValidationText; }
    void SetValidationText(const char* text);
    COleDateTime GetDateCreated() const;
    COleDateTime GetDateLastUpdated() const;
    LONG GetRecordCount();
    void RefreshLink();

    void CreateField(const char* name, short type, LONG size, LONG attributes = 0);
    void CreateField(CDaoFieldInfo& info);
    void DeleteField(const char* name);
    short GetFieldCount() const { return short(m_fields.size()); }
    void GetFieldInfo(int index, CDaoFieldInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
    void GetFieldInfo(const char* name, CDaoFieldInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);

    // Throws the error (3075, naming the table and the field) that appending
    // a table with this field would raise for its validation rule.
    static void CheckFieldRule(const char* table, const CDaoFieldInfo& info);

    void CreateIndex(CDaoIndexInfo& info);
    void DeleteIndex(const char* name);
    short GetIndexCount() const { return short(m_indexes.size()); }
    void GetIndexInfo(int index, CDaoIndexInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
    void GetIndexInfo(const char* name, CDaoIndexInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);

    CDaoDatabase* m_pDatabase;

private:
    void Reload();
    int FieldIndex(const char* name) const;

    CString m_strName;
    CString m_strSourceTable;
    CString m_strConnect;
    CString m_strValidationRule;
    CString m_strValidationText;
    LONG m_lAttributes = 0;
    double m_created = 0, m_updated = 0;
    BOOL m_bOpen = FALSE;
    BOOL m_bAppended = FALSE;
    std::vector<CDaoFieldInfo> m_fields;
    std::vector<CDaoIndexInfo> m_indexes;
};
