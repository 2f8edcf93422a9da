// Checking a project's database against the project: tables, fields, rules,
// defaults, primary keys, relations and input-abbreviation indexes, in the
// terms creation used. Differences are detail lines of the message batch.
#include "db/ProjectDatabase.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "db/DesignListBlob.h"
#include "db/InternalQueries.h"
#include "db/OdbcScratchDatabase.h"
#include "db/ProjectDesignSource.h"
#include "db/ProjectFieldDefs.h"
#include "db/ProjectSidePath.h"
#include "db/ProjectTailFile.h"
#include "grid/TableFieldDefs.h"
#include "units/FieldType.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"

#include <sys/stat.h>

#include <vector>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_UNKNOWN_EXCEPTION = 154;
constexpr UINT IDS_NO_DATABASE = 447;
constexpr UINT IDS_NO_TABLES = 449;
constexpr UINT IDS_TABLE_COUNT = 572;
constexpr UINT IDS_NO_FIELDS = 573;
constexpr UINT IDS_PROJECT_UNREADABLE = 604;
constexpr UINT IDS_CONNECT_FAILED = 628;
constexpr UINT IDS_DATABASE_MISSING_DETAIL = 689;
// The same limit creation uses: 255 fields pass, 256 count as a difference.
constexpr int kMaxFields = 255;
// Triples lie flat in one string array as table, field and text, so the second triple starts at
// index 3.
constexpr int kTripleWidth = 3;

CString U8(const char* utf8) { return CString::FromUtf8(utf8); }

// The text with "%" (and "@") replaced.
CString Fill(const CString& pattern, const CString& percent, const CString& at = CString())
{
    // A pattern with both marks, such as the table count text, gets the first value at "%" and the
    // second at "@": with 5 project tables and 4 in the database these are "5" and "4".
    CString text = pattern;
    text.Replace("%", percent);
    text.Replace("@", at);
    return text;
}
CString Fill(const char* utf8, const CString& percent, const CString& at = CString())
{
    return Fill(U8(utf8), percent, at);
}

// Adds the line and returns TRUE, so that a check can report a difference and end in one return
// statement.
BOOL Differs(const CString& detail)
{
    CMsgBatch::AddDetail(detail);
    return TRUE;
}

// A database path that begins with these four capitals is the connect string of a source, not the
// path of a file, so file checks must not be run on it.
BOOL IsOdbc(const CString& databasePath) { return databasePath.Left(4) == "ODBC"; }

BOOL FileExists(const CString& path)
{
    struct stat st;
    return ::stat(CFile::ToSystemPath(path).c_str(), &st) == 0;
}

// The header's own problems; all four are looked for.
BOOL HeaderDiffers(const CString& table, const FieldDefHeader& header)
{
    BOOL differs = FALSE;
    if (header.FieldCount() == 0)
        differs = Differs(Fill(LoadStringById(IDS_NO_FIELDS), table));
    if (!header.NumbersUnique())
        differs = Differs(Fill("数据库项目中，名为“%”的数据表含有重复的字段单元序号。", table));
    if (!header.NamesUnique())
        differs = Differs(Fill("数据库项目中，名为“%”的数据表含有重复的字段名称。", table));
    if (header.Overflowed() || header.FieldCount() > kMaxFields)
        differs = Differs(Fill("数据库项目中，名为“%”的数据表字段个数超过255个。", table));
    return differs;
}

// FieldDiffers uses this to leave primary key fields out of the comparison of the required
// property.
BOOL IsKeyField(const CStringArray& keyNames, const CString& name)
{
    for (int i = 0; i < keyNames.GetSize(); ++i) {
        if (keyNames[i] == name)
            return TRUE;
    }
    return FALSE;
}

// The first difference of one field; TRUE when there is one.
BOOL FieldDiffers(const CString& table, const CDaoFieldInfo& project, const CDaoFieldInfo& database,
                  const CStringArray& keyNames, BOOL full)
{
    // Once the name check below has passed, both sides have the same name, so this one serves for
    // either in the messages.
    const CString& name = database.m_strName;
    if (project.m_strName != database.m_strName)
        return Differs(U8("数据库项目与数据库在数据表“") + table + U8("”中存在不一致的对应字段名: “") + project.m_strName
                       + U8("”和“") + database.m_strName + U8("”。"));
    // A number's form takes a source's decimal field too: the one rule the
    // forms apply to the units over such a field.
    const BOOL sameKind = project.m_nType == database.m_nType
                          || (database.m_nType == dbDecimal && IsNumericDaoType(project.m_nType));
    if (!sameKind)
        return Differs(Fill("数据表“%”中,字段“@”的数据类型与其在数据库项目中相应的定义不匹配。", table, name));
    // Size, automatic numbering, required, zero length and default are compared only in a full
    // check; a partial one asks for name, kind and validation.
    if (full && project.m_lSize != database.m_lSize)
        return Differs(Fill("数据表“%”中,字段“@”的数据长度与其在数据库项目中相应的定义不一致。", table, name));
    // The mask leaves just the automatic numbering bit, so other attributes the database sets on
    // the field do not count as a difference.
    if (full && (project.m_lAttributes & dbAutoIncrField) != (database.m_lAttributes & dbAutoIncrField))
        return Differs(Fill("数据表“%”中,字段“@”的自动编号属性与其在数据库项目中相应的定义不一致。", table, name));
    // The "!" on each side reduces the BOOLs to 0 or 1 before they are compared: 1 and -1 are both
    // true but unequal as numbers, while !1 and !-1 are equal.
    if (full && !project.m_bRequired != !database.m_bRequired && !IsKeyField(keyNames, project.m_strName))
        return Differs(
            Fill("数据表“%”中，字段“@”的属性(必填字段属性)与其在数据库项目中相应的定义不一致。", table, name));
    if (full && !project.m_bAllowZeroLength != !database.m_bAllowZeroLength)
        return Differs(
            Fill("数据表“%”中,字段“@”的属性(字段可空属性)与其在数据库项目中相应的定义不一致。", table, name));
    if (project.m_strForeignName != database.m_strForeignName)
        return TRUE;
    // Rule and text are compared in both kinds of check, as exact strings.
    if (project.m_strValidationRule != database.m_strValidationRule)
        return Differs(Fill("数据表“%”中,字段“@”的验证规则与其在数据库项目中相应的定义不一致。", table, name));
    if (project.m_strValidationText != database.m_strValidationText)
        return Differs(Fill("数据表“%”中,字段“@”的验证文本与其在数据库项目中相应的定义不一致。", table, name));
    if (full && project.m_strDefaultValue != database.m_strDefaultValue)
        return Differs(Fill("数据表“%”中,字段“@”的缺省值与其在数据库项目中相应的定义不一致。", table, name));
    return FALSE;
}

// The database field that answers project field `i`: the one at the same
// position (full check) or the first of the same name; FALSE when none.
BOOL MatchingField(CDaoTableDef& definition, const CDaoFieldInfo& project, int i, BOOL full, CDaoFieldInfo& found)
{
    // In a full check the order of fields counts: project field 2 is answered by database field 2
    // even under another name, and FieldDiffers then reports the two names. A partial check
    // accepts any order and extra fields.
    if (full) {
        if (i >= definition.GetFieldCount())
            return FALSE;
        definition.GetFieldInfo(i, found, AFX_DAO_ALL_INFO);
        return TRUE;
    }
    for (int f = 0; f < definition.GetFieldCount(); ++f) {
        definition.GetFieldInfo(f, found, AFX_DAO_ALL_INFO);
        if (found.m_strName == project.m_strName)
            return TRUE;
    }
    // `found` now holds the last field looked at, if any, so it may be used only when the result
    // is TRUE.
    return FALSE;
}

// `relationCount` is the database's, asked once: each asking reads every relation.
BOOL RelationMatches(CDaoDatabase& database, int relationCount, const CStringArray& rows, int at,
                     CString& databaseName, CString& message)
{
    // One relation takes RelationRow::Width strings in a row; `cell` reads a column of the one
    // that starts at `at`.
    auto cell = [&](int column) -> const CString& { return rows[at + column]; };
    const CString& name = cell(RelationRow::Name);
    // A row with one of these cells empty cannot match. No message is set, so CheckRelations adds
    // only its general line for it.
    for (int column : {RelationRow::Name, RelationRow::MainTable, RelationRow::ForeignTable, RelationRow::MainKeys,
                       RelationRow::ForeignKeys}) {
        if (cell(column).IsEmpty())
            return FALSE;
    }
    CStringArray mainKeys, foreignKeys;
    const CString separator = LoadStringById(421);
    auto split = [&](const CString& keys, CStringArray& out) {
        int start = 0;
        // Cuts at each separator and then adds what follows the last one. Were the separator ";",
        // "A;B" would give "A" and "B", and "A" alone would give one part.
        for (int p = keys.Find(separator); p >= 0; p = keys.Find(separator, start)) {
            out.Add(keys.Mid(start, p - start));
            start = p + separator.GetLength();
        }
        out.Add(keys.Mid(start));
    };
    split(cell(RelationRow::MainKeys), mainKeys);
    split(cell(RelationRow::ForeignKeys), foreignKeys);
    // Main and foreign keys belong together by position, so lists of unequal length cannot
    // describe a relation.
    if (mainKeys.GetSize() != foreignKeys.GetSize())
        return FALSE;
    // Only the two cascade bits and the unique bit of this value are compared below; other
    // attributes of the database's relation are ignored.
    const LONG expected = RelationAttributes(rows, at);
    try {
        for (int r = 0; r < relationCount; ++r) {
            CDaoRelationInfo relation;
            database.GetRelationInfo(r, relation, AFX_DAO_ALL_INFO);
            // The relation is found by its two tables and not by its name, so the names may differ
            // between project and database.
            if (relation.m_strTable != cell(RelationRow::MainTable)
                || relation.m_strForeignTable != cell(RelationRow::ForeignTable))
                continue;
            // Handed back even when a mismatch follows; the caller uses it only after a match.
            databaseName = relation.m_strName;
            // The tests form one chain, so the message names the first property that differs.
            const char* mismatch = nullptr;
            if ((relation.m_lAttributes & dbRelationUpdateCascade) != (expected & dbRelationUpdateCascade))
                mismatch = "数据库项目定义的关系“%”，其“级联更新”属性与数据库中的不一致。";
            else if ((relation.m_lAttributes & dbRelationDeleteCascade) != (expected & dbRelationDeleteCascade))
                mismatch = "数据库项目定义的关系“%”，其“级联删除”属性与数据库中的不一致。";
            else if ((relation.m_lAttributes & dbRelationUnique) != (expected & dbRelationUnique))
                mismatch = "数据库项目定义的关系“%”，其主表与外表的“对应关系”属性与数据库中的不一致。";
            else if (relation.m_nFields != mainKeys.GetSize())
                mismatch = "数据库项目定义的关系“%”，其关系字段的个数与数据库中的不一致。";
            // Entered only when no mismatch was found so far, which includes the number of fields,
            // so `f` stays within both key lists. Keys are compared pair by pair in their order.
            for (int f = 0; !mismatch && f < relation.m_nFields; ++f) {
                if (relation.m_pFieldInfos[f].m_strName != mainKeys[f])
                    mismatch = "数据库项目定义的关系“%”，其“主键标”属性与数据库中的不一致。";
                else if (relation.m_pFieldInfos[f].m_strForeignName != foreignKeys[f])
                    mismatch = "数据库项目定义的关系“%”，其“外部键标”属性与数据库中的不一致。";
            }
            if (mismatch)
                message = Fill(mismatch, name);
            return mismatch == nullptr;
        }
        // The loop ended without a relation between these two tables.
        message = Fill("数据库项目定义了关系“%”，而数据库中没有与其对应的关系。", name);
    } catch (CDaoException* e) {
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
    }
    // Also reached after a caught exception: a relation that could not be read counts as not
    // matching.
    return FALSE;
}

int CheckRelations(CDaoDatabase& database, const ProjectDesign& design, CStringArray& relationNames)
{
    CStringArray rows;
    // Without readable relation rows the project has no relations, which matches only a database
    // that has none either.
    if (design.relations.empty()
        || !ReadDesignRows(BlobData(design.relations), BlobSize(design.relations), RelationRow::Width, rows))
        return database.GetRelationCount() > 0 ? 1 : 0;
    const int relationCount = database.GetRelationCount();
    // The loop below walks only the project's rows, so a relation that exists just in the database
    // has to show up here, through the count.
    if (relationCount != rows.GetSize() / RelationRow::Width) {
        CMsgBatch::AddDetail(U8("数据库中的关系数目与数据库项目中定义的关系数目不一致。"));
        return 1;
    }
    for (int at = 0; at + RelationRow::Width <= rows.GetSize(); at += RelationRow::Width) {
        CString databaseName, message;
        if (!RelationMatches(database, relationCount, rows, at, databaseName, message)) {
            if (!message.IsEmpty())
                CMsgBatch::AddDetail(message);
            // This general line follows the particular one, if there is one, so that the
            // relation's project name is given in every case.
            CMsgBatch::AddDetail(Fill("数据库与数据库项目中，关系“%”的定义不一致。", rows[at + RelationRow::Name]));
            return 1;
        }
        // Names go out in pairs, the database's first and the project's second. After a later
        // mismatch the pairs added so far stay in the list.
        relationNames.Add(databaseName);
        relationNames.Add(rows[at + RelationRow::Name]);
    }
    return 0;
}

// For an ODBC source, whose relations are not compared. The list keeps the pair layout of
// CheckRelations, with an empty database name in front of each project name.
void ListProjectRelations(const ProjectDesign& design, CStringArray& relationNames)
{
    CStringArray rows;
    ReadDesignRows(BlobData(design.relations), BlobSize(design.relations), RelationRow::Width, rows);
    for (int at = 0; at + RelationRow::Width <= rows.GetSize(); at += RelationRow::Width) {
        relationNames.Add(CString());
        relationNames.Add(rows[at + RelationRow::Name]);
    }
}

int CheckDictionaryIndexes(CDaoDatabase& database, CStringArray& triples)
{
    CStringArray kept;
    // A triple with any empty part asks for no index and is dropped; the caller's array is
    // replaced by the ones kept.
    for (int at = 0; at + kTripleWidth <= triples.GetSize(); at += kTripleWidth) {
        if (!triples[at].IsEmpty() && !triples[at + 1].IsEmpty() && !triples[at + 2].IsEmpty())
            for (int i = 0; i < kTripleWidth; ++i)
                kept.Add(triples[at + i]);
    }
    triples.RemoveAll();
    triples.Append(kept);
    try {
        for (int at = 0; at + kTripleWidth <= triples.GetSize(); at += kTripleWidth) {
            CDaoTableDef definition(&database);
            definition.Open(triples[at]);
            BOOL indexed = FALSE;
            for (int i = 0; i < definition.GetIndexCount() && !indexed; ++i) {
                CDaoIndexInfo index;
                definition.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
                // Only the leading field of an index counts: an index on (Name, City) serves Name
                // but not City. The field count is tested first so that element 0 exists.
                indexed = index.m_nFields > 0 && index.m_pFieldInfos[0].m_strName == triples[at + 1];
            }
            if (!indexed) {
                CMsgBatch::AddDetail(U8("数据库项目中，与字典提示相关的索引未被完全创建。"));
                return 1;
            }
        }
        return 0;
    } catch (CDaoException* e) {
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
    } catch (CException* e) {
        e->Delete();
    }
    // All three handlers lead here, so a table that cannot be opened or read counts as a
    // difference.
    return 1;
}

// Compares the key as a set: the same number of fields, and each project key somewhere in the
// primary index. The order of the fields is not compared.
BOOL PrimaryIndexDiffers(CDaoTableDef& definition, const CStringArray& keyNames)
{
    for (int i = 0; i < definition.GetIndexCount(); ++i) {
        CDaoIndexInfo index;
        definition.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
        if (!index.m_bPrimary)
            continue;
        if (index.m_nFields != keyNames.GetSize())
            return TRUE;
        for (int k = 0; k < keyNames.GetSize(); ++k) {
            BOOL found = FALSE;
            for (int f = 0; f < index.m_nFields && !found; ++f)
                found = index.m_pFieldInfos[f].m_strName == keyNames[k];
            if (!found)
                return TRUE;
        }
        return FALSE;
    }
    // No primary index was found, which matches only a project table without key names;
    // CreateTables makes such a table without one.
    return keyNames.GetSize() > 0;
}

// What GiveTriggerTargetsDefaults needs, collected once in VerifyDesign from the trigger rows and
// then shared by the checks of all tables.
struct TriggerTargets {
    CStringArray firstKind;
    CStringArray fieldGroups;
    CUIntArray groupCounts;
};

// TRUE when the table differs; its triples are left in `triples`.
BOOL TableDiffers(CDaoDatabase& database, const ProjectTableDesign& table, const TriggerTargets& targets, BOOL full,
                  CStringArray& triples)
{
    FieldDefHeader header;
    const BYTE* archive = LocateFieldDefs(table.blob.data(), table.blob.size(), &header);
    if (HeaderDiffers(table.name, header))
        return TRUE;
    if (!archive || header.ArchiveLength() <= 0)
        return FALSE;
    std::vector<CDaoFieldInfo> fields;
    CStringArray keyNames;
    triples.RemoveAll();
    if (!DecodeProjectFields(header, archive, fields, keyNames, triples))
        return Differs(Fill(LoadStringById(IDS_NO_FIELDS), table.name));
    // Without this step each default that creation gave to a trigger's target would show up as a
    // difference in a full check.
    GiveTriggerTargetsDefaults(table.name, fields, targets.firstKind, targets.fieldGroups, targets.groupCounts);

    CDaoTableDef definition(&database);
    try {
        // Opening has its own handler so that a table missing from the database gets a line with
        // its name; other database errors give their own text. Either way the table differs.
        definition.Open(table.name);
    } catch (CDaoException* e) {
        if (e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == daoerr::ItemNotFound)
            CMsgBatch::AddDetail(Fill("数据库中没有数据表“%”，而对应的数据库项目中有此数据表。", table.name));
        else
            CMsgBatch::AddDetail(GetDaoExceptionText(e, FALSE, TRUE));
        e->Delete();
        return TRUE;
    }
    // The rule and text of the whole record, which creation set on the table definition; those of
    // single fields follow in FieldDiffers.
    if (definition.GetValidationRule() != header.ValidationRule())
        return Differs(Fill("据库项目与数据库在数据表“%”中的“记录验证”不一致。", table.name));
    if (definition.GetValidationText() != header.ValidationText())
        return Differs(Fill("据库项目与数据库在数据表“%”中的“记录验证文本”不一致。", table.name));
    const int count = int(fields.size());
    // With 8 fields in the project and 10 in the database, a full check fails here while a partial
    // one goes on; 10 in the project and 8 in the database fails both.
    if (full && count != definition.GetFieldCount())
        return Differs(Fill("数据库项目与数据库在数据表“%”中的字段数目不一致。", table.name));
    if (!full && count > definition.GetFieldCount())
        return Differs(Fill("数据库项目中数据表“%”的字段数目多于外部数据库中对应数据表的字段数目。", table.name));
    for (int i = 0; i < count; ++i) {
        CDaoFieldInfo found;
        // In a full check the counts are already equal, so each position exists and only a partial
        // check can end here, on a name the database lacks.
        if (!MatchingField(definition, fields[size_t(i)], i, full, found))
            return Differs(U8("外部数据库中不存在数据库项目在数据表“") + table.name + U8("”中定义的字段: “")
                           + fields[size_t(i)].m_strName + U8("”"));
        if (FieldDiffers(table.name, fields[size_t(i)], found, keyNames, full))
            return TRUE;
    }
    // Comes after the fields, so a field that differs is reported before the key built on it.
    if (full && PrimaryIndexDiffers(definition, keyNames))
        return Differs(Fill("数据库项目中，名为“%”的数据表定义的主键标与数据库文件中的不一致。", table.name));
    definition.Close();
    return FALSE;
}

// System and hidden tables are left out, since the count is compared with the number of tables in
// the project's design.
int UserTableCount(CDaoDatabase& database)
{
    int count = 0;
    const int tables = database.GetTableDefCount();
    for (int i = 0; i < tables; ++i) {
        CDaoTableDefInfo info;
        // The attributes are primary information; the secondary counts every table's records.
        database.GetTableDefInfo(i, info, AFX_DAO_PRIMARY_INFO);
        if ((info.m_lAttributes & dbSystemObject) == 0 && (info.m_lAttributes & dbHiddenObject) == 0)
            ++count;
    }
    return count;
}

} // namespace

// Reads the design, settles which password opens the file and leaves the comparison to
// VerifyDesign. It passes FALSE for `keepOpen`, so a matching database is not left open for the
// caller.
int CProjectDatabase::VerifyAgainstProject(const CString& projectPath, CStringArray& relationNames, int& mayGoOn,
                                           int& databasePresent, BOOL fullCheck, const CString& password,
                                           BOOL rebuildQueries)
{
    mayGoOn = 1;
    databasePresent = 1;
    IProjectDesignSource* source = GetProjectDesignSource();
    ProjectDesign design;
    // An unreadable project is reported as no database present, since without the design its path
    // is not known either.
    if (!source || !source->ReadDesign(projectPath, design)) {
        CMsgBatch::AddStringId(IDS_PROJECT_UNREADABLE);
        databasePresent = 0;
        return 1;
    }
    // An empty password for a database file stands for the one ReadDatabasePassword finds for the
    // project. A password that is given, or any value for an ODBC source, is passed on as it is.
    const CString filePassword =
        password.IsEmpty() && !IsOdbc(design.databasePath) ? ReadDatabasePassword(projectPath) : password;
    return VerifyDesign(projectPath, design, relationNames, mayGoOn, databasePresent, fullCheck, filePassword,
                        rebuildQueries, FALSE);
}

// Checks in the order file, table count, each table, relations, indexes, then rebuilds the queries
// if asked; the first difference gives 1 and skips the rest. `mayGoOn` falls to 0 only for lack of
// memory or an unknown exception that reaches the handlers here, `databasePresent` only when there
// is no design source or the file is missing.
int CProjectDatabase::VerifyDesign(const CString& projectPath, const ProjectDesign& design,
                                   CStringArray& relationNames, int& mayGoOn, int& databasePresent, BOOL fullCheck,
                                   const CString& password, BOOL rebuildQueries, BOOL keepOpen)
{
    // Set before anything can return, so that the caller finds both values defined on every path.
    mayGoOn = 1;
    databasePresent = 1;
    IProjectDesignSource* source = GetProjectDesignSource();
    if (!source) {
        CMsgBatch::AddStringId(IDS_PROJECT_UNREADABLE);
        databasePresent = 0;
        return 1;
    }
    const BOOL odbc = IsOdbc(design.databasePath);
    const CString databasePath = design.databasePath.IsEmpty() ? ProjectDatabasePath(projectPath) : design.databasePath;
    // A project that names no database has its own beside it, and that is checked in full whatever
    // `fullCheck` says. A named file is checked in full only on request, an ODBC source never.
    const BOOL full = design.databasePath.IsEmpty() || (fullCheck && !odbc);
    // A source has no file to look for, and the project's queries are not rebuilt in it.
    if (odbc) {
        rebuildQueries = FALSE;
    } else if (!FileExists(databasePath)) {
        CMsgBatch::AddStringId(IDS_NO_DATABASE);
        CMsgBatch::AddDetail(Fill(LoadStringById(IDS_DATABASE_MISSING_DETAIL),
                                  ProjectSidePath(CFile::NameOfPath(databasePath), CString())));
        databasePresent = 0;
        return 1;
    }
    if (design.tables.empty()) {
        CMsgBatch::AddDetail(LoadStringById(IDS_NO_TABLES));
        return 1;
    }
    TriggerTargets targets;
    ReadDesignRows(BlobData(design.firstTriggers), BlobSize(design.firstTriggers), FirstTriggerRow::Width,
                   targets.firstKind);
    CStringArray secondKind;
    ReadDesignRows(BlobData(design.secondTriggers), BlobSize(design.secondTriggers), SecondTriggerRow::Width,
                   secondKind);
    // Needs the second kind's rows read just above, as in CreateFromProject.
    source->CollectTriggerExprFields(secondKind, targets.fieldGroups, targets.groupCounts);

    int result = 0;
    try {
        if (odbc) {
            std::vector<CString> tables;
            for (const ProjectTableDesign& table : design.tables)
                tables.push_back(table.name);
            try {
                // Opens into this object, so that the checks below can use m_db for a source and a
                // file alike. Its own handlers add that the connection failed, which the outer
                // ones would not say.
                OpenOdbcScratchDatabase(*this, design.databasePath, tables);
            } catch (CDaoException* e) {
                CMsgBatch::AddDaoError(e);
                CMsgBatch::AddStringId(IDS_CONNECT_FAILED);
                e->Delete();
                return 1;
            } catch (CFileException* e) {
                CMsgBatch::AddText(GetFileExceptionText(e));
                CMsgBatch::AddStringId(IDS_CONNECT_FAILED);
                e->Delete();
                return 1;
            }
        } else {
            // The two FALSE values ask for a real open, not just keeping the path, and for one
            // that is not exclusive.
            OpenWithPassword(databasePath, password, CString(), FALSE, FALSE);
        }
        // A partial check does not count tables, because the named database may hold others
        // besides the project's.
        const int userTables = full ? UserTableCount(m_db) : 0;
        if (full && userTables != int(design.tables.size())) {
            CString counts[2];
            counts[0].Format("%d", int(design.tables.size()));
            counts[1].Format("%d", userTables);
            CMsgBatch::AddDetail(Fill(LoadStringById(IDS_TABLE_COUNT), counts[0], counts[1]));
            result = 1;
        }
        CStringArray triples;
        // `result` is tested first, so a wrong table count skips the tables, and the first table
        // that differs ends the loop.
        for (size_t t = 0; result == 0 && t < design.tables.size(); ++t)
            result = TableDiffers(m_db, design.tables[t], targets, full, triples) ? 1 : 0;
        if (result == 0) {
            // `full` and `odbc` are never both true, so at most one of these two steps fills
            // `relationNames`; a partial check of a file leaves the list as it was given.
            if (full)
                result = CheckRelations(m_db, design, relationNames);
            if (odbc)
                ListProjectRelations(design, relationNames);
            if (full && result == 0)
                result = CheckDictionaryIndexes(m_db, triples);
        }
        // Comes last and only after a match, since it is the one step here that does not compare
        // but rebuilds.
        if (rebuildQueries && result == 0
            && !RebuildInternalQueries(m_db, BlobData(design.queries), BlobSize(design.queries)))
            result = 1;
    } catch (CDaoException* e) {
        // A database error is reported as a difference and leaves `mayGoOn` at 1, unlike the two
        // handlers below.
        CMsgBatch::AddDetail(GetDaoExceptionText(e, FALSE, TRUE));
        e->Delete();
        result = 1;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        mayGoOn = 0;
        result = 1;
    } catch (CException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_UNKNOWN_EXCEPTION);
        mayGoOn = 0;
        result = 1;
    }
    // Only a file that matched, and that the caller asked to keep, stays open. The database opened
    // for an ODBC source is closed even with `keepOpen`.
    if (result || !keepOpen || odbc)
        Close();
    return result;
}
