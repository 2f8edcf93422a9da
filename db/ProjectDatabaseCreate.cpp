// Creating a project's database: one table per project table with its
// fields, rules, defaults and primary index, then the relations, the
// internal queries and the input-abbreviation indexes.
#include "db/ProjectDatabase.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "db/DesignListBlob.h"
#include "db/InternalQueries.h"
#include "db/ProjectDesignSource.h"
#include "db/ProjectEnvFile.h"
#include "db/ProjectFieldDefs.h"
#include "db/ProjectSidePath.h"
#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "db/SystemUsers.h"
#include "db/TriggerDefChecks.h"
#include "grid/TableFieldDefs.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/UnfinishedFile.h"
#include "platform/core/WordArray.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/DaoWorkspace.h"
#include "units/FieldType.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// These ids and those below are string table numbers, looked up when a message or name is needed;
// only the ids stand in the code.
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_UNKNOWN_EXCEPTION = 154;
constexpr UINT IDS_DATABASE_EXISTS = 417;
constexpr UINT IDS_NOT_CREATED = 423;
constexpr UINT IDS_PRIMARY_INDEX = 654; // "OrvaneDB主索引"
// String ids too: PutInPlace loads each text and lets ProjectSidePath form the file's name from it
// and the project path.
constexpr UINT kSideFiles[] = {525, 513, 694, 526}; // .tnd .rcl .qry .env
// A table with 255 fields still passes CheckFieldHeader; 256 stops creation.
constexpr int kMaxFields = 255;

CString U8(const char* utf8) { return CString::FromUtf8(utf8); }

// Any entry stat can reach counts as existing, a directory too; every failure of stat counts as
// absent.
BOOL FileExists(const CString& path)
{
    struct stat st;
    return ::stat(CFile::ToSystemPath(path).c_str(), &st) == 0;
}

// For cleanup only: a file that is missing or cannot be removed raises a CFileException, which is
// dropped here so that the caller's own result stands.
void RemoveQuietly(const CString& path)
{
    try {
        CFile::Remove(path);
    } catch (CFileException* e) {
        e->Delete();
    }
}

// Asks before an existing database is replaced; FALSE when the user
// declines. Nothing goes yet: the new database is built beside the old one.
BOOL MayReplaceExistingDatabase(const CString& databasePath)
{
    if (!FileExists(databasePath))
        return TRUE;
    CString question = LoadStringById(IDS_DATABASE_EXISTS);
    // The stored question carries "%" where the database's path belongs.
    question.Replace("%", databasePath);
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A free name beside the database for the one being built.
CString BuildingPath(const CString& databasePath)
{
    CString path;
    // Starting at the process id gives two processes building beside the same database different
    // first names. Process 4321 tries "a.mdb.4321.new" first and, if that is taken,
    // "a.mdb.4322.new".
    for (unsigned n = unsigned(::getpid());; ++n) {
        path.Format("%s.%u.new", databasePath.GetString(), n);
        if (!FileExists(path))
            return path;
    }
}

// The complete new database takes the old one's place in one step, and an
// old one's side files of the project go with it; FALSE (and a message) when
// somebody has the old one open, which then stays as it was.
BOOL PutInPlace(const CString& projectPath, const CString& builtPath, const CString& databasePath)
{
    // Asked before the swap, because afterwards a database stands there in either case and nothing
    // tells whether an old one was replaced.
    const BOOL replacing = FileExists(databasePath);
    try {
        CDaoWorkspace::ReplaceDatabase(builtPath, databasePath);
    } catch (CFileException* e) {
        CString text = GetFileExceptionText(e);
        // Only a sharing violation gets the added hint that another user or program may be using
        // the file; other causes show the plain exception text.
        if (e->m_cause == CFileException::sharingViolation)
            text += U8("\r\n可能的原因是：其他用户(或程序)正在使用数据库文件“") + databasePath + U8("”。");
        e->Delete();
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    // Reached only after the swap succeeded, so a refused replacement keeps the old side files
    // along with the old database.
    if (replacing) {
        for (UINT id : kSideFiles)
            RemoveQuietly(ProjectSidePath(projectPath, LoadStringById(id)));
    }
    return TRUE;
}

// Problems of the project that stop creation before the file exists.
BOOL CheckTables(const ProjectDesign& design, CStringArray& messages)
{
    if (design.tables.empty()) {
        messages.Add(U8("本数据库项目无数据表；"));
        return FALSE;
    }
    // The loop does not stop at the first empty table, so one run names them all.
    BOOL ok = TRUE;
    for (const ProjectTableDesign& table : design.tables) {
        if (table.blob.empty()) {
            messages.Add(U8("数据表\"") + table.name + U8("\"中无内容；"));
            ok = FALSE;
        }
    }
    return ok;
}

// The findings of a table's header; stops creation (a user exception) for
// everything but repeated unit numbers.
void CheckFieldHeader(const CString& table, const FieldDefHeader& header, CStringArray& messages)
{
    // All findings of a table are gathered into one message line before anything is thrown: a
    // table with repeated names and 300 fields gets one line naming both.
    CString findings;
    BOOL stop = FALSE;
    if (header.FieldCount() == 0) {
        findings += U8("字段个数为零；");
        stop = TRUE;
    }
    if (!header.NumbersUnique())
        findings += U8("含有重复的字段单元序号；");
    if (!header.NamesUnique()) {
        findings += U8("含有重复的字段名称:“") + header.DuplicateName() + U8("”；");
        stop = TRUE;
    }
    if (header.Overflowed() || header.FieldCount() > kMaxFields) {
        findings += U8("字段个数超过255个；");
        stop = TRUE;
    }
    if (!findings.IsEmpty())
        messages.Add(U8("数据表[") + table + U8("]中") + findings);
    // CreateFromProject catches this CUserException without adding a text, since the reason is
    // already in `messages`. The line must therefore be added before the throw.
    if (stop)
        AfxThrowUserException();
}

// Field rules the database cannot take stop creation before its file is made,
// each named with its table and field.
BOOL CheckFieldRules(const ProjectDesign& design, CStringArray& messages)
{
    BOOL ok = TRUE;
    for (const ProjectTableDesign& table : design.tables) {
        FieldDefHeader header;
        // Decodes the table the same way CreateTables does later, but only to test the rules; the
        // key names and triples that come with it are dropped.
        const BYTE* archive = LocateFieldDefs(table.blob.data(), table.blob.size(), &header);
        std::vector<CDaoFieldInfo> fields;
        CStringArray keyNames, triples;
        if (!archive || header.ArchiveLength() <= 0 || !DecodeProjectFields(header, archive, fields, keyNames, triples))
            continue; // creation itself reports these
        for (const CDaoFieldInfo& field : fields) {
            // The try block sits inside the loop, so one bad rule does not hide the next; `ok`
            // stays FALSE once it is set.
            try {
                CDaoTableDef::CheckFieldRule(table.name, field);
            } catch (CDaoException* e) {
                // The exception may carry no error info; then an empty line is added instead of
                // following a null pointer.
                messages.Add(e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription : CString());
                e->Delete();
                ok = FALSE;
            }
        }
    }
    return ok;
}

} // namespace

// Makes the tables in the design's order, each through header check, decoding, trigger defaults,
// definition, append and primary index. Failure leaves by exception and never by the return value,
// which is why CreateFromProject does not test it.
BOOL CProjectDatabase::CreateTables(CDaoDatabase& database, const ProjectDesign& design, const CStringArray& firstKind,
                                    const CStringArray& fieldGroups, const CUIntArray& groupCounts,
                                    CStringArray& triples, CStringArray& messages)
{
    for (const ProjectTableDesign& table : design.tables) {
        FieldDefHeader header;
        const BYTE* archive = LocateFieldDefs(table.blob.data(), table.blob.size(), &header);
        // Throws for no fields, repeated names or more than 255 fields, so the steps below see
        // only tables whose header passed.
        CheckFieldHeader(table.name, header, messages);
        if (!archive || header.ArchiveLength() <= 0)
            continue;
        std::vector<CDaoFieldInfo> fields;
        CStringArray keyNames;
        triples.RemoveAll();
        // This ends in CreateFromProject's general CException handler, which reports an unknown
        // exception and that the database was not created.
        if (!DecodeProjectFields(header, archive, fields, keyNames, triples))
            AfxThrowArchiveException(CArchiveException::badIndex);
        // A missing primary key is only reported; the table is still made, without a primary
        // index.
        if (keyNames.GetSize() == 0)
            messages.Add(U8("数据表[") + table.name + U8("]中没有主键标；"));
        // Must come before the fields are handed to CreateField, or the defaults it gives would
        // not reach the table. TableDiffers makes the same call, so that the check expects the
        // defaults creation gave.
        GiveTriggerTargetsDefaults(table.name, fields, firstKind, fieldGroups, groupCounts);

        CDaoTableDef definition(&database);
        definition.Create(table.name);
        definition.SetValidationRule(header.ValidationRule());
        definition.SetValidationText(header.ValidationText());
        for (CDaoFieldInfo& field : fields)
            definition.CreateField(field);
        try {
            // Append is what puts the table into the database. On a type mismatch a hint naming
            // the table goes to the batch first, then the exception travels on to
            // CreateFromProject, which adds the database's own text.
            definition.Append();
        } catch (CDaoException* e) {
            if (e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == daoerr::TypeMismatch)
                CMsgBatch::AddText(U8("类型不匹配。可能原因是：在数据表\"") + table.name
                                   + U8("\"中，给定的字段缺省值与字段数据类型不匹配。"));
            throw;
        }
        if (keyNames.GetSize() > 0) {
            // The index is made on the table already appended, with its fields in the order of
            // `keyNames`; FALSE means not descending.
            CDaoIndexInfo primary;
            primary.m_strName = LoadStringById(IDS_PRIMARY_INDEX);
            std::vector<CDaoIndexFieldInfo> keys;
            for (int i = 0; i < keyNames.GetSize(); ++i)
                keys.push_back({keyNames[i], FALSE});
            primary.SetFields(keys);
            primary.m_bPrimary = TRUE;
            definition.CreateIndex(primary);
        }
        definition.Close();
    }
    return TRUE;
}

// Runs in three stages: checks that create no file, the build under a temporary name, then the
// swap and the update of the project's tail. Whenever it returns FALSE, `projectPath` and the tail
// are as they were.
BOOL CProjectDatabase::CreateFromProject(CString& projectPath, const CString& password, const CString& userName,
                                         CStringArray& messages)
{
    IProjectDesignSource* source = GetProjectDesignSource();
    const CString databasePath = ProjectDatabasePath(projectPath);
    if (!source || !MayReplaceExistingDatabase(databasePath))
        return FALSE;
    ProjectDesign design;
    if (!source->ReadDesign(projectPath, design) || !CheckTables(design, messages) || !CheckFieldRules(design, messages))
        return FALSE;

    CStringArray relationPairs, firstKind, secondKind, fieldGroups, triples;
    CUIntArray groupCounts;
    // The relation pairs are read first because both trigger checks below take them. Those checks
    // get `messages` for their findings, and no result of theirs is tested here.
    ReadRelationLinks(BlobData(design.relations), BlobSize(design.relations), relationPairs, nullptr, nullptr,
                      nullptr);
    ReadDesignRows(BlobData(design.firstTriggers), BlobSize(design.firstTriggers), FirstTriggerRow::Width, firstKind);
    CheckFirstKindTriggerDefs(relationPairs, firstKind, messages);
    ReadDesignRows(BlobData(design.secondTriggers), BlobSize(design.secondTriggers), SecondTriggerRow::Width,
                   secondKind);
    CheckSecondKindTriggerDefs(relationPairs, secondKind, messages);
    // Needs `secondKind` already read; the groups and their counts go on to
    // GiveTriggerTargetsDefaults for each table.
    source->CollectTriggerExprFields(secondKind, fieldGroups, groupCounts);

    // Built under another name, so that a failure leaves an old database as it was.
    const CString builtPath = BuildingPath(databasePath);
    CDaoDatabase database;
    CUnfinishedFile building; // for the start after a kill midway
    // Noted before Create, so that there is no moment when the file exists but is not noted.
    building.Note(CFile::ToSystemPath(builtPath), true);
    BOOL created = FALSE;
    try {
        // A password only makes the new file encrypted here; the password itself is set after
        // Close, by ChangeDatabasePassword.
        database.Create(builtPath, dbLangGeneral, password.IsEmpty() ? 0 : dbEncrypt);
        CreateTables(database, design, firstKind, fieldGroups, groupCounts, triples, messages);
        // Relations need the tables made above. The first step that fails skips those after it and
        // leaves `created` FALSE.
        created = CreateRelations(database, BlobData(design.relations), BlobSize(design.relations))
                  && RebuildInternalQueries(database, BlobData(design.queries), BlobSize(design.queries))
                  && CreateDictionaryIndexes(database, triples);
        // Closed before the password change and the swap, which both work on the file by its path.
        database.Close();
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        CMsgBatch::AddStringId(IDS_NOT_CREATED);
        e->Delete();
    } catch (CUserException* e) {
        // The reasons are in the messages.
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        CMsgBatch::AddStringId(IDS_NOT_CREATED);
    } catch (CException* e) {
        // CException is the base of the types caught above, so this handler has to stay last or it
        // would take their exceptions too.
        e->Delete();
        CMsgBatch::AddStringId(IDS_UNKNOWN_EXCEPTION);
        CMsgBatch::AddStringId(IDS_NOT_CREATED);
    }
    // Encrypted before it takes the old database's place, which a failure keeps.
    if (created && !password.IsEmpty() && !ChangeDatabasePassword(builtPath, CString(), password)) {
        CMsgBatch::AddStringId(IDS_NOT_CREATED);
        created = FALSE;
    }
    if (created)
        created = PutInPlace(projectPath, builtPath, databasePath);
    // The common exit for every failure. An exception can leave the database open, so it is closed
    // before its file is removed.
    if (!created) {
        if (database.IsOpen())
            database.Close();
        if (FileExists(builtPath))
            RemoveQuietly(builtPath);
        return FALSE;
    }

    // Touched only once the new database is in place. The tail is read, changed and written back,
    // so that what is not set here stays as read; the user count becomes 1 with a password and 0
    // without.
    CProjectTailRecord tail;
    ReadProjectTail(projectPath, tail);
    tail.SetQueriesCurrent(1);
    tail.SetUserCount(password.IsEmpty() ? 0 : 1);
    tail.SetSystemPassword(password);
    tail.SetSystemName(userName);
    WriteProjectTail(projectPath, tail);
    RemoveProjectEnvFiles(projectPath);
    // Set last, because the calls above still need the project's own path.
    projectPath = databasePath;
    return TRUE;
}
