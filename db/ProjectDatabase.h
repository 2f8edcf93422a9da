// CProjectDatabase: the open database of a project document, through which
// every record set of the forms, lists and lookups is opened. Failures go to
// the message batch and give null. It also builds a project's database and
// checks one against its project (ProjectDatabaseCreate.cpp,
// ProjectDatabaseVerify.cpp, DatabaseRelations.cpp).
#pragma once

#include "db/ProjectDatabaseAccess.h"
#include "db/ZarnRecordset.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/dao/DaoDatabase.h"

class CZarnDoc;
class CDaoQueryDef;
class CDaoTableDef;
struct ProjectDesign;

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
    void Close() override;
    // Deletes the database file when it is the scratch copy marked as such
    // when it was made; a user's file is never deleted, whatever its name.
    void RemoveTemporaryCopy();
    void MarkTemporaryCopy(const CString& path) { m_strTemporaryCopy = path; }

    BOOL IsClosed() override { return !m_db.IsOpen(); }
    CString GetProjectPath() const override { return m_strProjectFile; }
    CDaoDatabase& GetDaoDatabase() override { return m_db; }
    // Type 1 opens a table by name, 2 (dynaset) and 4 (snapshot) an SQL text
    // whose WHERE and ORDER BY become the record set's filter and sort; a
    // given sort or filter replaces the text's clause.
    CZarnRecordset* OpenRecordset(int type, const char* source, int options, const char* sort,
                                  const char* filter) override;
    CZarnRecordset* OpenQueryDefRecordset(int type, CDaoQueryDef* query, int options);

    // ---- building the database of a project ----
    // Creates the database beside the project; on success `projectPath`
    // becomes the database's path. Problems of the project are lines of
    // `messages`; exceptions go to the message batch.
    BOOL CreateFromProject(CString& projectPath, const CString& password, const CString& userName,
                           CStringArray& messages);
    // The project's relations as relations of `database`; the first that
    // cannot be made stops and fails.
    BOOL CreateRelations(CDaoDatabase& database, const void* blob, DWORD size);
    BOOL CreateRelation(CDaoDatabase& database, const CStringArray& row);
    // One index per (table, field, text) triple whose field leads none yet.
    BOOL CreateDictionaryIndexes(CDaoDatabase& database, CStringArray& triples);

    // ---- checking it against its project ----
    // 0 when the database matches the project, 1 when it differs or cannot be
    // compared; the differences are detail lines of the message batch.
    int VerifyAgainstProject(const CString& projectPath, CStringArray& relationNames, int& mayGoOn,
                             int& databasePresent, BOOL fullCheck, const CString& password,
                             BOOL rebuildQueries);
    // The same with the project's design already read by the caller, and the
    // password that opens its database file (the project's own when it has
    // one). With `keepOpen` a matching database stays open for the caller.
    int VerifyDesign(const CString& projectPath, const ProjectDesign& design, CStringArray& relationNames,
                     int& mayGoOn, int& databasePresent, BOOL fullCheck, const CString& password,
                     BOOL rebuildQueries, BOOL keepOpen);

    CString m_strProjectFile;
    CDaoDatabase m_db;
    CZarnDoc* m_pDoc = nullptr;
    CString m_strDatabasePath;

private:
    BOOL CreateTables(CDaoDatabase& database, const ProjectDesign& design, const CStringArray& firstKind,
                      const CStringArray& fieldGroups, const CUIntArray& groupCounts, CStringArray& triples,
                      CStringArray& messages);

    CString m_strTemporaryCopy;
};

// The database path of a project that names none: the project path with its
// file name's extension replaced by ".mdb".
CString ProjectDatabasePath(const CString& projectPath);
// The relation attributes a relation-list row asks for (the row starts at
// `at`): cascade delete, cascade update, and unique unless one-to-many.
LONG RelationAttributes(const CStringArray& row, int at);
