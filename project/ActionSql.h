// Running one UPDATE, INSERT or DELETE statement on the project database so
// that the data triggers of the written table still apply: a table with
// triggers for the operation is written inside a trigger object (or the
// statement is refused), one without runs the statement as it is.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

class CZarnDoc;

// options: DAO execute options (dbFailOnError is always added).
// keyPairs: for an INSERT, field name and SQL value text, ..., of the record
// it writes. autoAdd: a missing related record may be added by the triggers
// and the statement tried again. alreadyExists (may be null): an INSERT hit
// an existing key, which is no error. statementTable: the table whose active
// update expressions run this statement. The reasons of a FALSE are in the
// message batch.
BOOL ExecuteActionSql(CZarnDoc* doc, const CString& sql, int options, BOOL triggersAllowed,
                      const CStringArray* keyPairs, BOOL autoAdd, int interactive, BOOL* alreadyExists,
                      const char* statementTable);
// What an action statement writes, read with the engine's own lexer: the
// table, the operation ("更改", "添加", "删除"), the table's alias, where the
// statement starts after its PARAMETERS part (0 for none) and where its
// top-level WHERE starts (-1 for none; INSERT has none).
struct ActionStatement {
    CString table, operation, alias;
    int start = 0;
    int where = -1;
};
// FALSE with a message for a statement that cannot be read, TRUE with the
// table and operation empty for text that is no action statement.
BOOL ReadActionStatement(const CString& sql, ActionStatement& statement);
BOOL ReadActionStatement(const CString& sql, CString& table, CString& operation);
// The records of the statement's table it writes, for the triggers to check
// before it runs: its PARAMETERS part, so that they read as parameters and
// not as fields, and its WHERE (an INSERT's keys are added by the caller).
CString ActionSelection(const CString& sql, const ActionStatement& statement);
// Records affected by the last statement that ExecuteActionSql ran.
LONG GetActionRecordsAffected();
