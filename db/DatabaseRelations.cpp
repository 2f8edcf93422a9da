// The relations and input-abbreviation indexes of a new database.
#include "db/DefinitionRows.h"
#include "db/DesignListBlob.h"
#include "db/ProjectDatabase.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"

#include <set>
#include <utility>
#include <vector>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_KEY_SEPARATOR = 421; // ";"
constexpr UINT IDS_KEYS_MISMATCH = 669;
constexpr char kDictionaryIndexPrefix[] = "ZarnDBIndexSimput_";
// Table, field and a third text, of which CreateDictionaryIndexes asks only that it is not empty.
constexpr int kTripleWidth = 3;

// Every piece between the separators, a trailing empty one too.
std::vector<CString> SplitKeys(const CString& keys)
{
    const CString separator = LoadStringById(IDS_KEY_SEPARATOR);
    std::vector<CString> pieces;
    int start = 0;
    for (int at = keys.Find(separator); at >= 0; at = keys.Find(separator, start)) {
        pieces.push_back(keys.Mid(start, at - start));
        start = at + separator.GetLength();
    }
    // The rest is added even when empty, so "ID;" gives two pieces and an empty text gives one.
    // CreateRelation compares these counts.
    pieces.push_back(keys.Mid(start));
    return pieces;
}

CString Quoted(const CString& name) { return "\"" + name + "\""; }

// Only the first field of an index counts: an index on (A, B) can find records by A, but not by B
// alone.
BOOL FieldLeadsIndex(CDaoTableDef& table, const CString& field)
{
    for (int i = 0; i < table.GetIndexCount(); ++i) {
        CDaoIndexInfo index;
        table.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
        if (index.m_nFields > 0 && index.m_pFieldInfos[0].m_strName == field)
            return TRUE;
    }
    return FALSE;
}

void CreateDictionaryIndex(CDaoTableDef& table, const CString& field)
{
    CDaoIndexInfo index;
    // The field is part of the name, so indexes on different fields of one table do not collide.
    index.m_strName = CString(kDictionaryIndexPrefix) + field;
    CDaoIndexFieldInfo key;
    key.m_strName = field;
    index.SetFields({key});
    // Records whose field is null get no entry in the index.
    index.m_bIgnoreNulls = TRUE;
    table.CreateIndex(index);
}

} // namespace

// `at` is where the row starts, so the function can read a row inside a flat array of many;
// CreateRelation holds a single row and passes 0.
LONG RelationAttributes(const CStringArray& row, int at)
{
    LONG attributes = 0;
    if (row[at + RelationRow::CascadeDelete] == DefinitionYes())
        attributes |= dbRelationDeleteCascade;
    if (row[at + RelationRow::CascadeUpdate] == DefinitionYes())
        attributes |= dbRelationUpdateCascade;
    // Any text other than the one-to-many one, an empty one included, makes the relation unique,
    // that is one-to-one.
    if (row[at + RelationRow::Correspondence] != OneToManyText())
        attributes |= dbRelationUnique;
    return attributes;
}

BOOL CProjectDatabase::CreateRelations(CDaoDatabase& database, const void* blob, DWORD size)
{
    // A project without stored relations is a success, unlike a blob that cannot be read, which
    // returns FALSE below.
    if (!blob || size == 0)
        return TRUE;
    CStringArray rows;
    if (!ReadDesignRows(blob, size, RelationRow::Width, rows))
        return FALSE;
    // Rows lie end to end in one flat array; a remainder shorter than a full row is passed over.
    for (int at = 0; at + RelationRow::Width <= rows.GetSize(); at += RelationRow::Width) {
        CStringArray row;
        for (int i = 0; i < RelationRow::Width; ++i)
            row.Add(rows[at + i]);
        // The first failure ends the run, and relations created before it are not taken back here.
        if (!CreateRelation(database, row))
            return FALSE;
    }
    return TRUE;
}

BOOL CProjectDatabase::CreateRelation(CDaoDatabase& database, const CStringArray& row)
{
    const CString& name = row[RelationRow::Name];
    // Only these five columns must be filled. The cascade and correspondence columns may be empty,
    // as RelationAttributes has an answer for that.
    for (int column : {RelationRow::Name, RelationRow::MainTable, RelationRow::MainKeys, RelationRow::ForeignTable,
                       RelationRow::ForeignKeys}) {
        if (row[column].IsEmpty()) {
            CMsgBatch::AddText(CString::FromUtf8("名为") + Quoted(name) + CString::FromUtf8("的关系定义不完整。"));
            return FALSE;
        }
    }
    const std::vector<CString> mainKeys = SplitKeys(row[RelationRow::MainKeys]);
    const std::vector<CString> foreignKeys = SplitKeys(row[RelationRow::ForeignKeys]);
    // Keys are paired by position, so both sides need the same number: "ID;Code" with
    // "OrderID;OrderCode" joins ID to OrderID and Code to OrderCode.
    if (mainKeys.size() != foreignKeys.size() || mainKeys.empty()) {
        CString text = LoadStringById(IDS_KEYS_MISMATCH);
        text.Replace("%", name);
        CMsgBatch::AddText(text);
        return FALSE;
    }
    // Declared outside the try block so that both handlers can fill it for the shared message
    // after them. Exceptions of other kinds pass on to the caller.
    CString reason;
    try {
        CDaoRelationInfo relation;
        relation.m_strName = name;
        relation.m_strTable = row[RelationRow::MainTable];
        relation.m_strForeignTable = row[RelationRow::ForeignTable];
        relation.m_lAttributes = RelationAttributes(row, 0);
        std::vector<CDaoRelationFieldInfo> fields;
        for (size_t i = 0; i < mainKeys.size(); ++i)
            fields.push_back({mainKeys[i], foreignKeys[i]});
        relation.SetFields(fields);
        database.CreateRelation(relation);
        return TRUE;
    } catch (CDaoException* e) {
        // The text has to be read before the exception object is deleted.
        reason = GetDaoExceptionText(e, FALSE, TRUE);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        reason = LoadStringById(IDS_OUT_OF_MEMORY);
    }
    CMsgBatch::AddText(CString::FromUtf8("关系") + Quoted(name) + CString::FromUtf8("创建失败,原因是：") + reason);
    return FALSE;
}

// The caller's array is changed too: triples with an empty part are removed from it, and the
// complete ones keep their order.
BOOL CProjectDatabase::CreateDictionaryIndexes(CDaoDatabase& database, CStringArray& triples)
{
    CStringArray kept;
    for (int at = 0; at + kTripleWidth <= triples.GetSize(); at += kTripleWidth) {
        if (triples[at].IsEmpty() || triples[at + 1].IsEmpty() || triples[at + 2].IsEmpty())
            continue;
        for (int i = 0; i < kTripleWidth; ++i)
            kept.Add(triples[at + i]);
    }
    triples.RemoveAll();
    triples.Append(kept);
    if (triples.GetSize() == 0)
        return TRUE;
    try {
        // Several triples may name the same table and field; the set lets only the first of them
        // open the table.
        std::set<std::pair<CString, CString>> indexed;
        for (int at = 0; at + kTripleWidth <= triples.GetSize(); at += kTripleWidth) {
            const CString& table = triples[at];
            const CString& field = triples[at + 1];
            // Table names are unique, so at most one definition matches.
            CDaoTableDefInfo info;
            BOOL exists = FALSE;
            for (int i = 0; i < database.GetTableDefCount() && !exists; ++i) {
                database.GetTableDefInfo(i, info);
                exists = info.m_strName == table;
            }
            // A table the database does not have is skipped without a message and is no failure.
            // The order of the tests matters: a pair is recorded only once its table is found.
            if (!exists || !indexed.insert({table, field}).second)
                continue;
            CDaoTableDef definition(&database);
            definition.Open(table);
            // An index that already begins with the field serves the same lookups, so no second
            // one is made.
            if (!FieldLeadsIndex(definition, field))
                CreateDictionaryIndex(definition, field);
            definition.Close();
        }
        return TRUE;
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
    } catch (CException* e) {
        // CException is the base of the two classes above, so this handler must stay last. It adds
        // no detail of its own.
        e->Delete();
    }
    // All three handlers arrive here, so a failure ends with this line whatever its cause.
    CMsgBatch::AddText(CString::FromUtf8("为输入缩略字段创建索引失败"));
    return FALSE;
}
