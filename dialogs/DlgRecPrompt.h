// The record-hint dialog (373): which table's records a unit offers while it
// is edited, the field they are shown by and a filter condition; or, in the
// SQL mode, a select statement whose records are offered instead.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CDlgRecPrompt : public CDialog {
public:
    enum { IDD = 373 };

    CDlgRecPrompt(const CString& filter, int kind, CWnd* pParent = nullptr);

    // The offered tables and, parallel, the field each is hinted by.
    CStringArray m_tables;
    CStringArray m_fields;

    CString m_strFilter;
    int m_nFlag = 0;       // 允许记录提示
    int m_nKind = -1;      // 0 所有字段, 1 相同字段, -1 neither
    int m_nSource = -1;    // index into m_tables
    CString m_strField;    // the hint field of the chosen table
    int m_nSqlMode = 0;
    CString m_strSql;

    // The chosen source: the table, or the statement in the SQL mode; empty
    // when none is chosen.
    CString GetChosenSource() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnTableChosen();
    void OnSqlModeClicked();
    void ShowMode(BOOL sql);

    CComboBox m_tableBox;
};
