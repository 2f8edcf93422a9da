// CTriggerCheck: the trigger object every writer of records makes for one
// operation on one record. Beside the first-kind triggers of CTrigger it
// checks the conditions of the second-kind triggers before or after the
// write and runs their update expressions.
#pragma once

#include "project/CalcSections.h"
#include "project/Trigger.h"

#include <array>

class CTriggerCheck : public CTrigger {
public:
    // interactive: 1 lets "是/否" conditions ask the user, 0 never asks.
    explicit CTriggerCheck(int interactive);
    // Interaction 1, prepared at once with no exclusion list.
    CTriggerCheck(const CString& table, CZarnDoc* doc, CDaoRecordset* recordset, const CString& operation,
                  ITriggerForm* form, BOOL ownsRecordset, const char* source);
    ~CTriggerCheck() override;

    // excluded: names of second-kind triggers to leave out (may be null).
    virtual BOOL PrepareChecked(const CString& table, CZarnDoc* doc, CDaoRecordset* recordset,
                                const CString& operation, ITriggerForm* form, BOOL ownsRecordset, const char* source,
                                const CStringArray* excluded);
    BOOL Execute(BOOL commit) override;
    int Reset(BOOL cancel, BOOL endTransaction) override;
    BOOL ConfirmDeferred() override;
    BOOL CaptureKeyValues() override;
    BOOL HasKeyChanged() override;
    BOOL HasTriggerKeyChanged(int selected) override;
    virtual BOOL HasListedKeyChanged() { return FALSE; }

    // Marks an object made for an action statement on `table`: its own
    // active update expressions are not run again through it.
    void SetStatementTable(const CString& table) { m_strStatementTable = table; }
    void SetIndirect(BOOL indirect) { m_bIndirect = indirect; }
    void SetSubTrigger() { m_bSubTrigger = TRUE; }

private:
    // Texts to show and questions to ask that a half of a split change keeps
    // for its execution.
    struct Deferred {
        CStringArray texts;
        CStringArray questions;
    };

    const CString& SecondDef(int selected, int column) const;
    BOOL CheckActiveCondition(int selected, Deferred* deferred);
    BOOL CheckPassiveCondition(int selected, Deferred* deferred);
    // The outcome of a condition that found no record.
    BOOL ConditionFailed(int selected, const CString& text, const CString& required, const CString& defaultText,
                         Deferred* deferred);
    // Yes cancels: string 503 and FALSE.
    BOOL Ask(const CString& question);
    void Tell(const CString& text, Deferred* deferred);
    BOOL HasRecords(const CString& sql, BOOL* opened);
    BOOL RunAfterChecks();
    BOOL RunActiveUpdate(int selected);
    BOOL RunPassiveUpdate(int selected);
    // The text with its "<Calc>" sections computed; FALSE when one cannot be.
    BOOL ExpandCalc(CString& text);
    BOOL EvaluateCalc(const CString& formula, CalcSectionValue& value);
    void FreeDeferred();

    CString m_strStatementTable;
    CUIntArray m_checkSelected;
    std::vector<COleVariant> m_checkKeyValues;
    CUIntArray m_checkKeyStart;
    CStringArray m_checkKeyFields;
    BOOL m_bCheckExecuted = FALSE;
    CStringArray m_checkPassiveWheres;
    std::vector<std::unique_ptr<Deferred>> m_deferred;
    CUIntArray m_checkNumbers;
};
