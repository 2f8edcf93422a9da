// An open database: its file, the statements run on it and the definitions it
// holds (tables, stored queries, relations).
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoInfos.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CDaoRecordset;
class CDaoWorkspace;
namespace jet {
class JetConnection;
}

class CDaoDatabase : public CObject {
    DECLARE_DYNAMIC(CDaoDatabase)
public:
    explicit CDaoDatabase(CDaoWorkspace* pWorkspace = nullptr);
    ~CDaoDatabase() override;

    // Creates a new database file and opens it. The locale string is kept;
    // dbEncrypt is accepted (the file itself is not encrypted; a password
    // set afterwards guards opening).
    virtual void Create(const char* name, const char* locale = dbLangGeneral, int options = 0);
    // connect: ";pwd=x" for our files; "ODBC;…" or an external kind
    // ("FoxPro 3.0;DATABASE=dir", "Paradox 5.x;DATABASE=dir") with an empty name.
    virtual void Open(const char* name, BOOL exclusive = FALSE, BOOL readOnly = FALSE, const char* connect = "");
    virtual void Close();
    BOOL IsOpen() const;
    BOOL CanUpdate() const;
    BOOL CanTransact() const { return IsOpen(); }
    CString GetName() const { return m_strName; }
    CString GetConnect() const { return m_strConnect; }
    // Open on the database file `path` names, however the name is written.
    BOOL IsOpenOn(const char* path) const;
    CString GetVersion() const { return CString("4.0"); }

    // Runs one action statement (UPDATE, INSERT, DELETE). With dbFailOnError a
    // failure raises and changes nothing; without it, rows that violate a
    // rule are left unchanged and no error is raised.
    void Execute(const char* sql, int options = dbFailOnError);
    LONG GetRecordsAffected() const { return m_lRecordsAffected; }

    short GetTableDefCount();
    void GetTableDefInfo(int index, CDaoTableDefInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
    void GetTableDefInfo(const char* name, CDaoTableDefInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
    void DeleteTableDef(const char* name);

    short GetQueryDefCount();
    void GetQueryDefInfo(int index, CDaoQueryDefInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
    void GetQueryDefInfo(const char* name, CDaoQueryDefInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
    void DeleteQueryDef(const char* name);

    short GetRelationCount();
    void GetRelationInfo(int index, CDaoRelationInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
    void GetRelationInfo(const char* name, CDaoRelationInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
    // A relation from table (primary side) to foreignTable; an enforced one
    // rebuilds the foreign table with its foreign key (3201 when existing rows
    // have no related record).
    void CreateRelation(const char* name, const char* table, const char* foreignTable, LONG attributes,
                        const char* field, const char* foreignField);
    void CreateRelation(CDaoRelationInfo& info);
    void DeleteRelation(const char* name);

    // Changes the database password, on a shared opening too; needs a
    // writable opening (3027) and the old password (3031). An empty new
    // password removes it.
    void NewPassword(const char* oldPassword, const char* newPassword);

    // Tables whose rows statements of record sets may not read (rights the
    // system withholds from the user).
    void SetReadDeniedTables(const std::set<CString>& tables);
    // Prepares the statement as a record set would read it, without reading
    // a row: raises what the engine refuses (3112 for a withheld table).
    void CheckReadable(const char* sql);

    CDaoWorkspace* m_pWorkspace;

    // Record sets open on this database; Close closes them first (layer internal).
    void AddRecordset(CDaoRecordset* rs);
    void RemoveRecordset(CDaoRecordset* rs);

    // The engine connection (layer internal).
    jet::JetConnection* Connection() const;
    jet::JetConnection& Live() const; // raises 3420 when closed

private:
    std::unique_ptr<jet::JetConnection> m_conn;
    CString m_strName;
    CString m_strConnect;
    LONG m_lRecordsAffected = 0;
    std::vector<CDaoRecordset*> m_recordsets;
};
