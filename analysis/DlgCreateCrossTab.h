// Cross statistics: one statistic of one field, grouped by row fields and
// spread over the values of one column field, over a table of the project
// database or of a database file elsewhere. OK builds the TRANSFORM query.
#pragma once

#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CZarnDoc;

class CDlgCreateCrossTab : public CDialog {
public:
    static constexpr UINT IDD = 475;
    static constexpr int IDC_ROW_EXPRESSION = 1630;
    static constexpr int IDC_COLUMN_EXPRESSION = 1631;
    static constexpr int IDC_FUNCTION = 1632;
    static constexpr int IDC_ROW_FIELDS = 1633;
    static constexpr int IDC_STAT_FIELDS = 1634;
    static constexpr int IDC_COLUMN_FIELDS = 1635;
    static constexpr int IDC_TABLE = 1636;
    static constexpr int IDC_STAT_EXPRESSION = 1637;
    static constexpr int IDC_CONDITION = 1294;
    static constexpr int IDC_EXTERNAL = 1504;
    static constexpr int IDC_FILE = 1629;
    static constexpr int IDC_BROWSE = 1149;

    CDlgCreateCrossTab(CZarnDoc* doc, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Keeps the three lists' checks consistent and the expressions in step
    // with them; runs whenever the dialog's loop becomes idle.
    void SyncChecks();

    CCheckListBox& RowFields() { return m_rows; }
    CCheckListBox& ColumnFields() { return m_columns; }
    CCheckListBox& StatisticFields() { return m_stats; }

    // The query OK built.
    CString m_strQuery;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateOk();
    void OnTableChosen();
    void OnFunctionChosen();
    void OnExternalToggled();
    void OnBrowse();
    void OnFileChanged();
    void ListProjectTables();
    void EmptyLists();
    void AddField(const CString& name, bool statistic, bool group);
    CString StatisticExpression() const;
    CString CheckedNames(const CCheckListBox& list) const;
    // The IN clause of an external file; FALSE when the dialog must stay open.
    BOOL ExternalClause(CString& clause);
    CString ControlText(int id) const;

    CZarnDoc* m_pDoc;
    BOOL m_bExternal = FALSE;
    CString m_strPassword;
    CComboBox m_tables;
    CComboBox m_functions;
    CCheckListBox m_rows;
    CCheckListBox m_columns;
    CCheckListBox m_stats;
    // The checks as last seen, to tell what the person changed.
    std::vector<int> m_rowChecks;
    std::vector<int> m_columnChecks;
    std::vector<int> m_statChecks;
};
