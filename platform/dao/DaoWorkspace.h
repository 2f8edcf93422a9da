// A session of the database engine: the transactions that span every database
// opened in it (nested ones become savepoints) and compaction of closed files.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/dao/DaoConstants.h"

#include <vector>

class CDaoDatabase;

class CDaoWorkspace : public CObject {
    DECLARE_DYNAMIC(CDaoWorkspace)
public:
    CDaoWorkspace();
    ~CDaoWorkspace() override;

    // A named session; user and password are accepted and not checked (the
    // system keeps its own users).
    virtual void Create(const char* name, const char* userName, const char* password);
    virtual void Open(const char* name = nullptr);
    virtual void Close();
    BOOL IsOpen() const { return m_bOpen; }
    CString GetName() const { return m_strName; }

    // Transactions of every database open in this session. Commit or rollback
    // without a transaction raise 3034.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    BOOL CanTransact() const { return TRUE; }
    int GetTransactionDepth() const { return m_nDepth; }

    // Copies the closed database src to the new file dst, compacted. The
    // password is given as ";pwd=…" (or the password alone); the copy keeps
    // it. Fails with 3045 when src is open anywhere, 3204 when dst exists.
    static void CompactDatabase(const char* src, const char* dst, const char* locale = dbLangGeneral,
                                int options = 0, const char* password = nullptr);
    static void RepairDatabase(const char* name);
    // Deletes a closed database file with the engine's side files. Throws a
    // CFileException: sharingViolation while anyone has it open.
    static void DeleteDatabase(const char* name);
    // Puts the closed database file source in the place of target in one
    // step (target may be missing). Throws a CFileException: sharingViolation
    // while anyone has target open, nothing changed.
    static void ReplaceDatabase(const char* source, const char* target);

    // The session a database made without one belongs to.
    static CDaoWorkspace* GetDefault();

    // Bookkeeping of the databases open in the session (called by CDaoDatabase).
    void AddDatabase(CDaoDatabase* db);
    void RemoveDatabase(CDaoDatabase* db);

private:
    CString m_strName;
    BOOL m_bOpen = FALSE;
    int m_nDepth = 0;
    std::vector<CDaoDatabase*> m_databases;
};
