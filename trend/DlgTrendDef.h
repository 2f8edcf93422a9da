// The trend definition dialog: the table, the x axis (a date field grouped
// by time, key fields or a typed list of fields), the values and their
// statistic, an optional period with year or day comparisons, extra
// conditions and up to ten trend lines from a master table's records. OK
// leaves the definition in the result members; openers that do not show
// the dialog set them themselves and hand the object over the same way.
#pragma once

#include "analysis/GeneralQueryForm.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TabCtrl.h"

#include <utility>
#include <vector>

class CRecViewForDlg;
class CZarnDoc;

class CDlgTrendDef : public CDialog {
public:
    static constexpr UINT IDD = 446;
    static constexpr int IDC_TABS = 1568;
    static constexpr int IDC_TABLE = 1279;
    static constexpr int IDC_X_AXIS = 1280;
    static constexpr int IDC_PERIOD = 1582;
    static constexpr int IDC_START = 1583;
    static constexpr int IDC_END = 1584;
    static constexpr int IDC_START_BLANK = 1580;
    static constexpr int IDC_END_BLANK = 1581;
    static constexpr int IDC_COMPARE = 1547;
    static constexpr int IDC_Y_CANDIDATES = 1534;
    static constexpr int IDC_Y_TEXT = 1433;
    static constexpr int IDC_TITLE = 1431;
    static constexpr int IDC_DAY = 1435;
    static constexpr int IDC_MONTH = 1436;
    static constexpr int IDC_QUARTER = 1437;
    static constexpr int IDC_YEAR = 1438;
    static constexpr int IDC_WEEK = 1439;
    static constexpr int IDC_HOUR = 1440;
    static constexpr int IDC_MINUTE = 1441;
    static constexpr int IDC_SECOND = 1442;
    static constexpr int IDC_STATISTIC = 1573;
    static constexpr int IDC_STATISTIC_LABEL = 1572;
    static constexpr int IDC_GRID_PLACE = 1569;
    static constexpr int IDC_CONDITION_TEXT = 1407;
    static constexpr int IDC_MASTER = 1554;
    static constexpr int IDC_RECORDS_PLACE = 1427;
    static constexpr int IDC_RECORDS = 59648;
    static constexpr int IDC_ADD_LINE = 1336;
    static constexpr int IDC_REMOVE_LINE = 1337;
    static constexpr int IDC_LINES = 1430;
    // Trend lines a chart takes at most.
    static constexpr int kMaxLines = 10;

    CDlgTrendDef(CZarnDoc* doc, CWnd* pParent = nullptr);
    ~CDlgTrendDef() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;
    // The enabled states and the y text, as every idle step sets them.
    void UpdateControls();
    // Shows page 0, 1 or 2 and hides the others.
    void ShowPage(int page);
    // The current master record's condition as a new trend line.
    void AddTrendLine();
    void RemoveTrendLine();

    CRecViewForDlg* RecordView() const { return m_pRecords; }
    CListCtrl& Lines() { return m_lines; }
    CCheckListBox& YCandidates() { return m_yCandidates; }
    CGeneralQueryForm& Grid() { return m_grid; }
    BOOL IsDateMode() const { return m_bDateMode; }

    // The results, filled by OK or by an opener that does not show the dialog.
    CString m_strTable;
    CStringArray m_saXFields;
    CStringArray m_saXNames;
    CStringArray m_saXFormats;
    CStringArray m_saYFields;
    CStringArray m_saYFormats;
    // "Sum", "Avg", "Count", "Min", "Max", "StDev", "StDevP", "Var", "VarP" or empty.
    CString m_strAggregate;
    CString m_strDateField;
    // 1 when the x axis is the date field grouped by time.
    int m_bDateAxis = 0;
    // 0 day, 1 month, 2 quarter, 3 year, 4 week, 5 hour, 6 minute, 7 second.
    int m_nGranularity = -1;
    // 1 when the x axis was typed as a list of fields.
    int m_bGroupByX = 0;
    // The period's condition when one is chosen.
    CString m_strWhere;
    // The condition grid's description, joined to the condition by the view.
    CString m_strCondDescription;
    // One condition per trend line.
    CStringArray m_saLines;
    // One condition per compared year or day, with its label.
    CStringArray m_saClues;
    CStringArray m_saClueNames;
    CString m_strTitle;
    CStringArray m_saReserved;
    CUIntArray m_aReserved;
    // Passed through from the opener.
    CString m_strName;
    CString m_strTip;
    CString m_strCondText;
    CString m_strFilter;
    CString m_strGroupBy;
    int m_bPlainTable = 1;
    CString m_strSQL;
    CUIntArray m_aYColumns;
    CUIntArray m_aYColumnsMore;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CZarnDoc* m_pDoc;

private:
    // The trend-line list: a double click removes the line.
    class CTrendLineList : public CListCtrl {
    public:
        CDlgTrendDef* owner = nullptr;
        void OnListItemDoubleClicked(int) override
        {
            if (owner)
                owner->RemoveTrendLine();
        }
    };

    void CreateRecordView();
    void ListTables();
    void OnTableChosen();
    void OnXChosen();
    void OnXTyped();
    void OnMasterChosen();
    void OnPeriodClicked();
    void OnTabChanged(NMHDR* header, intptr_t* result);
    void OnGridChanged(NMHDR* header, intptr_t* result);
    void OnRecordsNotify(NMHDR* header, intptr_t* result);
    void SetDateMode(BOOL on);
    void ShowPeriodPickers();
    void SyncYText();
    // The granularity limits of the period, and whether 分时对比 may be chosen.
    BOOL ApplyComparisonRule();
    void ForgetMaster();
    void ListMasterTables(const CString& dateField);
    // Cuts the typed x list into names; FALSE (names emptied) when one is no field.
    BOOL TakeTypedXList(const CString& text);
    void TakeYFields(const CString& text);
    void BuildPeriod(COleDateTime start, COleDateTime end, int granularity, BOOL compare);
    int FieldIndex(const CString& name) const;
    CString FieldFormat(const CString& name) const;
    CString ControlText(int id) const;
    void EnableControl(int id, BOOL enable);

    CTabCtrl m_tabs;
    CComboBox m_tables;
    CComboBox m_xAxis;
    CComboBox m_masters;
    CComboBox m_statistics;
    CCheckListBox m_yCandidates;
    CDateTimeCtrl m_start;
    CDateTimeCtrl m_end;
    CTrendLineList m_lines;
    CGeneralQueryForm m_grid;
    CRecViewForDlg* m_pRecords = nullptr;
    CZarnDoc* m_pScratchDoc = nullptr;
    BOOL m_bDateMode = FALSE;
    int m_nTableIndex = -1;
    int m_nXIndex = -1;
    int m_nMasterIndex = -1;
    CString m_strXText;
    // The checked y candidates as last joined into the y text.
    CString m_strCheckedY;
    // The chosen table's fields: names, kinds, formats, key names and key types.
    CStringArray m_fieldNames;
    CWordArray m_fieldKinds;
    CStringArray m_fieldFormats;
    CStringArray m_keyNames;
    CWordArray m_keyTypes;
    // Per accepted master table: its fields and the table's fields that match them.
    std::vector<std::pair<CString, CString>> m_masterKeys;
};
