// CTrigger: the first-kind data triggers of one operation ("添加", "更改" or
// "删除") on one record of an active table, and the database transaction
// that every record write runs in. Never made by itself: every trigger
// object is a CTriggerCheck, which adds the second-kind triggers.
//
// Protocol of every writer: make and prepare while the record set stands on
// the record as it was; when not ready abandon the write; otherwise write,
// then Execute(TRUE), or Reset(TRUE, TRUE) when the write failed. The
// outermost live object owns the transaction (a savepoint when the caller
// holds one already); objects made while it lives join it. An object that
// is deleted neither executed nor reset rolls back: a write left behind by
// an error never commits.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/PtrArray.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"

#include <memory>
#include <vector>

class CCaseFormula;
class CDaoRecordset;
class IProjectDatabase;
class CTriggerCheck;
class CZarnDoc;
class ITriggerForm;

extern const char* const kTriggerAdd;    // "添加"
extern const char* const kTriggerChange; // "更改"
extern const char* const kTriggerDelete; // "删除"

class CTrigger {
public:
    virtual ~CTrigger();
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;

    virtual BOOL IsEmpty() const { return m_selected.GetSize() == 0; }
    virtual void DiscardAddPart(BOOL cancel);
    virtual CTriggerCheck* GetAddPart() const { return m_pAddPart; }
    // Adds the passive records a new active record refers to and lacks;
    // TRUE when at least one statement ran and all succeeded.
    virtual BOOL AutoAddPassiveRecords();
    virtual BOOL IsReady() const { return m_bReady; }
    virtual BOOL Execute(BOOL commit);
    // Before the record is written. source: the SQL text or table the
    // record set was opened from, to open it again.
    virtual BOOL Prepare(const CString& table, CZarnDoc* doc, CDaoRecordset* recordset, const CString& operation,
                         ITriggerForm* form, BOOL ownsRecordset, const char* source);
    // cancel: roll back rather than commit when the transaction ends here.
    virtual int Reset(BOOL cancel, BOOL endTransaction);
    virtual BOOL ConfirmDeferred() { return TRUE; }
    virtual BOOL CaptureKeyValues();
    virtual BOOL HasKeyChanged();
    virtual BOOL HasTriggerKeyChanged(int selected);

    BOOL IsDone() const { return m_bDone; }
    BOOL RanAsParts() const { return m_bRanAsParts; }
    // Field names and SQL value texts of the record an INSERT statement
    // writes: the values of an object made for a statement, without a record set.
    void SetStatementValues(const CStringArray* pairs);
    // The trigger objects alive, and the alarm texts collected for the
    // outermost one to show after its commit.
    static int GetLiveCount();
    static const CStringArray& GetAlarms();
    // A writer that holds the transaction itself (the import) holds the
    // alarms too: they show when it commits and go when it rolls back.
    class AlarmHold {
    public:
        AlarmHold();
        ~AlarmHold();
        AlarmHold(const AlarmHold&) = delete;
        AlarmHold& operator=(const AlarmHold&) = delete;
        void Commit() { m_bCommitted = TRUE; }

    private:
        BOOL m_bCommitted = FALSE;
    };
    static BOOL AlarmsHeld();

protected:
    CTrigger();

    // The relation condition " WHERE ([P].[k] = v AND ...)" that finds the
    // passive record of the current active record; empty without relation.
    // assignments: "k=v,..." beside it.
    CString RelationCondition(const CString& passive, const CString& active, CString* assignments = nullptr);
    // " WHERE ([T].[f] = v AND ...)" over every field of T's stored
    // definition, with the current record's values.
    CString RecordCondition(const CString& table);
    // The value of a field of the current active record; FALSE when there
    // is none to read.
    BOOL ReadActiveField(const CString& field, COleVariant& value);
    CString ActiveFieldSqlText(const CString& field);
    BOOL IsOutermost() const;
    // Begins the transaction when this object is the outermost one.
    BOOL BeginOwnTransaction();
    // Commits (success) or rolls back the transaction this object began;
    // FALSE when ending it failed.
    BOOL EndOwnTransaction(BOOL success);
    void RollbackKeepingPosition();
    void DeleteParts(BOOL cancel);
    IProjectDatabase* Database() const;
    CDaoRecordset* OpenSnapshot(const CString& sql);
    const CString& FirstDef(int selected, int column) const;
    CString Operation() const { return m_strOperation; }
    void CheckAlarms();
    static CStringArray& AlarmList();
    BOOL GetValue(int selected, const CString& passive, CStringArray& columns, CStringArray& values,
                  CUIntArray& kinds);

    BOOL m_bSubTrigger = FALSE;
    BOOL m_bIndirect = FALSE;
    CTriggerCheck* m_pDeletePart = nullptr;
    CTriggerCheck* m_pAddPart = nullptr;
    BOOL m_bRanAsParts = FALSE;
    int m_nInteractive = 1;
    BOOL m_bCancelled = FALSE;
    BOOL m_bInTransaction = FALSE;
    BOOL m_bTransactionEnded = FALSE;
    BOOL m_bDone = FALSE;
    CString m_strSource;
    CStringArray m_passiveWheres;
    CString m_strTable;
    BOOL m_bReady = TRUE;
    CUIntArray m_selected;
    CUIntArray m_selectedKept;
    CUIntArray m_numbers;
    CString m_strOperation;
    CDaoRecordset* m_pRecordset = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    ITriggerForm* m_pForm = nullptr;
    CPtrArray m_checkRecordsets;
    BOOL m_bAutoAdded = FALSE;
    BOOL m_bActiveUpdated = FALSE;
    std::vector<COleVariant> m_oldValues;
    std::vector<COleVariant> m_keyValues;
    CUIntArray m_keyStart;
    BOOL m_bOwnsRecordset = FALSE;
    CStringArray m_protectedFields;
    std::vector<COleVariant> m_protectedValues;
    BOOL m_bExecuted = FALSE;
    CStringArray m_statementValues;

private:
    void SelectFirstKind();
    void CaptureProtectedFields();
    BOOL ProtectedFieldsUnchanged();
    BOOL ReadOldValues();
    BOOL MakeParts();
    BOOL RunParts();
    BOOL ActiveValue(int selected, COleVariant& value, BOOL lenient);
    CCaseFormula* FormulaOf(int selected);
    BOOL RunUpdate(int selected);
    BOOL BuildSetPart(int selected, const COleVariant& newValue, const CString& where, CString& set);
    BOOL PassiveFieldValue(int selected, const CString& where, COleVariant& value);
    BOOL ExtremeValue(int selected, const COleVariant& value, const CString& where, CString& text);
    void ReopenForOdbc();
    void FailUpdate(int selected);
    BOOL AutoAddFor(int selected);
    BOOL IsTriggerFieldOf(int selected, const CString& passive, const CString& field) const;

    std::vector<std::unique_ptr<CCaseFormula>> m_ownFormulas;
};

// Update of the record being edited or added; when it lacks a related record
// (3201, or 3146 through ODBC) and `adder` adds the missing passive records,
// Update once more. Other errors pass to the caller.
void UpdateAddingPassiveRecords(CDaoRecordset& records, CTrigger* adder);

// A first-kind trigger, else a second-kind one, of the document has this
// active table and operation: bulk writes then go record by record.
BOOL IsTriggerField(const CString& table, CZarnDoc* doc, const CString& operation);
