// Which fields a regular form shows, the SELECT it opens them with, and the
// choice between one joined record set and the form's detail table alone
// completed by lookups into its main tables.
#include "forms/LookupRule.h"
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/SqlClauses.h"
#include "project/ZarnDoc.h"
#include "forms/RelationKeys.h"
#include "forms/SqlLiterals.h"
#include "platform/core/StringArrayContains.h"
#include "platform/core/StringTable.h"
#include "units/Unit.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kReadOnlyOption = 4;     // dbReadOnly

// The cut is at the first dot, so "Orders.Id" gives "Id", and a name without a dot comes back
// whole.
CString FieldPart(const CString& name)
{
    const int dot = name.Find('.');
    return dot >= 0 ? name.Mid(dot + 1) : name;
}

// The relations of the design as the tree steps read them.
struct RelationDef {
    CString main;
    CString foreign;
    // The two key lists pair up by position: foreignKeys[k] refers to mainKeys[k].
    CStringArray mainKeys;
    CStringArray foreignKeys;
};

// A table of the tree: the main tables it refers to and how many refer to it.
struct TreeNode {
    CString table;
    std::vector<int> mains;      // node indexes
    // Grows together with mains, so relations[m] is the link to mains[m].
    std::vector<int> relations;  // the relation to each main
    int referrers = 0;
};

// Direction counts: a relation from main to foreign is not found with the two names swapped. The
// first match wins, and *index keeps its old value when there is none.
const RelationDef* FindRelation(const std::vector<RelationDef>& relations, const CString& main,
                                const CString& foreign, int* index = nullptr)
{
    for (size_t r = 0; r < relations.size(); ++r)
        if (relations[r].main == main && relations[r].foreign == foreign) {
            if (index)
                *index = int(r);
            return &relations[r];
        }
    return nullptr;
}

// Attaches tables to the tree until none more can be: the first relation
// found in either direction between a node and a remaining table adds it.
void AttachRelatedTables(std::vector<TreeNode>& nodes, std::vector<CString>& remaining,
                         const std::vector<RelationDef>& relations)
{
    // One table is attached per pass, then the search restarts at the first node, since both lists
    // have changed. A pass that adds nothing ends it and leaves the unrelated tables in remaining.
    // Each table enters once, by a single relation, so the links cannot form a cycle and the
    // recursive walks below come to an end.
    for (bool added = true; added && !remaining.empty();) {
        added = false;
        for (size_t n = 0; n < nodes.size() && !added; ++n) {
            for (size_t t = 0; t < remaining.size() && !added; ++t) {
                int r = -1;
                const CString table = remaining[t];
                if (FindRelation(relations, table, nodes[n].table, &r)) {
                    // The new table is a main table of the node.
                    TreeNode node{table, {}, {}, 1};
                    nodes.push_back(node);
                    // The node is reached by index again because push_back may have moved the
                    // vector's elements.
                    nodes[n].mains.push_back(int(nodes.size() - 1));
                    nodes[n].relations.push_back(r);
                } else if (FindRelation(relations, nodes[n].table, table, &r)) {
                    // Here the new table is the one that refers: it starts with no referrers, and
                    // the node it points at gains one.
                    TreeNode node{table, {int(n)}, {r}, 0};
                    nodes.push_back(node);
                    ++nodes[n].referrers;
                } else {
                    continue;
                }
                remaining.erase(remaining.begin() + long(t));
                added = true;
            }
        }
    }
}

// The root of a usable tree (the one table nothing refers to), -1 otherwise.
int FindRelationTreeRoot(const std::vector<TreeNode>& nodes, size_t tableCount)
{
    // Fewer nodes than tables means that some table has no relation leading into the tree.
    if (nodes.size() != tableCount)
        return -1;
    int root = -1;
    for (size_t n = 0; n < nodes.size(); ++n) {
        // Orders referring to Customers and Goods counts 0, 1, 1, so Orders is the root. Two
        // detail tables sharing one main table count 0, 2, 0 and are refused: there is no single
        // table whose records could stand for the form's rows.
        if (nodes[n].referrers == 0) {
            if (root >= 0)
                return -1;
            root = int(n);
        } else if (nodes[n].referrers != 1) {
            return -1;
        }
    }
    return root;
}

// Gathers, as "table.field", the foreign keys that lead from this node to its main tables and on
// from those to theirs. BuildLookupRules needs the whole set, because a lookup further down reads
// its key from a field that belongs to a main table, not to the root.
void CollectForeignKeyFields(const std::vector<TreeNode>& nodes, int node,
                             const std::vector<RelationDef>& relations, CStringArray& names)
{
    const TreeNode& n = nodes[size_t(node)];
    for (size_t m = 0; m < n.mains.size(); ++m) {
        CollectForeignKeyFields(nodes, n.mains[m], relations, names);
        const RelationDef& r = relations[size_t(n.relations[m])];
        for (int k = 0; k < r.foreignKeys.GetSize(); ++k)
            names.Add(n.table + "." + r.foreignKeys[k]);
    }
}

// The rules of every main table from a node down, main tables first; the
// fields they fill and the foreign keys they read are marked.
void AddLookupRules(const std::vector<TreeNode>& nodes, int node, const std::vector<RelationDef>& relations,
                    const CStringArray& names, std::vector<std::unique_ptr<CLookupRule>>& rules,
                    std::vector<BYTE>& lookupKey, std::vector<int>& filledFields)
{
    const TreeNode& n = nodes[size_t(node)];
    for (size_t m = 0; m < n.mains.size(); ++m) {
        const CString& mainTable = nodes[size_t(n.mains[m])].table;
        auto rule = std::make_unique<CLookupRule>();
        rule->m_strTable = mainTable;
        for (int j = 0; j < names.GetSize(); ++j) {
            if (TableNameOf(names[j]) != mainTable)
                continue;
            // Names and indexes are added in step, so entry i of both lists means the same form
            // field.
            rule->m_aFieldNames.Add(FieldPart(names[j]));
            rule->m_aFieldIndexes.Add(UINT(j));
            filledFields.push_back(j);
        }
        if (const RelationDef* r = FindRelation(relations, mainTable, n.table)) {
            rule->m_aKeyNames.Copy(r->mainKeys);
            rule->m_aForeignKeyNames.Copy(r->foreignKeys);
        }
        // Key indexes are to line up with the foreign key names. BuildLookupRules has already
        // looked for these keys among the form's fields, and the break takes one field per key, so
        // a field bound twice does not shift the later entries.
        for (int i = 0; i < rule->m_aForeignKeyNames.GetSize(); ++i) {
            for (int j = 0; j < names.GetSize(); ++j) {
                if (TableNameOf(names[j]) == n.table && FieldPart(names[j]) == rule->m_aForeignKeyNames[i]) {
                    rule->m_aKeyFieldIndexes.Add(UINT(j));
                    lookupKey[size_t(j)] = 1;
                    break;
                }
            }
        }
        // The rule goes in ahead of the recursion: the rules of the next level take their keys
        // from fields of this main table, which this rule fills.
        rules.push_back(std::move(rule));
        AddLookupRules(nodes, n.mains[m], relations, names, rules, lookupKey, filledFields);
    }
}

} // namespace

// Empties the per-field and per-column lists together, since their entries are matched by index
// and a leftover in one would pair with the wrong field. AddFieldBinding and AddColumnFormat fill
// them again.
void CRegularForm::ClearFieldBindings()
{
    if (!rd->m_pFieldNames)
        rd->m_pFieldNames = new CStringArray;
    rd->m_pFieldNames->RemoveAll();
    for (std::vector<int>* list : {&rd->m_aFieldKinds, &rd->m_aFieldSizes, &rd->m_aFieldColumns, &rd->m_aFieldPresent,
                                   &rd->m_aFieldEditable, &rd->m_aFieldAuxNumbers1, &rd->m_aFieldAuxNumbers2, &rd->m_aColumnField,
                                   &rd->m_aColumnValueTypes})
        list->clear();
    rd->m_aHintSources.RemoveAll();
    rd->m_aFieldAuxTexts1.RemoveAll();
    rd->m_aFieldAuxTexts2.RemoveAll();
    rd->m_aColumnFormats.RemoveAll();
    rd->m_aColumnFormatFlags.clear();
    rd->m_nUserNameColumn = -1;
}

// Appends one entry to each per-field list, so that index j means the same field in all of them; a
// list left out here would be shifted from then on. A field starts as present and editable, and
// BuildLookupRules may later clear the present flag.
void CRegularForm::AddFieldBinding(const CString& name, int kind, int size, int column, int userName,
                                   const CString& hintSource, int number1, int number2, const CString& text1,
                                   const CString& text2)
{
    if (!rd->m_pFieldNames)
        rd->m_pFieldNames = new CStringArray;
    rd->m_pFieldNames->Add(name);
    rd->m_aFieldKinds.push_back(kind);
    rd->m_aFieldSizes.push_back(size);
    rd->m_aFieldColumns.push_back(column);
    rd->m_aFieldPresent.push_back(1);
    rd->m_aFieldEditable.push_back(1);
    rd->m_aHintSources.Add(hintSource);
    rd->m_aFieldAuxNumbers1.push_back(number1);
    rd->m_aFieldAuxNumbers2.push_back(number2);
    rd->m_aFieldAuxTexts1.Add(text1);
    rd->m_aFieldAuxTexts2.Add(text2);
    // The field a column shows: the first one bound to it.
    if (column >= 0) {
        // Columns skipped over get -1, meaning no field: binding field 0 to column 2 of an empty
        // list gives -1, -1, 0.
        if (rd->m_aColumnField.size() <= size_t(column))
            rd->m_aColumnField.resize(size_t(column) + 1, -1);
        if (rd->m_aColumnField[size_t(column)] < 0)
            rd->m_aColumnField[size_t(column)] = rd->m_pFieldNames->GetSize() - 1;
    }
    // The first flagged field that has a column wins; one bound to column -1 leaves the place open
    // for a later one.
    if (userName && rd->m_nUserNameColumn < 0)
        rd->m_nUserNameColumn = column;
}

// The three lists grow by one entry per call, so the order of the calls decides which column an
// entry describes.
void CRegularForm::AddColumnFormat(const CString& format, WORD flags, int valueType)
{
    rd->m_aColumnFormats.Add(format);
    rd->m_aColumnFormatFlags.push_back(flags);
    // A negative type means none was given and is stored as 5; zero is kept as a type of its own.
    rd->m_aColumnValueTypes.push_back(valueType < 0 ? 5 : valueType);
}

// Starts with the columns in their natural order, 0, 1, 2 for three columns, and a null pointer
// for each. It appends without clearing, so it counts on both lists being empty.
void CRegularForm::NoteFieldSlots()
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        rd->m_aColumnOrder.push_back(c);
        rd->m_aColumnPointers.push_back(nullptr);
    }
}

// Has to run after ResolveKeyFields and BuildAutoFillRules, which collect the columns to be
// locked. Starting from all enabled, it disables those columns and makes their units read-only.
void CRegularForm::InitColumnStates()
{
    rd->m_aColumnEnabled.assign(size_t(GetColumnCount()), 1);
    for (const std::vector<int>* list : {&rd->m_aKeyColumns, &rd->m_aAutoFillColumns})
        for (int c : *list)
            if (c >= 0 && c < GetColumnCount()) {
                rd->m_aColumnEnabled[size_t(c)] = 0;
                SetColumnReadOnly(c, 1);
            }
}

void CRegularForm::SetColumnReadOnly(int column, int readOnly)
{
    if (CUnit* unit = GetColumnUnit(column))
        unit->SetReadOnly(readOnly);
}

// Present means read by the record set itself rather than filled by a lookup. An index out of
// range, such as the -1 of a column without a field, counts as absent. The result is exactly 0 or
// 1, which the counting loops below add up.
int CRegularForm::IsFieldPresent(int field) const
{
    return field >= 0 && size_t(field) < rd->m_aFieldPresent.size() && rd->m_aFieldPresent[size_t(field)];
}

int CRegularForm::IsFieldEditable(int field) const
{
    return field >= 0 && size_t(field) < rd->m_aFieldEditable.size() && rd->m_aFieldEditable[size_t(field)];
}

// Unlike the field tests, an unknown column counts as enabled, so columns are open until
// InitColumnStates has run.
int CRegularForm::IsColumnEnabled(int column) const
{
    return column >= 0 && size_t(column) < rd->m_aColumnEnabled.size() ? rd->m_aColumnEnabled[size_t(column)] : 1;
}

// Turns a form field into its position in the record set, or -1 if the record set does not carry
// it. The stored map is used where it reaches; otherwise the present fields before it are counted.
// With present flags 1, 0, 1, 1, field 3 is at position 2.
int CRegularForm::GetFieldToRecordset(int field) const
{
    if (!IsFieldPresent(field))
        return -1;
    if (size_t(field) < rd->m_aFieldToRecordset.size())
        return rd->m_aFieldToRecordset[size_t(field)];
    int index = 0; // the present fields before it
    for (int j = 0; j < field; ++j)
        index += IsFieldPresent(j);
    return index;
}

int CRegularForm::GetColumnRecordsetField(int column) const
{
    if (column < 0 || size_t(column) >= rd->m_aColumnField.size())
        return -1;
    // A column without a field holds -1 here, which comes back as -1.
    return GetFieldToRecordset(rd->m_aColumnField[size_t(column)]);
}

// Null for an index outside the list. The form keeps ownership of the rule.
const CLookupRule* CRegularForm::GetLookupRule(int i) const
{
    return i >= 0 && size_t(i) < rd->m_aLookupRules.size() ? rd->m_aLookupRules[size_t(i)].get() : nullptr;
}

// Numbers the present fields in form order: flags 1, 0, 1 give 0, -1, 1. The map is a snapshot, so
// it must be rebuilt whenever the present flags change.
void CRegularForm::MapFieldsToRecordset()
{
    rd->m_aFieldToRecordset.clear();
    int present = 0;
    for (int j = 0; j < GetFieldCount(); ++j) {
        rd->m_aFieldToRecordset.push_back(IsFieldPresent(j) ? present : -1);
        present += IsFieldPresent(j);
    }
}

// Finds the column of each key of the table among the bound fields, and notes the keys the form
// lacks by index and by name, unless onlyMatch is set.
void CRegularForm::ResolveKeyFields(const CStringArray& keys, const CString& table, int onlyMatch)
{
    rd->m_aKeyColumns.clear();
    rd->m_aMissingKeys.clear();
    rd->m_aMissingKeyNames.RemoveAll();
    for (int i = 0; i < keys.GetSize(); ++i) {
        bool found = false;
        for (int j = 0; j < GetFieldCount() && !found; ++j) {
            const CString& name = rd->m_pFieldNames->GetAt(j);
            const CString part = TableNameOf(name);
            // A field named without a table may stand for a key of whichever table is asked about.
            if (!part.IsEmpty() && part != table)
                continue;
            if (FieldPart(name) == keys[i]) {
                rd->m_aKeyColumns.push_back(rd->m_aFieldColumns[size_t(j)]);
                found = true;
            }
        }
        if (!found && !onlyMatch) {
            rd->m_aMissingKeys.push_back(i);
            rd->m_aMissingKeyNames.Add(BracketName(table) + "." + BracketName(keys[i]));
        }
    }
}

// Returns the whole SELECT text and leaves in tables the tables of the present fields. The text is
// empty when there is nothing to select.
CString CRegularForm::BuildFromWhere(const CString& where, CStringArray& tables)
{
    // Goes first because it may narrow the present fields to the root table, and the table list
    // below is made from them. With a condition from the caller, or a read-only opening, the join
    // is kept.
    if (where.IsEmpty() && !(rd->m_nOpenOptions & kReadOnlyOption))
        BuildLookupRules();
    tables.RemoveAll();
    CString sql;
    BuildSelectList(sql);
    if (sql.IsEmpty())
        return sql;
    for (int j = 0; j < GetFieldCount(); ++j) {
        const CString table = TableNameOf(rd->m_pFieldNames->GetAt(j));
        if (IsFieldPresent(j) && !table.IsEmpty() && !Contains(tables, table))
            tables.Add(table);
    }
    // Also true with no table at all, when the fields are query columns without a table name.
    rd->m_bSingleTable = tables.GetSize() <= 1;
    // A text that brings its own FROM takes the place of the built table list and is appended as
    // it stands.
    if (FindSqlKeyword(where, "FROM") >= 0)
        return sql + where;
    if (tables.GetSize() > 0) {
        sql += " FROM ";
        for (int i = 0; i < tables.GetSize(); ++i)
            sql += (i ? "," : "") + BracketName(tables[i]);
    }
    if (!where.IsEmpty()) {
        // The keyword is added only if missing: "a=1" becomes " WHERE a=1". The relations' join is
        // not added in this case, so the caller's text must link the tables itself.
        sql += FindSqlKeyword(where, "WHERE") >= 0 ? " " + where : " WHERE " + where;
        return sql;
    }
    CZarnDoc* doc = rd->m_pProjectDb ? rd->m_pProjectDb->m_pDoc : nullptr;
    // Listing several tables without a join condition would pair each record with all records of
    // the others.
    const CString join = doc ? doc->BuildJoinWhere(tables) : CString();
    if (!join.IsEmpty())
        sql += " WHERE " + join;
    return sql;
}

// Returns 1 after switching the form to its detail table plus lookups. Each return of 0 comes
// before the bindings are touched, so the join can still be used. Take the fields Orders.Id,
// Orders.CustId, Customers.CustId and Customers.Name, with CustId as the link: the present flags
// become 1, 1, 0, 0, field 1 is marked as a lookup key, and fields 2 and 3 are filled by the rule
// for Customers.
int CRegularForm::BuildLookupRules()
{
    // The distinct tables of every bound field; a field without its table stops it.
    std::vector<CString> tables;
    for (int j = 0; j < GetFieldCount(); ++j) {
        const CString table = TableNameOf(rd->m_pFieldNames->GetAt(j));
        if (table.IsEmpty())
            return 0;
        if (std::find(tables.begin(), tables.end(), table) == tables.end())
            tables.push_back(table);
    }
    CZarnDoc* doc = rd->m_pProjectDb ? rd->m_pProjectDb->m_pDoc : nullptr;
    if (tables.size() < 2 || !doc)
        return 0;
    CStringArray pairs, mainKeys, foreignKeys;
    doc->GetRelationDefs(pairs, &mainKeys, nullptr, &foreignKeys);
    std::vector<RelationDef> relations;
    // Relation r has its main table at pairs[2r] and its foreign table at pairs[2r + 1]; the loop
    // stops at the shortest of the lists.
    for (int r = 0; 2 * r + 1 < pairs.GetSize() && r < mainKeys.GetSize() && r < foreignKeys.GetSize(); ++r)
        relations.push_back({pairs[2 * r], pairs[2 * r + 1], SplitRelationKeys(mainKeys[r]), SplitRelationKeys(foreignKeys[r])});

    // Any table can start the tree, since relations are followed in both directions; the root is
    // worked out afterwards.
    std::vector<TreeNode> nodes{{tables[0], {}, {}, 0}};
    std::vector<CString> remaining(tables.begin() + 1, tables.end());
    AttachRelatedTables(nodes, remaining, relations);
    const int root = FindRelationTreeRoot(nodes, tables.size());
    if (root < 0)
        return 0;
    CStringArray keyNames;
    CollectForeignKeyFields(nodes, root, relations, keyNames);
    for (int k = 0; k < keyNames.GetSize(); ++k)
        if (!Contains(*rd->m_pFieldNames, keyNames[k]))
            return 0; // a key the form lacks: the join stays
    const CString& rootTable = nodes[size_t(root)].table;
    rd->m_abLookupKey.assign(size_t(GetFieldCount()), 0);
    for (int j = 0; j < GetFieldCount(); ++j)
        rd->m_aFieldPresent[size_t(j)] = TableNameOf(rd->m_pFieldNames->GetAt(j)) == rootTable;
    // The record set now holds fewer fields, so positions must be renumbered after the flags are
    // set.
    MapFieldsToRecordset();
    std::vector<int> filled;
    AddLookupRules(nodes, root, relations, *rd->m_pFieldNames, rd->m_aLookupRules, rd->m_abLookupKey, filled);
    // These values follow from the keys in the row, so they are not for typing.
    for (int j : filled)
        SetColumnReadOnly(rd->m_aFieldColumns[size_t(j)], 1);
    return 1;
}

