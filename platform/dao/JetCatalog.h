// The definitions SQLite cannot hold itself, kept in catalog tables of the
// database, and the SQLite schema made from them: typed columns with their
// checks, defaults and collation, triggers for validation rules and required
// index fields, indexes, and the foreign keys of relations (added by
// rebuilding the foreign table).
#pragma once

#include "platform/dao/DaoInfos.h"
#include "platform/dao/JetConnection.h"

#include <vector>

namespace jet {

struct TableDefinition {
    CString name;
    LONG attributes = 0;
    CString validationRule, validationText;
    CString sourceTable, connect;
    std::vector<CDaoFieldInfo> fields;
};

// Creates a table with its fields (3010 when it exists, 3191 for a repeated
// field, 13 for a default that does not fit its field).
void CreateTable(JetConnection& c, const TableDefinition& def);
// Throws 3075 naming the table and field when the field's validation rule
// cannot be made into a check; nothing is created.
void CheckFieldRule(const CString& table, const CDaoFieldInfo& field);
// Records a linked table (its rows stay in the other database).
void CreateLinkedTable(JetConnection& c, const TableDefinition& def);
void DropTable(JetConnection& c, const CString& name);
// Adds fields to an existing table (the table is rebuilt).
void AddFields(JetConnection& c, const CString& table, const std::vector<CDaoFieldInfo>& fields);
void DropField(JetConnection& c, const CString& table, const CString& field);
void SetTableRule(JetConnection& c, const CString& table, const CString& rule, const CString& text);

void CreateIndex(JetConnection& c, const CString& table, const CDaoIndexInfo& index);
void DropIndex(JetConnection& c, const CString& table, const CString& name);

void CreateRelation(JetConnection& c, const CDaoRelationInfo& relation);
void DropRelation(JetConnection& c, const CString& name);

void SaveQuery(JetConnection& c, const CString& name, short type, const CString& sql, const CString& connect, bool asView,
               const std::string& viewSql);
void DropQuery(JetConnection& c, const CString& name);

// The next value of an autonumber field, as a new record shows it.
// `schema` names the attached database of another file's table; empty for this file's.
long long NextAutoNumber(JetConnection& c, const CString& table, const CString& field,
                         const std::string& schema = std::string());

} // namespace jet
