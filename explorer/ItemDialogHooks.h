// The shared dialogs that the design tree, its rename dialog and the
// navigator open: the picker of the project's icons, the insert-form dialog
// of a new item's first form, the statistics-chart dialog and the query
// dialog of a table or view. The program installs them (they belong to the shared dialogs);
// without them the icon number is typed and a new item starts empty.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>
#include <vector>

class CWnd;
class CZarnDoc;

// TRUE after OK, with the chosen number in `icon` (set before to the one shown).
using IconPicker = std::function<BOOL(CZarnDoc* doc, BOOL editable, int& icon, CWnd* parent)>;

struct NewFormSettings {
    int rows = 5;
    int columns = 5;
    int rowHeight = 30;
    int columnWidth = 60;
    // 0 below the current form, 1 above it, -1 without one.
    int placement = -1;
};
// The insert-form dialog titled "初始化": the placement choice (-1 none, 0
// below only, 1 above only, 2 both) and the document's file-mode value;
// TRUE after OK with the settings.
using NewFormAsker = std::function<BOOL(int placementMode, int value, NewFormSettings& settings, CWnd* parent)>;

// The statistics-chart dialog titled "初始化": TRUE after OK with the number
// of statistic items in `columns` and the cell size.
using ChartFormAsker = std::function<BOOL(NewFormSettings& settings, CWnd* parent)>;

class CTableForm;
// The insert-form dialog's placement choice for a form to come beside
// `active`: -1 none, 0 below only (a page header), 1 above only (a page
// footer), 2 either.
int NewFormPlacementMode(const CTableForm* active);

void SetIconPicker(IconPicker picker);
const IconPicker& GetIconPicker();
void SetNewFormAsker(NewFormAsker asker);
const NewFormAsker& GetNewFormAsker();
void SetChartFormAsker(ChartFormAsker asker);
const ChartFormAsker& GetChartFormAsker();

// The query dialog's answer: the statement made of the condition, the
// condition, and the read-only and record-list choices.
struct QueryAnswer {
    CString sql;
    CString condition;
    BOOL readOnly = TRUE;
    BOOL recordList = FALSE;
    // A view whose own record source has a condition: opened as the view
    // itself with the condition on it, not through the statement.
    BOOL viewOwnCondition = FALSE;
};
// TRUE after 查询 with the answer; without it the navigator's query does nothing.
using QueryAsker = std::function<BOOL(CZarnDoc* doc, const CString& name, BOOL isTable, BOOL readOnlyChangeable,
                                      QueryAnswer& answer, CWnd* parent)>;

void SetQueryAsker(QueryAsker asker);
const QueryAsker& GetQueryAsker();

// What a design query with a custom condition opens with: the condition
// typed in its extra-condition dialog and the values typed for the
// parameters its parameter text names (as typed: they are bound, never
// written into the statement).
struct DesignQueryAnswer {
    CString condition;
    std::vector<CString> paramNames;
    std::vector<CString> paramValues;
};
// FALSE after 取消 in either dialog; without it nothing is asked.
using DesignQueryAsker = std::function<BOOL(CZarnDoc* doc, const CString& name, DesignQueryAnswer& answer, CWnd* parent)>;

void SetDesignQueryAsker(DesignQueryAsker asker);
const DesignQueryAsker& GetDesignQueryAsker();
