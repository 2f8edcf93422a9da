// The dictionary dialog (287): the table a unit's field takes its texts from
// by code, its index (code) field and its text field. The project's other
// tables are offered, each with its text fields.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CZarnDoc;

class CDlgSimput : public CDialog {
public:
    enum { IDD = 287 };
    static constexpr int IDC_TABLE = 1279;
    static constexpr int IDC_INDEX_FIELD = 1280;
    static constexpr int IDC_TEXT_FIELD = 1281;
    static constexpr int IDC_OLD_SETTING = 1282;

    CDlgSimput(CZarnDoc* doc, CWnd* pParent = nullptr);

    CString m_strTable;
    CString m_strIndexField;
    CString m_strTextField;
    // The unit's dictionary so far, shown under "原字典设置:" when it has one.
    CString m_strOldTable, m_strOldIndex, m_strOldText;
    // 1 once the project offered at least one source table.
    int m_nUsed = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The reason the three names cannot be stored; empty when they can.
    static CString CheckNames(const CString& table, const CString& index, const CString& text);

private:
    void OnTable();

    CZarnDoc* m_pDoc;
    CComboBox m_tables, m_indexFields, m_textFields;
};
