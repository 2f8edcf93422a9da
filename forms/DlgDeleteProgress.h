// Dialog 311 "删除进行中": deletes a run of records from the record set's
// current one with a progress bar, once it shows; the person closes it when
// the deletion has ended.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

class CDaoRecordset;
class CZarnDoc;
class ITriggerForm;

class CDlgDeleteProgress : public CDialog {
public:
    static constexpr UINT IDD = 311;
    static constexpr int IDC_BAR = 1308;
    static constexpr int IDC_STATUS = 1332;
    static constexpr UINT kStartCommand = 287;

    // triggers: the table has deletion triggers (each record then goes
    // through a trigger object of its own).
    CDlgDeleteProgress(CDaoRecordset* recordset, int count, const CString& table, CZarnDoc* doc,
                       ITriggerForm* form, BOOL triggers, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    int GetDeletedCount() const { return m_nDeleted; }
    // Where the bar stands after `deleted` of `count` records: its range is
    // 16 bits wide, so a long run is scaled into it.
    static int BarPosition(int deleted, int count);
    // The deletion ran to its end.
    BOOL Succeeded() const { return m_bSucceeded; }

private:
    void RunDeletion();

    CDaoRecordset* m_pRecordset;
    int m_nCount;
    CString m_strTable;
    CZarnDoc* m_pDoc;
    ITriggerForm* m_pForm;
    BOOL m_bTriggers;
    int m_nDeleted = 0;
    BOOL m_bSucceeded = FALSE;
    BOOL m_bRunning = FALSE;
    BOOL m_bStarted = FALSE;
    CProgressCtrl m_bar;
};
