// The query dialog of a table: a condition built in the condition grid (or
// typed, by users whose query right allows it) and the SELECT made of it.
#pragma once

#include "analysis/GeneralQueryForm.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CZarnDoc;

class CDlgQuery : public CDialog {
public:
    static constexpr UINT IDD = 397;
    static constexpr int IDC_GRID = 1310;
    static constexpr int IDC_CONDITION = 1314;
    static constexpr int IDC_READ_ONLY = 1409;
    static constexpr int IDC_RECORD_LIST = 1410;
    static constexpr int IDC_BASE_LABEL = 1609;
    static constexpr int IDC_SOURCE = 1510;

    CDlgQuery(CZarnDoc* doc, const CString& name, BOOL isTable, BOOL readOnlyChangeable, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The grid hears the idle steps and the pointer over the dialog.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    CGeneralQueryForm& Grid() { return m_grid; }
    // Another table or view: its fields fill the grid and the condition empties.
    void SetSource(const CString& name, BOOL isTable);
    BOOL IsSourceTable() const { return m_bTable; }
    // The source is a view whose own record source carries a condition: a
    // statement over its tables would lose that condition.
    BOOL IsViewWithOwnCondition() const { return m_bViewOwnCondition; }

    CString m_strSql;
    CString m_strCondition;
    BOOL m_bReadOnly = TRUE;
    BOOL m_bRecordList = FALSE;

protected:
    CDlgQuery(UINT idd, CZarnDoc* doc, const CString& name, BOOL isTable, BOOL readOnlyChangeable, CWnd* pParent);
    // Told when OK finds no fields to query.
    virtual const char* NoSourceText() const { return "请选择适当的表或视图!"; }
    // FALSE while the source is to be read whole, without a condition.
    virtual BOOL NeedsCondition() const { return TRUE; }
    void UpdateOk();
    CZarnDoc* GetDocument() const { return m_pDoc; }
    CString GetSourceName() const { return m_strName; }

private:
    void LoadSource();
    CString FromClause() const;
    void OnGridChanged(NMHDR* header, intptr_t* result);

    CZarnDoc* m_pDoc;
    CString m_strName;
    BOOL m_bTable;
    BOOL m_bReadOnlyChangeable;
    CStringArray m_fields;
    CString m_strBase;
    CStringArray m_viewTables;
    CString m_strJoin;
    BOOL m_bViewOwnCondition = FALSE;
    CGeneralQueryForm m_grid;
};
