/*
 * Copies records between same-named tables of two databases, each either a project file or an
 * external database. Migrate drives it: both sides' table names are read first, then both
 * databases are opened, and the target's tables are taken one by one in an order derived from the
 * target's relations. Reading must precede opening, because the definitions read decide how a side
 * is opened. Only fields present on both sides are copied, and each table handled adds one line to
 * the report.
 */
#include "project/DataMigrator.h"

#include "calc/ExceptionText.h"
#include "db/DesignListBlob.h"
#include "db/ExternalFiles.h"
#include "db/OdbcScratchDatabase.h"
#include "db/ProjectDatabase.h"
#include "db/ZarnRecordset.h"
#include "project/DataXch.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/ui/ProgressCtrl.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <vector>

namespace {

// Both sides open as dynasets; only the source is read-only, as the target receives the records.
constexpr int kMoveTargetOptions = dbSeeChanges;
constexpr int kMoveSourceOptions = dbReadOnly | dbSeeChanges;
// Pieces of a report line, joined in this order with the table name and the two counts between
// them. They are UTF-8 and go through CString::FromUtf8 before joining.
constexpr char kLineStart[] = "数据表“";
constexpr char kLineMatched[] = "”中的记录数为: ";
constexpr char kLineAdded[] = "；导入到目标数据库中记录数目为: ";
constexpr char kLineEnd[] = "。";

BOOL IsMoveProjectPath(const CString& path)
{
    CString tail = path.Right(4);
    tail.MakeLower();
    return tail == ".ddp";
}

BOOL IsOdbcConnect(const CString& connect) { return connect.Left(4) == "ODBC"; }

void AddTableNames(const CDesignCategory& tables, CStringArray& names)
{
    for (int i = 0; i < tables.GetCount(); ++i)
        names.Add(tables.m_names[i]);
}

// Compares exactly, letter case included; -1 when the name is absent.
int MoveIndexOf(const CStringArray& names, const CString& name)
{
    for (int i = 0; i < names.GetSize(); ++i)
        if (names[i] == name)
            return i;
    return -1;
}

void TrimLineEnds(CString& line)
{
    while (!line.IsEmpty() && (line.Right(1) == "\r" || line.Right(1) == "\n"))
        line = line.Left(line.GetLength() - 1);
}

// Gives text for DAO errors only, an empty line for other exceptions. The exception stays the
// caller's to delete.
CString MoveExceptionLine(CException* e)
{
    if (auto* dao = dynamic_cast<CDaoException*>(e))
        return GetDaoExceptionText(dao, FALSE, TRUE);
    return CString();
}

// The (table, foreign table) pair of every relation of a database file.
void ReadDatabaseRelations(const CString& path, const CString& password, CStringArray& pairs)
{
    CProjectDatabase database;
    database.OpenWithPassword(path, password, CString(), FALSE, FALSE);
    CDaoDatabase& db = database.GetDaoDatabase();
    for (int i = 0; i < db.GetRelationCount(); ++i) {
        CDaoRelationInfo info;
        db.GetRelationInfo(i, info);
        // Pairs lie flat: the table at an even index, its foreign table at the odd index after it.
        // CountDependentsFrom steps through them by two.
        pairs.Add(info.m_strTable);
        pairs.Add(info.m_strForeignTable);
    }
    database.Close();
}

} // namespace

CDataMigrator::CDataMigrator() = default;

CDataMigrator::~CDataMigrator()
{
    for (auto* database : {m_pSourceDatabase.get(), m_pTargetDatabase.get()})
        if (database) {
            // Closed first, so that the temporary copy is no longer in use when it is removed.
            database->Close();
            database->RemoveTemporaryCopy();
        }
}

void CDataMigrator::SetProgressBars(CProgressCtrl* overall, CProgressCtrl* table)
{
    m_pOverallProgress = overall;
    m_pTableProgress = table;
}

void CDataMigrator::SetPaths(const CString& source, const CString& target)
{
    m_strSourcePath = source;
    m_strTargetPath = target;
}

// Fills the target's table names and, parallel to them, a count per table that Migrate sorts by.
// With no relations the counts stay zero and the tables keep the order they were listed in.
void CDataMigrator::ReadTarget()
{
    m_targetTables.RemoveAll();
    m_dependencyCounts.RemoveAll();
    if (m_strTargetPath.IsEmpty())
        return;
    CStringArray pairs;
    if (IsMoveProjectPath(m_strTargetPath)) {
        m_bTargetIsProject = 1;
        if (!ReadProjectDefs(m_strTargetPath, m_targetDefs, &m_strTargetPassword))
            return;
        AddTableNames(m_targetDefs.m_tables, m_targetTables);
        DWORD size = 0;
        // A project's relations come from its stored definitions, so its database need not be
        // opened yet. Without such a block the pairs stay empty.
        const void* blob = m_targetDefs.m_definitions.FindKind(CDesignDefinitions::RELATIONS, &size);
        if (blob)
            ReadRelationLinks(blob, size, pairs, nullptr, nullptr, nullptr);
    } else {
        m_bTargetIsProject = 0;
        CString error;
        if (!ListExternalTables(m_strTargetPath, m_strTargetPassword, m_targetTables, error))
            return;
        try {
            ReadDatabaseRelations(m_strTargetPath, m_strTargetPassword, pairs);
        } catch (CException* e) {
            e->Delete(); // without its relations the order is the file's
        }
    }
    // Sized and zeroed before the counting, which only increments entries by table index.
    m_dependencyCounts.SetSize(m_targetTables.GetSize());
    for (int i = 0; i < m_dependencyCounts.GetSize(); ++i)
        m_dependencyCounts[i] = 0;
    if (pairs.GetSize() == 0)
        return;
    for (int i = 0; i < m_targetTables.GetSize(); ++i)
        CountDependents(m_targetTables[i], pairs);
}

// The source needs no counts: Migrate walks the target's tables and only looks names up here. Old
// definitions are cleared first, so a repeated read does not mix two sources.
void CDataMigrator::ReadSource()
{
    m_sourceTables.RemoveAll();
    m_sourceDefs.m_tables.Clear();
    m_sourceDefs.m_definitions.Clear();
    if (m_strSourcePath.IsEmpty())
        return;
    if (IsMoveProjectPath(m_strSourcePath)) {
        m_bSourceIsProject = 1;
        if (ReadProjectDefs(m_strSourcePath, m_sourceDefs, &m_strSourcePassword))
            AddTableNames(m_sourceDefs.m_tables, m_sourceTables);
    } else {
        m_bSourceIsProject = 0;
        CString error;
        ListExternalTables(m_strSourcePath, m_strSourcePassword, m_sourceTables, error);
    }
}

void CDataMigrator::CountDependents(const CString& table, const CStringArray& pairs)
{
    CStringArray path;
    CountDependentsFrom(table, pairs, path);
}

// Walks the relations depth first and adds one to each table reached, once per path leading to it.
// Run from every target table, this puts a foreign table above the table it depends on: with A to
// B and B to C, A gets 0, B 1 and C 2, so A is filled first.
void CDataMigrator::CountDependentsFrom(const CString& table, const CStringArray& pairs, CStringArray& path)
{
    path.Add(table);
    for (int i = 0; i + 1 < pairs.GetSize(); i += 2) {
        if (pairs[i] != table)
            continue;
        const CString& foreign = pairs[i + 1];
        // A table related to itself, or back into the path walked, is a cycle.
        if (MoveIndexOf(path, foreign) >= 0)
            continue;
        const int index = MoveIndexOf(m_targetTables, foreign);
        // A foreign table that is not among the target's tables has no count, yet the walk goes on
        // through it.
        if (index >= 0)
            m_dependencyCounts[index] = m_dependencyCounts[index] + 1;
        CountDependentsFrom(foreign, pairs, path);
    }
    // Only the current path is kept, so another branch may reach this table again and count it
    // again.
    path.RemoveAt(path.GetSize() - 1);
}

// Opens one side, reusing its database object if there is one. A failure to open arrives as an
// exception, not as FALSE; Migrate turns it into a report line.
BOOL CDataMigrator::OpenSide(std::unique_ptr<CProjectDatabase>& database, const CString& path,
                             const CString& password, const CProjectDefs& defs, const CStringArray& tables)
{
    if (database)
        database->Close();
    else
        database = std::make_unique<CProjectDatabase>();
    if (IsOdbcConnect(defs.m_strConnect)) {
        std::vector<CString> names;
        for (int i = 0; i < tables.GetSize(); ++i)
            names.push_back(tables[i]);
        OpenOdbcScratchDatabase(*database, defs.m_strConnect, names);
        return TRUE;
    }
    // A dot after the last slash means the name has an extension. In "/data/v1.2/stock" the dot is
    // at 8 and the slash at 10, so ".mdb" is appended.
    const CString file = path.ReverseFind('.') > path.ReverseFind('/') ? ProjectDatabasePath(path) : path + ".mdb";
    database->GetDaoDatabase().Open(file, FALSE, FALSE, ";pwd=" + password);
    return TRUE;
}

BOOL CDataMigrator::OpenDatabases()
{
    // Copying a database into itself is refused; Migrate then ends without a report line.
    if (m_strSourcePath == m_strTargetPath)
        return FALSE;
    return OpenSide(m_pSourceDatabase, m_strSourcePath, m_strSourcePassword, m_sourceDefs, m_sourceTables)
        && OpenSide(m_pTargetDatabase, m_strTargetPath, m_strTargetPassword, m_targetDefs, m_targetTables);
}

void CDataMigrator::Migrate(CStringArray& report)
{
    ReadTarget();
    ReadSource();
    if (m_targetTables.GetSize() == 0 || m_sourceTables.GetSize() == 0)
        return;
    try {
        if (!OpenDatabases())
            return;
    } catch (CException* e) {
        report.Add(MoveExceptionLine(e));
        e->Delete();
        return;
    }
    std::vector<int> order(size_t(m_targetTables.GetSize()));
    std::iota(order.begin(), order.end(), 0);
    // Stable, so tables with equal counts keep their listed order.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_dependencyCounts[a] < m_dependencyCounts[b]; });
    // The range is passed as a short, so the upper end is capped at SHRT_MAX.
    if (m_pOverallProgress)
        m_pOverallProgress->SetRange(0, short(std::min<int>(int(order.size()), SHRT_MAX)));
    int k = 0;
    try {
        for (int index : order) {
            if (m_pOverallProgress)
                m_pOverallProgress->SetPos(++k);
            CString line;
            MigrateTable(m_targetTables[index], line);
            report.Add(line);
        }
    } catch (CMemoryException* e) {
        e->Delete(); // the lines made so far stay
    }
}

// Appends the table's field names, from the stored design for a project, otherwise from the open
// database. A FALSE adds no names, so MigrateTable then finds no common field.
BOOL CDataMigrator::ReadFieldNames(BOOL isProject, const CProjectDefs& defs, CProjectDatabase& database,
                                   const CString& table, CStringArray& names)
{
    if (isProject) {
        std::vector<CDaoFieldInfo> infos;
        if (!ReadDesignTableFields(defs.m_tables, table, infos))
            return FALSE;
        for (const CDaoFieldInfo& info : infos)
            names.Add(info.m_strName);
        return TRUE;
    }
    CDaoTableDef definition(&database.GetDaoDatabase());
    definition.Open(table);
    for (int i = 0; i < definition.GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        definition.GetFieldInfo(i, info);
        names.Add(info.m_strName);
    }
    definition.Close();
    return TRUE;
}

void CDataMigrator::MigrateTable(const CString& table, CString& line)
{
    // The line stays empty for a table the source lacks, and likewise when no field is shared.
    if (MoveIndexOf(m_sourceTables, table) < 0)
        return;
    std::unique_ptr<CZarnRecordset> target, source;
    try {
        CStringArray targetFields, sourceFields, common;
        ReadFieldNames(m_bTargetIsProject, m_targetDefs, *m_pTargetDatabase, table, targetFields);
        ReadFieldNames(m_bSourceIsProject, m_sourceDefs, *m_pSourceDatabase, table, sourceFields);
        // Follows the target's field order: target A, B, C and source C, A give A, C.
        for (int i = 0; i < targetFields.GetSize(); ++i)
            if (MoveIndexOf(sourceFields, targetFields[i]) >= 0)
                common.Add(targetFields[i]);
        if (common.GetSize() == 0)
            return;
        // Both recordsets use this one statement, so a field has the same position in each.
        // Brackets let names contain spaces or reserved words.
        CString sql = "SELECT ";
        for (int i = 0; i < common.GetSize(); ++i)
            sql += (i ? ",[" : "[") + common[i] + "]";
        sql += " FROM [" + table + "]";
        target = std::make_unique<CZarnRecordset>(&m_pTargetDatabase->GetDaoDatabase());
        target->Open(dbOpenDynaset, sql, kMoveTargetOptions);
        source = std::make_unique<CZarnRecordset>(&m_pSourceDatabase->GetDaoDatabase());
        source->Open(dbOpenDynaset, sql, kMoveSourceOptions);
        CStringArray rules;
        // One empty entry per common field, keeping the list parallel to the selected columns.
        rules.SetSize(common.GetSize());
        int added = 0, matched = 0;
        CString message;
        CDataXch::CopyRecords(source.get(), target.get(), &rules, &added, &message, &matched, m_pTableProgress,
                              nullptr);
        line = CString::FromUtf8(kLineStart) + table + CString::FromUtf8(kLineMatched) + FormatString("%d", matched)
            + CString::FromUtf8(kLineAdded) + FormatString("%d", added) + CString::FromUtf8(kLineEnd) + message;
    } catch (CDaoException* e) {
        // A table whose records cannot be read or written says why.
        line = CString::FromUtf8(kLineStart) + table + "”: " + MoveExceptionLine(e);
        e->Delete();
    }
    // The message from the copy may end in line breaks; those inside the text are kept.
    TrimLineEnds(line);
}
