// Relation definitions: the relation rows of the design model as table
// pairs, key lists, join conditions and record-tip references, and the
// relation information of the design or of the open database.
#include "project/ZarnDoc.h"
#include "project/ZarnDoc_p.h"

#include "db/ProjectDatabaseAccess.h"
#include "db/DefinitionRows.h"
#include "db/DesignListBlob.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoInfos.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Answers questions about table relations from the relation blob in m_definitions. The readers
// unpack it into flat string arrays with a fixed number of strings per relation, which the methods
// here walk by index; key texts are split by SplitKeys and main and foreign keys are matched by
// position. Key lists are kept in m_lookups->relationKeys, failed searches included, and the two
// lookups that fill it reuse each other's lists. GetRelationInfoByName takes these lists when a
// connect string is set and otherwise asks the DAO database.
constexpr UINT IDS_KEY_SEPARATOR = 421; // ";"
constexpr DWORD kPrimaryInfoOnly = 1;
// A key list: name, main table, foreign table, then key pairs.
constexpr int kKeyListHead = 3;

// The key fields of a key text, in order; empty pieces are no keys.
std::vector<CString> SplitKeys(const CString& text)
{
    static const CString separator = LoadStringById(IDS_KEY_SEPARATOR);
    std::vector<CString> keys;
    int from = 0;
    // For "a;;b;" the pieces are "a", an empty one, "b" and an empty one; only "a" and "b" are
    // kept. At the end of the text at becomes the length, so the next from lies beyond it and the
    // loop stops.
    while (from <= text.GetLength()) {
        int at = text.Find(separator.GetString(), from);
        if (at < 0)
            at = text.GetLength();
        if (at > from)
            keys.push_back(text.Mid(from, at - from));
        from = at + separator.GetLength();
    }
    return keys;
}

// Name, main table, foreign table, then each main key with the foreign key
// at its place (empty when the foreign text has fewer).
void FillKeyList(CStringArray& list, const CString& name, const CString& mainTable, const CString& foreignTable,
                 const CString& mainKeys, const CString& foreignKeys)
{
    list.RemoveAll();
    list.Add(name);
    list.Add(mainTable);
    list.Add(foreignTable);
    const std::vector<CString> main = SplitKeys(mainKeys);
    const std::vector<CString> foreign = SplitKeys(foreignKeys);
    // Main keys "A;B" with foreign key "X" give A, X, B and an empty string after the head, so the
    // pairs stay aligned. Surplus foreign keys are dropped.
    for (size_t i = 0; i < main.size(); ++i) {
        list.Add(main[i]);
        list.Add(i < foreign.size() ? foreign[i] : CString());
    }
}

} // namespace

// Order counts: the pair A, B does not answer for B, A. Stepping by two keeps the second of one
// pair from matching with the first of the next.
BOOL HasTablePair(const CStringArray& pairs, const CString& first, const CString& second)
{
    for (int i = 0; i + 1 < pairs.GetSize(); i += 2) {
        if (pairs[i] == first && pairs[i + 1] == second)
            return TRUE;
    }
    return FALSE;
}

// Null means the design holds no relations; the methods then answer with nothing found.
const void* CZarnDoc::RelationBlob(DWORD* size) const
{
    return m_definitions.FindKind(CDesignDefinitions::RELATIONS, size);
}

int CZarnDoc::ReadRelationRows(int* columns, CStringArray& cells) const
{
    *columns = 0;
    DWORD size = 0;
    const void* blob = RelationBlob(&size);
    if (!blob)
        return 0;
    return ReadStringTableBlob(const_cast<CZarnDoc*>(this), blob, size, columns, cells);
}

// Each relation takes two strings in pairs, main table first, then foreign table, and one element
// in each of the optional arrays. Relation r is thus pairs[2r], pairs[2r + 1] and mainKeys[r].
int CZarnDoc::GetRelationDefs(CStringArray& pairs, CStringArray* mainKeys, CWordArray* oneToMany,
                              CStringArray* foreignKeys) const
{
    DWORD size = 0;
    const void* blob = RelationBlob(&size);
    return blob ? ReadRelationLinks(blob, size, pairs, mainKeys, oneToMany, foreignKeys) : 0;
}

// The three strings are main table, foreign table, name. ReadRelationList, used for the key lists,
// puts the name first instead, so the indexes of the two must not be mixed.
int CZarnDoc::GetRelationTriples(CStringArray& triples, CStringArray* mainKeys, CWordArray* oneToMany) const
{
    DWORD size = 0;
    const void* blob = RelationBlob(&size);
    return blob ? ReadRelationTables(blob, size, triples, mainKeys, oneToMany) : 0;
}

// Adds the main tables of the relations in which the given table is the foreign one. The result is
// no count: it is 1 whenever the design has relation data, even if nothing was added.
int CZarnDoc::ListRelationsOfTable(CStringArray& tables, const CString& table) const
{
    CStringArray pairs;
    if (!RelationBlob(nullptr))
        return 0;
    GetRelationDefs(pairs);
    for (int i = 0; i + 1 < pairs.GetSize(); i += 2) {
        if (pairs[i + 1] == table)
            tables.Add(pairs[i]);
    }
    return 1;
}

CString CZarnDoc::FindRelationName(const CString& mainTable, const CString& foreignTable) const
{
    CStringArray triples;
    GetRelationTriples(triples);
    CString name;
    for (int i = 0; i + 2 < triples.GetSize(); i += 3) {
        // The search runs on after a hit, so the last of several relations between the two tables
        // gives the name.
        if (triples[i] == mainTable && triples[i + 1] == foreignTable)
            name = triples[i + 2];
    }
    return name;
}

// The list belongs to the lookup cache and must not be deleted by the caller. Null comes back only
// for an empty table name; an unknown relation gives an empty list.
CStringArray* CZarnDoc::GetRelationKeyFields(const CString& mainTable, const CString& foreignTable)
{
    if (mainTable.IsEmpty() || foreignTable.IsEmpty())
        return nullptr;
    for (CZarnDocLookups::RelationKeys& e : m_lookups->relationKeys) {
        // Entries without a list stem from a name that RelationKeysByName did not find.
        if (!e.keys)
            continue;
        const CStringArray& k = *e.keys;
        // A filled list is matched by the tables in its head, which also finds lists built by
        // name. An empty one has no head, so the tables it was asked for are compared.
        if (k.GetSize() >= kKeyListHead ? k[1] == mainTable && k[2] == foreignTable
                                        : e.mainTable == mainTable && e.foreignTable == foreignTable)
            return e.keys.get();
    }
    CZarnDocLookups::RelationKeys entry;
    entry.mainTable = mainTable;
    entry.foreignTable = foreignTable;
    entry.keys = std::make_unique<CStringArray>();
    DWORD size = 0;
    CStringArray tables, keys;
    if (const void* blob = RelationBlob(&size))
        ReadRelationList(blob, size, tables, &keys, nullptr);
    // Relation 1 reads tables[3] to tables[5] and keys[2] and keys[3]. The loop ends as soon as
    // either array is too short for a whole relation.
    for (int r = 0; 3 * r + 2 < tables.GetSize() && 2 * r + 1 < keys.GetSize(); ++r) {
        if (tables[3 * r + 1] == mainTable && tables[3 * r + 2] == foreignTable) {
            FillKeyList(*entry.keys, tables[3 * r], mainTable, foreignTable, keys[2 * r], keys[2 * r + 1]);
            break;
        }
    }
    // Stored even when nothing was found, so the same question does not unpack the blob again.
    // Growing the vector moves only the owning pointers; lists handed out earlier stay where they
    // are.
    m_lookups->relationKeys.push_back(std::move(entry));
    return m_lookups->relationKeys.back().keys.get();
}

// Each key of a relation between two listed tables joins them; the table
// listed first stands on the left, and each side names its own key field.
CString CZarnDoc::BuildJoinWhere(const CStringArray& tables) const
{
    CString where;
    if (tables.GetSize() < 2)
        return where;
    CStringArray pairs, mainKeys, foreignKeys;
    GetRelationDefs(pairs, &mainKeys, nullptr, &foreignKeys);
    // The smallest count bounds the walk, so no array is read past its end if one came back
    // shorter.
    const int relations = std::min(int(pairs.GetSize() / 2), std::min(mainKeys.GetSize(), foreignKeys.GetSize()));
    for (int i = 0; i < tables.GetSize(); ++i) {
        for (int j = i + 1; j < tables.GetSize(); ++j) {
            const CString& left = tables[i];
            const CString& right = tables[j];
            for (int r = 0; r < relations; ++r) {
                const bool forward = pairs[2 * r] == left && pairs[2 * r + 1] == right;
                // With Orders listed before Customers and a relation from Customers key ID to
                // Orders key CustID, this is backward and yields [Orders].[CustID] =
                // [Customers].[ID].
                const bool backward = pairs[2 * r] == right && pairs[2 * r + 1] == left;
                if (!forward && !backward)
                    continue;
                const std::vector<CString> main = SplitKeys(mainKeys[r]);
                const std::vector<CString> foreign = SplitKeys(foreignKeys[r]);
                for (size_t k = 0; k < main.size(); ++k) {
                    // A main key without a partner is joined to a foreign field of the same name.
                    const CString& foreignKey = k < foreign.size() ? foreign[k] : main[k];
                    const CString& leftKey = forward ? main[k] : foreignKey;
                    const CString& rightKey = forward ? foreignKey : main[k];
                    if (!where.IsEmpty())
                        where += " AND ";
                    where += "[" + left + "].[" + leftKey + "] = [" + right + "].[" + rightKey + "]";
                }
            }
        }
    }
    return where;
}

// Finds the main tables a foreign key field refers to, and the key it refers to in each. The first
// pass enters the field's own name as a placeholder, the second replaces it. The two output arrays
// must start out parallel, since the second pass walks them from index 0.
void CZarnDoc::GetRecordTipRelations(const CString& table, const CString& field, CStringArray& tables,
                                     CStringArray& fields) const
{
    CStringArray pairs, mainKeys, foreignKeys;
    CWordArray oneToMany;
    GetRelationDefs(pairs, &mainKeys, &oneToMany, &foreignKeys);
    const int relations = std::min({int(pairs.GetSize() / 2), mainKeys.GetSize(), foreignKeys.GetSize(),
                                    oneToMany.GetSize()});
    // One-to-one relations first, the latest defined first; then the others in order.
    for (int r = 0; r < relations; ++r) {
        if (pairs[2 * r + 1] != table)
            continue;
        const std::vector<CString> foreign = SplitKeys(foreignKeys[r]);
        if (std::find(foreign.begin(), foreign.end(), field) == foreign.end())
            continue;
        // Relations to A (one-to-one), B (one-to-many) and C (one-to-one), in this order, end up
        // as C, A, B.
        if (oneToMany[r]) {
            tables.Add(pairs[2 * r]);
            fields.Add(field);
        } else {
            tables.InsertAt(0, pairs[2 * r]);
            fields.InsertAt(0, field);
        }
    }
    // The referenced key: the main key at the place of the field among the
    // foreign keys of the last such relation.
    for (int e = 0; e < tables.GetSize(); ++e) {
        for (int r = 0; r < relations; ++r) {
            if (pairs[2 * r + 1] != table || pairs[2 * r] != tables[e])
                continue;
            const std::vector<CString> foreign = SplitKeys(foreignKeys[r]);
            const std::vector<CString> main = SplitKeys(mainKeys[r]);
            for (size_t k = 0; k < foreign.size() && k < main.size(); ++k) {
                // With foreign keys "X;Y" and main keys "A;B", field Y becomes B. The break leaves
                // only the key loop, so a later relation to the same table overwrites the result;
                // without a main key at that place the field's own name stays.
                if (foreign[k] == field) {
                    fields[e] = main[k];
                    break;
                }
            }
        }
    }
}

void CZarnDoc::GetRelationInfoByName(const CString& name, CDaoRelationInfo& info, DWORD options)
{
    CString databaseName = name;
    // Each pair holds the database's name first and the name used here second. The translation
    // serves the DAO search only; the key lists are looked up by the untranslated name.
    for (int i = 0; i + 1 < m_relationNamePairs.GetSize(); i += 2) {
        if (m_relationNamePairs[i + 1] == name) {
            databaseName = m_relationNamePairs[i];
            break;
        }
    }
    if (!m_strConnect.IsEmpty()) {
        const CStringArray* keys = RelationKeysByName(name);
        // A relation that is unknown or has no key pairs leaves info untouched.
        if (!keys || keys->GetSize() <= kKeyListHead)
            return;
        info.m_strName = (*keys)[0];
        info.m_strTable = (*keys)[1];
        info.m_strForeignTable = (*keys)[2];
        // Primary information ends with the names; the field pairs are added only for fuller
        // options.
        if (options == kPrimaryInfoOnly)
            return;
        std::vector<CDaoRelationFieldInfo> fields;
        for (int i = kKeyListHead; i + 1 < keys->GetSize(); i += 2)
            fields.push_back(CDaoRelationFieldInfo{(*keys)[i], (*keys)[i + 1]});
        info.SetFields(fields);
        return;
    }
    if (!m_pDatabase)
        return;
    CDaoDatabase& db = m_pDatabase->GetDaoDatabase();
    const int count = db.GetRelationCount();
    int index = 0;
    for (; index < count; ++index) {
        CDaoRelationInfo primary;
        // The search loads just the primary information of each relation; the caller's options are
        // applied once, to the one found.
        db.GetRelationInfo(index, primary, kPrimaryInfoOnly);
        if (primary.m_strName == databaseName)
            break;
    }
    // Past the last relation the database itself reports the missing one.
    db.GetRelationInfo(index, info, options);
}

// The key list of the relation named so, built from the design once.
const CStringArray* CZarnDoc::RelationKeysByName(const CString& name)
{
    for (const CZarnDocLookups::RelationKeys& e : m_lookups->relationKeys) {
        // A hit may carry a null list: that name was searched before and not found, and null is
        // returned again without another read.
        if (e.relationName == name || (e.keys && e.keys->GetSize() > 0 && (*e.keys)[0] == name))
            return e.keys.get();
    }
    CZarnDocLookups::RelationKeys entry;
    entry.relationName = name;
    DWORD size = 0;
    CStringArray tables, keys;
    if (const void* blob = RelationBlob(&size))
        ReadRelationList(blob, size, tables, &keys, nullptr);
    for (int r = 0; 3 * r + 2 < tables.GetSize() && 2 * r + 1 < keys.GetSize(); ++r) {
        if (tables[3 * r] != name)
            continue;
        // The last relation of that name is the one used.
        entry.keys = std::make_unique<CStringArray>();
        FillKeyList(*entry.keys, name, tables[3 * r + 1], tables[3 * r + 2], keys[2 * r], keys[2 * r + 1]);
    }
    // Without a match keys stays null, unlike in GetRelationKeyFields, which stores an empty list.
    m_lookups->relationKeys.push_back(std::move(entry));
    return m_lookups->relationKeys.back().keys.get();
}
