// The records of a further query, shown when a column button of a form is
// clicked: a record list under a tool bar that moves between the records,
// deletes, commits and closes. When the records may be edited and their
// table is related to the form's, they are the details of the form's
// current record.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ReBar.h"
#include "platform/ui/ToolBar.h"

class CDaoRecordset;
class CRecListForm;
class CZarnDoc;

class CDlgRecordsetBrowser : public CDialog {
public:
    static constexpr UINT IDD = 500;
    static constexpr int IDC_LIST = 59649;
    static constexpr int IDC_LIST_PLACE = 1656;
    static constexpr int IDC_REBAR = 59396;
    static constexpr int IDC_TOOLBAR = 59392;
    // The tool bar's least height; a taller band of buttons makes it taller.
    static constexpr int kBarHeight = 44;

    CDlgRecordsetBrowser(CZarnDoc* doc, const CString& sql, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void SetCaption(const CString& caption) { m_strCaption = caption; }
    void SetHint(const CString& sql, int column, const CString& field);
    void SetMaster(CDaoRecordset* master) { m_pMaster = master; }
    CRecListForm* GetList() const { return m_pList; }
    CToolBar& GetToolBar() { return m_wndToolBar; }
    // The six record buttons enabled as the list allows them now.
    void UpdateToolBar();
    // The master's keys become the list's link values; FALSE when the list
    // cannot be a detail list of the master's current record.
    BOOL SetupMasterLink();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A typed row is settled before the dialog closes.
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnDestroy() override;

private:
    BOOL CreateToolBar();
    BOOL CreateList();

    CZarnDoc* m_pOwnerDoc;
    CString m_strSql;
    CString m_strHintSql;
    int m_nHintCol = 0;
    int m_nBarHeight = kBarHeight; // the list starts below it
    CString m_strHintField;
    CString m_strCaption;
    CDaoRecordset* m_pMaster = nullptr;
    CRecListForm* m_pList = nullptr;
    CZarnDoc* m_pListDoc = nullptr;
    CReBar m_wndReBar;
    CToolBar m_wndToolBar;
};

// Makes the forms' column buttons open this dialog.
void InstallRecordsetBrowser();
