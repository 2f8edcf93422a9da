// The form of a statistics item: a data view form that shows grouped
// results of one or several queries. In its least form it answers the
// respond button's state; running the statistics again with typed condition
// values (multi-query statistics) is not built.
#pragma once

#include "forms/DataViewForm.h"

class CStatForm : public CDataViewForm {
public:
    CStatForm(IFormHostView* view, CDC* dc, float zoom) : CDataViewForm(view, dc, zoom) {}

    BOOL IsStatForm() const override { return TRUE; }
    // 统计 with its picture; enabled only for a multi-query statistics with
    // condition values typed, which is not built: never.
    CString GetStatButtonState(int* image, BOOL* enabled) const;
    // Only multi-query statistics run again; none is built: 0.
    BOOL RerunWithConditionValues() { return FALSE; }
};
