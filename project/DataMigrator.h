// CDataMigrator: copies the records of every table two databases have in
// common, from a source database into a target one (typically the old
// database of a project into the one newly made from the changed project).
// Tables other tables depend on by the target's relations go first; each
// copies the fields whose names both sides have, without rules or triggers.
#pragma once

#include "project/ProjectDefs.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"

#include <memory>

class CProgressCtrl;
class CProjectDatabase;

class CDataMigrator {
public:
    CDataMigrator();
    virtual ~CDataMigrator();
    CDataMigrator(const CDataMigrator&) = delete;
    CDataMigrator& operator=(const CDataMigrator&) = delete;

    void SetProgressBars(CProgressCtrl* overall, CProgressCtrl* table);
    void SetPaths(const CString& source, const CString& target);
    // Appends one line per target table to `report` (empty for a table
    // skipped); a database that cannot be opened is one line of its error.
    void Migrate(CStringArray& report);

    // Read by the tests: the target's tables and how many relation paths reach each.
    const CStringArray& GetTargetTables() const { return m_targetTables; }
    const CUIntArray& GetDependencyCounts() const { return m_dependencyCounts; }

    void ReadTarget();
    void ReadSource();
    // Raises the count of every table reached from `table` by the (main,
    // foreign) pairs; a table related to itself and cycles are not followed.
    void CountDependents(const CString& table, const CStringArray& pairs);

private:
    void CountDependentsFrom(const CString& table, const CStringArray& pairs, CStringArray& path);
    BOOL OpenDatabases();
    BOOL OpenSide(std::unique_ptr<CProjectDatabase>& database, const CString& path, const CString& password,
                  const CProjectDefs& defs, const CStringArray& tables);
    void MigrateTable(const CString& table, CString& line);
    BOOL ReadFieldNames(BOOL isProject, const CProjectDefs& defs, CProjectDatabase& database, const CString& table,
                        CStringArray& names);

    CProjectDefs m_sourceDefs;
    CStringArray m_sourceTables;
    CProjectDefs m_targetDefs;
    CStringArray m_targetTables;
    CUIntArray m_dependencyCounts;
    CString m_strSourcePath;
    CString m_strTargetPath;
    CString m_strSourcePassword;
    CString m_strTargetPassword;
    std::unique_ptr<CProjectDatabase> m_pSourceDatabase;
    std::unique_ptr<CProjectDatabase> m_pTargetDatabase;
    CProgressCtrl* m_pTableProgress = nullptr;
    CProgressCtrl* m_pOverallProgress = nullptr;
    int m_bTargetIsProject = 1;
    int m_bSourceIsProject = 1;
};
