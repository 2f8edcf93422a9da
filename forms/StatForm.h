// The form of a statistics item in the runtime: a data view in the
// statistics' designed layout whose records are not a table's but the rows
// of the grouped SELECT the definition makes, read only. A single-query
// statistics shows one record row per result row; a multi-query statistics
// one row in which every cell asks its own query, with the values typed
// into its condition-variable cells. A statistics with chart draws the bar
// or pie chart of each row in the chart cell of its chart page, over the
// bars' own cells. A classified statistics opens as two forms: its header,
// then its comprehensive rows, each with the classification of its group
// listed below it (the template's last form, an inner form of the row).
#pragma once

#include "forms/DataViewForm.h"
#include "forms/Graph.h"
#include "forms/StatFormSql.h"
#include "forms/StatTrendDefinition.h"
#include "platform/gdi/Font.h"

#include <map>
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

class CStatForm : public CDataViewForm {
public:
    CStatForm(IFormHostView* view, CDC* dc, float zoom);

    // Places the statistics the request names after the current form of the
    // list and runs it, with the request's condition as the extra condition.
    // A classified statistics with a header places two forms, the header
    // first; the one returned is the last. Null, with the reason in the
    // message batch and nothing left in the list, when it cannot be shown.
    static CStatForm* OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                  int visibleRows);

    BOOL IsStatForm() const override { return TRUE; }
    int GetTypeCode() const { return m_nTypeCode; }
    const CString& GetStatName() const { return m_strName; }
    // The statement the last run opened.
    const CString& GetSelectText() const { return m_strSelect; }
    // The header form of a classified statistics: its one header row.
    BOOL IsHeaderMode() const { return m_bHeaderMode; }
    // The comprehensive rows list the classification of their group.
    BOOL HasClassification() const { return m_bHasClassification; }
    // The statistics' own independent statistics, then its classification's
    // or, without one, its sub-structures' (StatFormClassified.cpp).
    int CollectIndependentStatistics() override;
    // The column of the classification in each comprehensive row; -1 without.
    int GetClassColumn() const { return m_nClassColumn; }
    // The classification form, whose lines print under each comprehensive
    // record; null without a classification.
    CRegularForm* GetSubViewForm() const override;
    // The classification's lines of the record the record set stands on,
    // read only; null when it has none to read.
    CDaoRecordset* OpenSubViewRecordset() override;
    // The statement that read the classification of a loaded row.
    CString GetClassSelectOfRow(int row) const;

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
    // 单元背景 takes a solid colour only: the current cell's and its
    // column's from then on; with a chart every row's cell of the column,
    // whose bars take it too. In the classification its own lines'.
    int SetFillOfSelection(const FillBlock& fill) override;
    int GetChartType() const { return m_nChartType; }
    int SetChartType(int type);
    // Where the chart of a row is drawn: the chart page's chart cell in that
    // row, form pixels; empty without a chart.
    CRect GetRowChartRect(int row) const;
    // The record area's menu by the statistics' kind: the chart menus only
    // where a chart is drawn, the plain read-only menu for the others.
    static UINT ContextMenuIdOf(int typeCode);
    // A cell holding a picture, an object, a metafile, a file or formatted
    // text with an object at the caret has its read-only menu first.
    int GetContextMenuId() override;
    // A statistics is read only, whatever part of it the cursor is in.
    void ShowUpdatableState() override;
    void OnInnerFormSwitched() override;
    // The header and the comprehensive part of one statistics keep their
    // layouts apart wherever they stand in the list.
    int GetSettingsKey(int listIndex) const override { (void)listIndex; return m_bHeadFormRemoved; }
    // Without its header form the template's forms stand one place before
    // where their calculations were designed.
    int GetCalcRowShift() const override { return m_bHeadFormRemoved ? -1 : 0; }
    int OnKeyDown(UINT key) override;
    // The one row of a multi-query statistics keeps the cell on its value
    // cells, as the condition row of an event does; without the project's
    // database no key moves it.
    int MoveActiveByKey(UINT key, int unused = 0) override;
    // The rows are results: no move goes past the last one to a new-record row.
    CUnit* MoveToCell(int row, int column, int flags) override;
    // A result row follows the current one (or the count is not yet known).
    int HasLaterResult() const;
    // The last result row known (above the first row when there is none).
    int LastResultRow() const;
    int OnKeyHook(UINT key) override;
    // 信息-打开数据表等, at 打开统计.
    int GetHelpTopic(int* id) const override;
    // The sort commands order the rows by the current column's content
    // without its alias; the statement is built again with that order.
    CString GetSortFieldName() override;
    int CanSortByColumn() override;
    int SortAscending() override;
    int SortDescending() override;
    // The header and the multi-query row show one record row whatever the height.
    int LayoutRecordRows(int height) override;
    // A computed row without records shows no record scroll bar.
    void OnMouseMove(int x, int y) override;
    int CheckFieldTypes(UINT titleId, UINT textId) override;
    // The statistics' kind, name and updatability, then the current column's
    // content (StatFormProperties.cpp).
    void AppendPropertyLines(CStringArray* lines, CString* query) override;
    // A condition variable's cell offers the choices of its input list
    // below it; the one picked is typed into the cell.
    void ShowCellChoices(int dropDown) override;
    int OnChoiceListPick(const CString& label) override;
    // The header's one row does not scroll.
    int OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel) override;

    // The typed condition values as the environment file keeps them; FALSE
    // for a statistics without condition variables.
    BOOL GetConditionValues(int* typeCode, CString* name, std::vector<BYTE>* blob) const;

protected:
    BOOL ShowsRecords() const override;
    // A statistic, field or calculation with its content shows its value,
    // whatever text its cell kept from the label it was made from.
    BOOL ShowsRecordValue(const CUnitField& binding) const override;
    int RowsToShow(int rows) const override;
    // The definition's texts and kind; a classified template keeps its
    // header alone, or its comprehensive part with the classification.
    void OnTemplateLoaded(CFormList& design) override;
    // A classification is no sub-view: its lines are read by the grouping
    // values of its row, not by a master key.
    BOOL HasSubViewIn(const CFormList& design) const override { (void)design; return FALSE; }
    BOOL OpenMasterRecords(CZarnDoc& doc, const CViewRequest& request, CDC* dc) override;
    // A row read later shows its column's colour.
    bool NewCellAttributes(int column, CellTextAttributes& out) const override;
    // Each loaded row computes its calculated cells; a comprehensive row
    // reads the classification of its group.
    int AcceptLoadedRow(int row, CString& message) override;
    // Nothing is drawn past the last result row: no row takes a new record.
    int ShowsRow(int row) const override;
    // A chart statistics draws each row's chart over its chart cell.
    void DrawRowCells(CDC* dc, int row, int drawCurrent) override;
    void PrintExtra(CDC* dc, CUnitArray* block, const RECT* page, FormPrintState* state, POINT corner) override;

private:
    // A column of the form: its unit's statistics binding, and what the
    // statistics asks of it; kind 0 for a column the statistics does not read.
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
    BOOL OpenStatistics(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows, BOOL header);
    BOOL ReadDefinition(CZarnDoc& doc);
    void ReadColumns();
    void TypeGroupingColumns();
    std::vector<StatColumn> ColumnsOf(const CRegularForm& form) const;
    StatColumn ColumnOf(const CUnitField* binding) const;
    // The columns that show a content become the record fields: the
    // statement's items in column order.
    static int BindContents(CRegularForm& form, const std::vector<StatColumn>& columns);
    void SetColumnsReadOnly();
    BOOL Run(BOOL rerun, BOOL keepValues);
    BOOL RunSingleQuery();
    BOOL RunMultiQuery(BOOL keepValues);
    BOOL OpenRows(const CString& sql);
    BOOL CheckResultTypes();
    // The texts of a statement over the columns' contents and the statistics' table.
    StatSelectTexts TextsOf(const std::vector<StatColumn>& columns, const CString& condition,
                            const CString& grouping, const CString& ordering) const;
    StatSelectTexts SelectTexts() const;
    int SortByColumn(const char* direction);
    // The columns of the multi-query row the cursor stops in, in order.
    std::vector<int> ValueColumns() const;
    CString ComputeItemValue(const CString& content, int column);
    // The typed condition values put in for their tokens; FALSE when one
    // that is used is missing or no literal of its type.
    BOOL SubstituteTypedValues(CString& sql);
    std::vector<StatConditionVariable> ConditionVariables() const;
    void RestoreConditionValues();
    // The values just run with go to the document's environment records.
    void KeepConditionValues();
    const StatColumn* CurrentColumn() const;
    // The current condition variable's binding, its choices read from its
    // input-list text; null for another cell or a variable without choices.
    CUnitField* CurrentConditionChoices();
    const char* PropertyKindText() const;

    // ---- classification (StatFormClassified.cpp) ----
    void TrimTemplateForms(CFormList& design);
    BOOL PrepareClassification();
    // Comprehensive rows without contents: one row whose classification
    // lists all its lines.
    BOOL ListsClassificationAlone() const;
    BOOL ListClassificationAlone();
    BOOL BindClassification();
    // The classification's statement for the row the record set stands on;
    // empty, with the reason in the batch, when a grouping value cannot be read.
    CString BuildClassificationSelect();
    BOOL ReadGroupingValue(GroupingItem& item, COleVariant& value);
    int LoadRowInnerRecords(int row);
    // The classification's lines for the record the record set stands on,
    // into the record's cell; row -1 for a record outside the rows.
    int LoadClassificationLines(CUnitArray* record, int row);
    void LoadOffRowInnerRecords(CUnitArray* block) override;
    StatSelectTexts ClassSelectTexts() const;

    // ---- sub-structures (StatFormSubStructures.cpp) ----
    // Each detail form of a single-query statistics shows its contents, read
    // only, over its own table; FALSE, with the reason in the batch, when
    // one has no content or no table.
    BOOL BindSubStructures();
    // The detail's statement for the master row it stands in: its base, its
    // condition with the row's values put in, its grouping and its order.
    CString BuildSubStructSelect(int index);
    CDaoRecordset* OpenDetailRecordset(int ignored, int index) override;
    int LoadDetailsForRow(int row, CString* message) override;

    // ---- charts (StatFormChart.cpp) ----
    void CollectChartColumns();
    void ReadChartPage();
    // The row chart of `block` in `area` with its bars at `lefts`/`rights`;
    // printing passes the document that converts the screen's lengths and
    // font to the printer's, the screen null.
    void DrawChartIn(const CFormDocument* converter, CDC* dc, CUnitArray* block, const RECT& area,
                     const std::vector<int>& lefts, const std::vector<int>& rights);

    CZarnDoc* m_pDoc = nullptr;
    CString m_strName;
    int m_nTypeCode = 0;
    int m_nChartType = 0;
    // The chart page's chart cell where the page stands in a record row.
    CRect m_rcChartCell;
    CString m_strExtra;
    CString m_strSelect;
    // The order the sort commands chose, in place of the item's.
    CString m_strSortOrder;
    // The item's query texts.
    CString m_strTable, m_strCondition, m_strGrouping, m_strOrdering, m_strConnect;
    CString m_strClassCondition, m_strClassGrouping, m_strClassOrdering;
    // Per column of the form.
    std::vector<StatColumn> m_columns;
    BOOL m_bHeaderRequested = FALSE;
    BOOL m_bHeaderMode = FALSE;
    BOOL m_bHeadFormRemoved = FALSE;
    BOOL m_bSecondFormNeeded = FALSE;
    BOOL m_bHasClassification = FALSE;
    int m_nClassColumn = -1;
    std::vector<StatColumn> m_classColumns;
    BOOL m_bClassPrepared = FALSE;
    CString m_strClassBase;
    std::vector<GroupingItem> m_groupingItems;
    std::map<int, CString> m_classSelects;
    // The chart's value columns, left to right, and their bars' colours as
    // the chart page was designed.
    std::vector<int> m_chartColumns;
    std::vector<COLORREF> m_chartColours;
    // The colour 单元背景 gave each column; -1 for none.
    std::vector<COLORREF> m_columnColours;
    // "SELECT contents FROM table" per detail form.
    std::vector<CString> m_subStructBases;
    CFont m_labelFont;
};
