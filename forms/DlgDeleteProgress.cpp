/*
 * Runs a deletion of records inside a dialog and shows its progress on a bar. OnInitDialog posts a
 * start command to the dialog itself, OnCommand turns the first one into RunDeletion, and that
 * hands the record set, the count and two callbacks to DeleteRecordRun. Closing is refused while
 * the run lasts, and the outcome stays in the members for the caller to ask afterwards.
 */
#include "forms/DlgDeleteProgress.h"

#include "forms/RecordDeletion.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoException.h"
#include "platform/ui/UiConstants.h"

#include <algorithm>

namespace {

constexpr int kBarEnd = 0x7fff;

} // namespace

int CDlgDeleteProgress::BarPosition(int deleted, int count)
{
    if (count <= 0)
        return 0;
    // Of 100000 records, 50000 deleted stand at 50000 * 32767 / 100000 = 16383. The product is
    // taken in 64 bits, since 100000 * 32767 would no longer fit an int.
    const long long scaled = count <= kBarEnd ? deleted : (long long)deleted * kBarEnd / count;
    return int(std::clamp<long long>(scaled, 0, std::min(count, kBarEnd)));
}

CDlgDeleteProgress::CDlgDeleteProgress(CDaoRecordset* recordset, int count, const CString& table, CZarnDoc* doc,
                                       ITriggerForm* form, BOOL triggers, CWnd* pParent)
    : CDialog(IDD, pParent), m_pRecordset(recordset), m_nCount(count), m_strTable(table), m_pDoc(doc),
      m_pForm(form), m_bTriggers(triggers)
{
}

BOOL CDlgDeleteProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bar.SubclassDlgItem(IDC_BAR, this);
    m_bar.SetRange(0, short(BarPosition(m_nCount, m_nCount)));
    if (CWnd* button = GetDlgItem(IDCANCEL))
        button->EnableWindow(FALSE);
    // The deletion starts once the dialog shows.
    PostMessage(WM_COMMAND, kStartCommand, 0);
    return TRUE;
}

BOOL CDlgDeleteProgress::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(DWORD(wParam)) == kStartCommand) {
        if (!m_bStarted) {
            m_bStarted = TRUE;
            RunDeletion();
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDlgDeleteProgress::OnCancel()
{
    // Esc and the close box arrive here too, so disabling the button alone would not keep the
    // dialog open.
    if (!m_bRunning)
        CDialog::OnCancel();
}

void CDlgDeleteProgress::RunDeletion()
{
    m_bRunning = TRUE;
    CString error;
    RecordDeletion run;
    run.recordset = m_pRecordset;
    run.count = m_nCount;
    run.table = m_strTable;
    run.doc = m_pDoc;
    run.form = m_pForm;
    run.triggers = m_bTriggers;
    run.progress = [this](int deleted) { m_bar.SetPos(BarPosition(deleted, m_nCount)); };
    // The text is copied here and shown after the run, so this callback does not halt the deletion
    // with a message box; of several errors the last one remains.
    run.daoError = [&error](CDaoException* e) {
        char text[1024] = {};
        e->GetErrorMessage(text, sizeof text);
        error = text;
    };
    m_nDeleted = DeleteRecordRun(run, &m_bSucceeded);
    m_bRunning = FALSE;
    if (!error.IsEmpty())
        AfxMessageBox(error.GetString(), MB_OK | MB_ICONEXCLAMATION);
    SetDlgItemText(IDC_STATUS, CString::FromUtf8(m_bSucceeded ? "删除完毕。" : "未完成删除。"));
    if (CWnd* button = GetDlgItem(IDCANCEL)) {
        button->SetWindowText(CString::FromUtf8("关闭").GetString());
        button->EnableWindow(TRUE);
    }
}
