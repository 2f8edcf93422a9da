// The action of a conditional event: every record of a table that a typed
// condition selects is deleted, or changed by a typed update text, through
// the table's data triggers when it has them and within the person's rights
// on the event and on each table. Every outcome goes to the message batch.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

#include <functional>
#include <vector>

class CDaoRecordset;
class CProjectDatabase;
class CZarnDoc;

// One condition unit: the table its binding names and its text as typed.
struct EventCondition {
    CString table;
    CString text;
};

class CEventConditionRun {
public:
    // eventName: the event whose right is checked; triggers: the form uses
    // the data triggers.
    CEventConditionRun(CZarnDoc& doc, CProjectDatabase& database, const CString& eventName, BOOL triggers);

    // TRUE when nothing failed; the summary closes the batch's texts.
    BOOL Delete(const std::vector<EventCondition>& conditions);
    BOOL Change(const std::vector<EventCondition>& conditions);

    // The right allows the action: deleting 0, 4, 6 or 7, changing 0, 3, 5 or 7.
    static BOOL RightAllows(WORD right, BOOL deleting);
    // The condition without its leading blanks, " WHERE " put in front of
    // one that does not begin with "where " (any letter case).
    static CString DeleteCondition(const CString& text);
    // The update text split at its first top-level " WHERE ": what stands
    // before it, and the rest from " WHERE " on (empty without one).
    static void SplitUpdateText(const CString& text, CString* setPart, CString* wherePart);
    // "[f] = literal AND [g] IS NULL ..." over the record's fields, memo and
    // long-binary fields left out, each term meeting the stored value
    // exactly (a single-precision one as single precision); empty when no
    // field can be compared.
    static CString RecordMatch(CDaoRecordset& records, const CStringArray& fields);

private:
    BOOL CheckRights(const std::vector<EventCondition>& conditions, BOOL deleting);
    BOOL RunUnits(const std::vector<EventCondition>& conditions, BOOL deleting,
                  const std::function<BOOL(const EventCondition&, BOOL* stop)>& run);
    BOOL DeleteFromTable(const EventCondition& condition);
    BOOL DeleteThroughTriggers(const EventCondition& condition, const CString& where);
    BOOL ChangeTable(const EventCondition& condition, const CString& text, BOOL* stop);
    BOOL ChangeThroughTriggers(const EventCondition& condition, const CString& text, BOOL* stop);
    // The DAO execute of one action statement; the records it affected.
    BOOL ExecuteStatement(const CString& sql, LONG* affected);

    CZarnDoc& m_doc;
    CProjectDatabase& m_database;
    CString m_strEventName;
    BOOL m_bTriggers;
};
