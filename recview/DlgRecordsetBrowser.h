// The records of a further query, shown when a column button of a form is
// clicked. This one lists them read-only; moving, deleting and committing
// records here, the link to the form's current record and the record hint
// come with the record grid.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CZarnDoc;

class CDlgRecordsetBrowser : public CDialog {
public:
    static constexpr UINT IDD = 500;
    static constexpr int IDC_LIST = 59649;
    // Rows listed at most: the list is for looking, not for walking a table.
    static constexpr int kMaxRows = 1000;

    CDlgRecordsetBrowser(CZarnDoc* doc, const CString& sql, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void SetCaption(const CString& caption) { m_strCaption = caption; }
    CListCtrl& List() { return m_list; }

private:
    CZarnDoc* m_pDoc;
    CString m_strSql;
    CString m_strCaption;
    CListCtrl m_list;
};

// Makes the forms' column buttons open this dialog.
void InstallRecordsetBrowser();
