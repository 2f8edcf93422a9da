// CProjectDatabase: the open database of a project document, through which
// every record set of the forms, lists and lookups is opened. Failures go to
// the message batch and give null.
#pragma once

#include "db/ProjectDatabaseAccess.h"
#include "platform/core/String.h"
#include "platform/dao/DaoDatabase.h"

class CZarnDoc;

class CProjectDatabase : public IProjectDatabase {
public:
    explicit CProjectDatabase(CZarnDoc* doc = nullptr) : m_pDoc(doc) {}
    ~CProjectDatabase() override;
    CProjectDatabase(const CProjectDatabase&) = delete;
    CProjectDatabase& operator=(const CProjectDatabase&) = delete;

    // Opens the file (or, with a connect string, that source); the same file
    // or source already open stays open. With dontOpen only the path is
    // kept. Errors of the database pass to the caller.
    BOOL OpenWithPassword(const CString& path, const CString& password, const CString& connect, BOOL dontOpen,
                          BOOL exclusive);
    void Close();

    BOOL IsClosed() override { return !m_db.IsOpen(); }
    CDaoDatabase& GetDaoDatabase() override { return m_db; }
    // Type 1 opens a table by name, 2 (dynaset) and 4 (snapshot) an SQL text;
    // a given sort or filter becomes the record set's own.
    CDaoRecordset* OpenRecordset(int type, const char* source, int options, const char* sort,
                                 const char* filter) override;

    CString m_strProjectFile;
    CDaoDatabase m_db;
    CZarnDoc* m_pDoc = nullptr;
    CString m_strDatabasePath;
};
