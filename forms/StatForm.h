// The form of a statistics item in the runtime: a title row over a list
// whose columns are the statistics' units. A single-query statistics lists
// the rows of its grouped SELECT; a multi-query statistics shows one row in
// which every unit asks its own query, with the condition values typed into
// its condition-variable units. A statistics with chart draws a bar or pie
// chart of each row's statistic values in a column at the row's end, on
// the screen and on paper. A classified statistics is three such forms one
// under the other: its header, its grouped rows, and the classification of
// the current grouped row.
#pragma once

#include "forms/TableListForm.h"
#include "forms/Graph.h"
#include "forms/StatFormSql.h"
#include "forms/StatTrendDefinition.h"
#include "platform/gdi/Font.h"

#include <vector>

class CFormList;
class CUnitField;
class CViewRequest;
class CZarnDoc;

// The bars of one row chart: pixel heights, the baseline and the scale, from
// the row's values and the chart area's top and bottom. With one value the
// other end of the range is 0; a row whose values are all 0 has no range and
// draws only its baseline.
struct StatRowChart {
    std::vector<int> heights;
    int baseline = 0;
    GraphScale scale;
    BOOL baselineOnly = FALSE;
};
StatRowChart MakeStatRowChart(const std::vector<double>& values, int top, int bottom);

class CStatForm : public CTableListForm {
public:
    CStatForm(IFormHostView* view, CDC* dc, float zoom);

    // Places the title row and the form after the current form of the list
    // and runs the statistics the request names, with its condition as the
    // extra condition. Null, with the reason in the message batch and
    // nothing left in the list, when it cannot be shown.
    static CStatForm* OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                  int visibleRows);

    // The part of a classified statistics a form shows: its header, its
    // comprehensive rows, or the classification of the current one of them.
    enum Part { kWholePart = 0, kHeaderPart, kComprehensivePart, kClassPart };
    int GetPart() const { return m_nPart; }
    // The classification below a comprehensive form; null for other forms.
    CStatForm* GetClassForm() const { return m_pClassForm; }
    // The statement of the classification of the current comprehensive row.
    const CString& GetClassSelect() const { return m_strClassSelect; }

    BOOL IsStatForm() const override { return TRUE; }
    int GetTypeCode() const { return m_nTypeCode; }
    const CString& GetStatName() const { return m_strName; }
    // The statement the last single-query run opened.
    const CString& GetSelectText() const { return m_strSelect; }
    // 统计 with its picture; enabled for a multi-query statistics with
    // condition variables once a value was typed.
    CString GetStatButtonState(int* image, BOOL* enabled) const;
    // A multi-query statistics with condition variables runs again with the
    // values typed; other statistics: 0.
    BOOL RerunWithConditionValues();
    int Refresh(int announce = 0) override;

    // A grouped single-query statistics with rows can give a trend chart.
    BOOL CanMakeTrendChart() const;
    // The trend chart's definition from the statistics and the four texts
    // of its dialog; FALSE, with the reason in the batch, when it has none.
    BOOL MakeTrendDefinition(const CString& title, const CString& saveName, const CString& condition,
                             const CString& tip, StatTrendDefinition& out) const;

    BOOL HasStatChart() const { return IsChartStatCode(m_nTypeCode); }
    int GetChartType() const { return m_nChartType; }
    int SetChartType(int type);
    // The record area's menu by the statistics' kind: the chart menus only
    // where a chart is drawn, the plain read-only menu for the others.
    static UINT ContextMenuIdOf(int typeCode);
    int GetContextMenuId() override { return int(ContextMenuIdOf(m_nTypeCode)); }
    int OnKeyDown(UINT key) override;
    // The one row of a statistics without records keeps the cell on it, as
    // the condition row of an event does; without the project's database no
    // key moves it.
    int MoveActiveByKey(UINT key, int unused = 0) override;
    // 信息-打开数据表等, at 打开统计.
    int GetHelpTopic(int* id) const override;
    // The sort commands order the rows by the current column's content
    // without its alias; the statement is built again with that order.
    CString GetSortFieldName() override;
    int SortAscending() override;
    int SortDescending() override;
    // A header shows one row whatever its height.
    int ComputeVisibleRows() const override;
    // A computed row without records shows no record scroll bar.
    void OnMouseMove(int x, int y) override;
    int CheckFieldTypes(UINT titleId, UINT textId) override;
    // The statistics' kind, name and updatability, then the current column's
    // content (StatFormProperties.cpp).
    void AppendPropertyLines(CStringArray* lines, CString* query) override;

    // The typed condition values as the environment file keeps them; FALSE
    // for a statistics without condition variables.
    BOOL GetConditionValues(int* typeCode, CString* name, std::vector<BYTE>* blob) const;

    // The header's one row does not scroll.
    int OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel) override;

protected:
    void DrawRowCells(CDC* dc, CUnitArray* block, int top, int height, int skipCurrent, POSITION pos) override;
    void PrintRowExtra(CDC* dc, CUnitArray* block, const std::vector<int>& lefts, int top, int rowHeight) override;
    // The classification follows the current comprehensive row.
    void FollowCurrentRecord() override;

private:
    // A column of the form: the design unit's binding copied, and what the
    // statistics asks of it.
    struct StatColumn {
        int kind = 0;
        CString content;
        CString title;
        int fieldKind = 0;
        CString format;
        int number = 0;
        // 参与约束: its grouping value restricts the classification rows.
        int constrains = 0;
    };
    // A grouping item with the constraint flag of the unit that shows it.
    struct GroupingItem {
        StatGroupingItem field;
        int constrains = 0;
    };
    BOOL Load(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows, std::vector<CTableForm*>& placed);
    BOOL ReadDesign(CZarnDoc& doc);
    BOOL ReadClassifiedDesign(CFormList& design);
    void AddColumnsOf(CTableForm* form, std::vector<StatColumn>& columns) const;
    void AddColumn(const CUnitField* binding, std::vector<StatColumn>& columns) const;
    BOOL LoadClassified(CZarnDoc& doc, CDC* dc, int visibleRows, std::vector<CTableForm*>& placed);
    // A form for another part of this classified statistics, placed below
    // the list's current form; null (the form gone) when it cannot be.
    CStatForm* PlacePart(int part, std::vector<StatColumn>& columns, CZarnDoc& doc, CDC* dc, int rows,
                         std::vector<CTableForm*>& placed);
    BOOL RunClassifiedPart();
    // The classification's base statement and the grouping items, once.
    BOOL PrepareClassification();
    // The classification's statement for the current comprehensive row;
    // empty, with the reason in the batch, when a grouping value cannot be
    // read.
    CString BuildClassificationSelect();
    BOOL ReadGroupingValue(GroupingItem& item, COleVariant& value);
    void LoadClassification();
    StatSelectTexts SelectTexts() const;
    // The first line of the properties: the statistics' kind, and of a
    // classified statistics the part the form shows.
    const char* PropertyKindText() const;
    BOOL OpenRows(const CString& sql);
    int SortByColumn(const char* direction);
    BOOL PlaceColumns(CZarnDoc& doc, CDC* dc, int visibleRows, std::vector<CTableForm*>& placed);
    BOOL Run(BOOL rerun, BOOL keepValues);
    BOOL RunSingleQuery();
    BOOL RunMultiQuery(BOOL keepValues);
    BOOL CheckResultTypes();
    CString ComputeItemValue(const CString& content, int column);
    // The typed condition values put in for their tokens; FALSE when one
    // that is used is missing or no literal of its type.
    BOOL SubstituteTypedValues(CString& sql);
    std::vector<StatConditionVariable> ConditionVariables() const;
    void RestoreConditionValues();
    // The values just run with go to the document's environment records.
    void KeepConditionValues();
    void MakeVariablesEditable();
    void DrawRowChart(CDC* dc, CUnitArray* block, int top, int height);
    // The row chart of `block` in `cell`; printing passes the document that
    // converts the screen's lengths and font to the printer's, the screen null.
    void DrawChartIn(const CFormDocument* converter, CDC* dc, CUnitArray* block, const RECT& cell, CFont* font);

    CZarnDoc* m_pDoc = nullptr;
    CString m_strName;
    int m_nTypeCode = 0;
    int m_nChartType = 0;
    CString m_strExtra;
    CString m_strSelect;
    // The order the sort commands chose, in place of the item's.
    CString m_strSortOrder;
    // The item's query texts.
    CString m_strTable, m_strCondition, m_strGrouping, m_strOrdering, m_strConnect;
    std::vector<StatColumn> m_columns;
    int m_nPart = kWholePart;
    // A classified statistics' other parts while it is opened.
    std::vector<StatColumn> m_headerColumns, m_classColumns;
    CString m_strHeaderCondition, m_strClassCondition, m_strClassGrouping, m_strClassOrdering;
    CStatForm* m_pClassForm = nullptr;
    // The comprehensive form a classification belongs to.
    CStatForm* m_pMasterStat = nullptr;
    BOOL m_bClassPrepared = FALSE;
    CString m_strClassBase;
    CString m_strClassSelect;
    std::vector<GroupingItem> m_groupingItems;
    // The comprehensive row whose classification shows; -1 before the first.
    int m_nClassOfRecord = -1;
    // The column the row chart is drawn in; -1 without a chart.
    int m_nChartColumn = -1;
    std::vector<int> m_chartColumns;
    CFont m_labelFont;
};
