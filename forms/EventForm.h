// The form of an event: a data view form, in the event's designed layout,
// through which the records of one table are added, changed or deleted one
// by one, or all records that typed conditions select are changed or
// deleted at once. Browsing events show the event table's records;
// conditional events one blank row of the design's cells, whose condition
// units each name the table their condition is for.
#pragma once

#include "forms/DataViewForm.h"
#include "forms/EventConditionRun.h"

#include <vector>

class CEventForm : public CDataViewForm {
public:
    // kind: 添加事件, 更改事件 or 删除事件; mode: 允许更改, 浏览更改, 条件更改, 浏览删除 or 条件删除.
    CEventForm(IFormHostView* view, CDC* dc, float zoom, const CString& kind, const CString& mode);

    // Places the event's form after the current form of the list, as the data
    // view places a table's; null with the reason in the message batch.
    static CEventForm* OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                   int visibleRows);

    BOOL IsEventForm() const override { return TRUE; }
    // The respond button's caption; image -1 and enabled left alone mean the
    // caller keeps what it has.
    CString GetEventButtonState(int* image, BOOL* enabled) const;
    // The event's action; 1 when nothing failed.
    BOOL ExecuteEvent();

    int CanAddRecords() const override;
    int CanCommit() const override;
    int CanDeleteCurrent() const override;
    int CanDeleteRecords() const override;
    int CanEditActiveUnit(int key) override;
    // Leaving a record saves it: an edit the event does not allow is
    // dropped and the reason shown (480, 479) instead.
    int SaveRecord() override;
    int GetHelpTopic(int* id) const override;
    // The records are written to the form's one source table, else to the
    // event's table.
    CString GetTriggerTableName() const override;
    // A field whose type the table no longer has is named as the event's.
    int CheckFieldTypes(UINT titleId, UINT textId) override;
    // The conditional events' menus run them (423 执行条件删除, 424
    // 执行条件更改); the others have no menu of their own (-1).
    int GetContextMenuId() override;
    // The condition row keeps the cell on its one row: Enter, Down and Tab
    // move right, Up left, and neither passes the row's ends.
    int MoveActiveByKey(UINT key, int unused = 0) override;
    int OnKeyHook(UINT key) override;
    // With records the event shows one record whatever the height; the
    // condition row lays out as any combined form.
    int LayoutRecordRows(int height) override;
    // Over the condition row's scroll strip the pointer stays an arrow:
    // there are no records to scroll.
    void OnMouseMove(int x, int y) override;
    // A saved change (of a change event) or an added record is printed at
    // once when the event asks for it (EventFormPrint.cpp).
    void RecordChanged() override;
    void RecordAdded() override;
    int GetPrintFlag() const { return m_nPrintFlag; }

    const CString& GetEventKind() const { return m_strKind; }
    const CString& GetEventMode() const { return m_strMode; }
    BOOL IsConditional() const;
    // A unit of the design that holds a condition (delete) or an update
    // text (change) for the table its binding names.
    static BOOL IsConditionUnit(const CUnitField* binding);
    // The condition units' tables with their texts as they stand, in column order.
    std::vector<EventCondition> ReadConditions() const;

protected:
    BOOL ShowsRecords() const override { return !IsConditional(); }
    // The stored design gives its units the item's own texts; the units'
    // tests (a condition unit takes typed text, a browsing unit shows its
    // table's field) read the event's kind and mode.
    void OnTemplateLoaded(CFormList& design) override;

private:
    BOOL OpenEvent(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows);
    BOOL ReadDefinition(CZarnDoc& doc);
    // The columns of the condition units, in order.
    std::vector<int> ConditionColumns() const;
    int MoveAlongConditions(UINT key);
    BOOL IsAddEvent() const;
    // The confirmation question, when there is one; FALSE for No.
    BOOL Confirm() const;
    BOOL RunConditions(BOOL deleting);
    // An edit that must not be kept is dropped and the reason shown.
    BOOL RefuseEdit(UINT messageId);
    void PrintSavedRecord();

    CString m_strKind;
    CString m_strMode;
    CString m_strEventName;
    CString m_strPrompt;
    BOOL m_bTriggers = TRUE;
    // 0 none, 1 print, 2 print over a printed form.
    int m_nPrintFlag = 0;
};
