// The form of an event: a data view form through which the records of one
// table are added, changed or deleted, one by one or all that match typed
// conditions. In its least form it keeps the event's kind and mode and
// answers the respond button's state from them; opening an event from its
// definition and carrying out its actions are not built.
#pragma once

#include "forms/DataViewForm.h"

class CEventForm : public CDataViewForm {
public:
    // kind: 添加事件, 更改事件 or 删除事件; mode: 允许更改, 浏览更改, 条件更改, 浏览删除 or 条件删除.
    CEventForm(IFormHostView* view, CDC* dc, float zoom, const CString& kind, const CString& mode);

    BOOL IsEventForm() const override { return TRUE; }
    // The respond button's caption; image -1 and enabled left alone mean the
    // caller keeps what it has.
    CString GetEventButtonState(int* image, BOOL* enabled) const;
    // The event's action is not built: nothing is done, 0.
    BOOL ExecuteEvent();

private:
    CString m_strKind;
    CString m_strMode;
};
