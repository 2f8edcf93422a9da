// What a record-bound form asks of the record-hint popup: the records of the
// hint's statement beside the unit being typed into, positioned on the typed
// value, and where a picked record's values go. The program installs the
// popup; without one no hint shows.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/Rect.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"

#include <functional>
#include <vector>

class CRegularForm;
class CZarnDoc;
struct FieldDefinition;

// The hint of a unit as its binding keeps it: the hint table (or a select
// statement in its place), the field the records are ordered and found by,
// the fields shown (all when empty) and the filter condition.
struct RecordHintDefinition {
    CString table;
    CString statement;
    CString orderField;
    CStringArray fields;
    CString filter;
};

struct RecordHintRequest {
    CRegularForm* form = nullptr;
    CZarnDoc* doc = nullptr;
    CString sql;
    // The field the typed value is found in; none for a statement of its own.
    CString positionField;
    COleVariant value;
    // The unit on the screen.
    CRect screen;
    // The asker's source kind and text: they keep its popup layout apart.
    int sourceKind = 0;
    CString sourceText;
    // The hint record's fields taken on a pick and the form's columns they
    // go into, pairwise.
    CStringArray sourceFields;
    std::vector<int> targetColumns;
};

// Non-zero when the popup shows records.
using RecordHintPopup = std::function<int(const RecordHintRequest&)>;

// Returns the popup installed before.
RecordHintPopup SetRecordHintPopup(RecordHintPopup popup);
int ShowRecordHintPopup(const RecordHintRequest& request);
BOOL HasRecordHintPopup();
// The form the popup last showed for; null once that form is gone.
CRegularForm* RecordHintOwnerForm();
void ForgetRecordHintForm(const CRegularForm* form);

// A hint source that is a select statement of its own, not a table.
BOOL IsRecordHintStatement(const CString& source);

// The statement of a hint: its fields (or all) from its table, under the
// non-empty conditions, ordered by its field; a select statement of its
// own under the conditions as they are written into it by the form.
CString BuildRecordHintSql(const RecordHintDefinition& hint, const CStringArray& conditions);
