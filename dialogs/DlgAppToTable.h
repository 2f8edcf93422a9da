// Dialog 393: adds the records of the current record list (all, or a number
// of rows from the current one) to a table of the open project through the
// field mapping, and appends a report of every run.
#pragma once

#include "dialogs/FieldMapListCtrl.h"
#include "dialogs/RuleInputForm.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

#include <vector>

class CDaoRecordset;
class CZarnDoc;

class CDlgAppToTable : public CDialog {
public:
    static constexpr UINT IDD = 393;
    static constexpr int IDC_TABLE = 1530;
    static constexpr int IDC_ALL = 1204;
    static constexpr int IDC_FROM_ROW = 1205;
    static constexpr int IDC_ROWS = 1353;
    static constexpr int IDC_MAP = 1304;
    static constexpr int IDC_RULE_PLACE = 1305;
    static constexpr int IDC_REPORT = 1307;
    static constexpr int IDC_PROGRESS = 1308;
    static constexpr int IDC_PROGRESS_LABEL = 1309;

    // The record set stands on the list's current row; it is not owned.
    CDlgAppToTable(CZarnDoc* doc, CDaoRecordset* source, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // 添加.
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CFieldMapListCtrl& Map() { return m_map; }

private:
    void OnTable();
    void OnRange();
    void FillRows(const CString& table);

    CZarnDoc* m_pDoc;
    CDaoRecordset* m_pSource;
    CFieldMapListCtrl m_map;
    CRuleInputForm m_rule;
    CProgressCtrl m_progress;
    CComboBox m_tableList;
    CStringArray m_tables;
    std::vector<CDaoFieldInfo> m_targetFields;
    CUIntArray m_targetKinds;
    std::vector<CDaoFieldInfo> m_sourceFields;
    CUIntArray m_sourceKinds;
    int m_nTable = -1;
    int m_nRun = 1;
};
