// 新建视图 (252): the name and kind of a new view; a master-detail view also
// takes its master, detail and import tables, offered from the project's
// relations. The dialog is narrow until 主从视图 is chosen.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/StringArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CDlgNewView : public CDialog {
public:
    enum { IDD = 252 };

    // Relation cells one relation after another, `cellsPerRelation` each:
    // cell 1 the main table, cell 3 the foreign table.
    CDlgNewView(const CStringArray& relationCells, int cellsPerRelation, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_strName;
    int m_nType = 0; // 0 普通视图, 1 主从视图
    // A plain view over the tables of another database.
    int m_bExternal = 0;
    int m_nImportSel = -1;
    int m_nMasterSel = -1;
    int m_nDetailSel = -1;
    CString m_strMaster;
    CString m_strDetail;
    CString m_strImport;
    CStringArray m_relationCells;
    int m_nCellsPerRelation;
    CRect m_rcFull;
    CRect m_rcNarrow;

    CComboBox& MasterBox() { return m_wndMaster; }
    CComboBox& DetailBox() { return m_wndDetail; }
    CComboBox& ImportBox() { return m_wndImport; }

private:
    void OnNameChange();
    void OnMasterChosen();
    void OnDetailChosen();
    void OnPlain();
    void OnMasterDetail();
    int RelationCount() const;
    const CString& Cell(int relation, int cell) const;
    void ResizeTo(const CRect& rect);
    BOOL MasterBoxInside() const;

    CComboBox m_wndMaster;
    CComboBox m_wndDetail;
    CComboBox m_wndImport;
};
