// The SQL texts of a data view: the master SELECT of a table or of a view
// over another database, the tables a typed SELECT reads, and the key
// equalities that select a master record's detail records. Names go in
// through BracketName and values through the literal builders, so no name or
// value can change a statement; the condition is the request's own SQL.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/StringArray.h"
#include "platform/core/String.h"

#include <vector>

// The condition after a SELECT: as it stands when it holds the keyword WHERE
// outside quotes and brackets, else after " WHERE "; nothing for an empty one.
CString AppendViewCondition(const CString& sql, const CString& condition);
// 1 when the text has at least six characters and starts "where " in any case.
int StartsWithWhere(const CString& text);

// "SELECT [a],[b] FROM [T]" and the condition; "SELECT  FROM [T]" without fields.
CString BuildTableSelect(const CStringArray& fieldNames, const CString& table, const CString& condition);

// The select list of the bound fields over a table request: its own
// statement from FROM on when it has one (a saved query's condition and
// order), else the table and the condition as BuildTableSelect adds them.
CString BuildTableRequestSelect(const CStringArray& fieldNames, const CString& table, const CString& condition,
                                const CString& ownSql);

// The tables of a typed SELECT appended to `tables`, its FROM list cut at a
// top-level WHERE, ORDER BY, GROUP BY or HAVING; *singleTable 1 unless the list
// has a comma. A text without FROM leaves both alone.
void ParseSourceTables(const CString& sql, CStringArray& tables, int* singleTable);

// The SELECT of a view over another database: the flagged fields ("t.f" as
// [t].[f]) of the distinct tables, " IN " path and the condition. Empty with
// *messageId 496 (no field) or 497 (an empty name).
struct ExternalSelectParts {
    CStringArray fieldNames;
    std::vector<int> mainTableFlags;
    CString inPath;
    CString condition;
};
CString BuildExternalSelectText(const ExternalSelectParts& parts, CStringArray& tables, int* singleTable,
                                unsigned* messageId);

// "[detail].[key1]=v1 AND [detail].[key2]=v2" for the master's key values in
// order. FALSE, with an empty text, when a value is Null or has no literal:
// the detail then shows no records. Extra detail keys are not read.
BOOL BuildKeyEqualities(const CString& detailTable, const CStringArray& detailKeys,
                        const std::vector<COleVariant>& masterValues, CString& equalities);
// The literal of a record's value: texts quoted with inner quotes doubled,
// numbers plain, dates between "#", yes/no as True or False. FALSE for Null,
// empty and values without a literal.
BOOL RecordValueLiteral(const COleVariant& value, CString& literal);

// The detail fields of a relation row [relation, master table, detail table,
// master 1, detail 1, ...] paired with the master's key fields: FALSE when the
// master has no key or the relation names fewer pairs than it has keys.
BOOL PairDetailKeys(const CStringArray& relation, int masterKeyCount, CStringArray& detailKeys);
