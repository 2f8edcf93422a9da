// The forms of the record-bound family that the document builds into the
// generated layouts of new items: the automatic record list, the title
// row and the statistics chart form. The forms layer installs their maker at start-up; the document asks
// through it, as it may not know those classes.
#pragma once

#include "grid/TableFieldDefs.h"
#include "platform/core/String.h"

#include <vector>

class CDC;
class CTableForm;
class IFormHostView;

class IGeneratedLayoutForms {
public:
    virtual ~IGeneratedLayoutForms() = default;
    // A new automatic record list form (field columns) at the zoom.
    virtual CTableForm* NewAutoListForm(IFormHostView* view, CDC* dc, float zoom) = 0;
    // The list's columns become statistics result columns.
    virtual void MakeStatisticsList(CTableForm* list) = 0;
    // The list's columns show the detail table's fields, in order, for the
    // relation of the main table with it.
    virtual void BindDetailColumns(CTableForm* list, const CString& mainTable, const CString& detailTable,
                                   const std::vector<TableFieldRecord>& fields, const CString& relation) = 0;
    // A new title row form at zoom 1.0, and the switch into its editing mode.
    virtual CTableForm* NewTitleRowForm(IFormHostView* view, CDC* dc) = 0;
    virtual void FinishTitleRow(CTableForm* row) = 0;
    // A new statistics chart form for that many statistic items.
    virtual CTableForm* NewStatChartForm(IFormHostView* view, CDC* dc, float zoom, int items) = 0;
};

// The installed maker; null until the forms layer installs one.
IGeneratedLayoutForms* GetGeneratedLayoutForms();
void SetGeneratedLayoutForms(IGeneratedLayoutForms* forms);
