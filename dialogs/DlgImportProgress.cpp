/*
 * Imports a list of files through a form while its window shows an animation, a progress bar and a
 * report. OnInitDialog prepares the controls and posts a command to itself, OnRunImport answers
 * it, and RunImport does the whole loop before it writes the report and enables the button. The
 * caller can read the count and the report text from the dialog.
 */
#include "dialogs/DlgImportProgress.h"

#include "calc/MsgBatch.h"
#include "platform/core/MessageBox.h"
#include "res/ResourceIds.h"

namespace
{

constexpr int IDC_IMPORT_ANIMATION = 1322;
constexpr int IDC_IMPORT_PROGRESS = 1308;
constexpr int IDC_IMPORT_REPORT = 1323;
// Posted by the opening so that the window shows before the run.
constexpr UINT kCmdRunImport = 0x7F31;

CString Utf8(const char* text) { return CString::FromUtf8(text); }

CString Number(int n)
{
    CString text;
    text.Format("%d", n);
    return text;
}

} // namespace

// Only a reference to the paths is kept, so the array must outlive the dialog.
CDlgImportProgress::CDlgImportProgress(const CStringArray& paths, CRegularForm* form, int kind, CWnd* pParent)
    : CDialog(IDD, pParent), m_paths(paths), m_pForm(form)
{
    m_settings.kind = kind;
    MapCommand(kCmdRunImport, &CDlgImportProgress::OnRunImport);
}

BOOL CDlgImportProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_IMPORT_PROGRESS, this);
    m_report.SubclassDlgItem(IDC_IMPORT_REPORT, this);
    StartAnimation();
    m_report.SetText(Utf8("正在导入，请等待..."));
    if (CWnd* button = GetDlgItem(IDCANCEL))
        button->EnableWindow(FALSE);
    PostMessage(WM_COMMAND, kCmdRunImport);
    return TRUE;
}

void CDlgImportProgress::StartAnimation()
{
    CWnd* placeholder = GetDlgItem(IDC_IMPORT_ANIMATION);
    if (!placeholder)
        return;
    CRect rect;
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    placeholder->ShowWindow(SW_HIDE);
    // Gives up the id so that the animation created in the same place can take it over.
    placeholder->SetDlgCtrlID(0);
    if (m_animation.Create(WS_CHILD | WS_VISIBLE | ACS_CENTER, rect, this, IDC_IMPORT_ANIMATION)
        && m_animation.Open(ResId::kImportAnimation))
        m_animation.Play(0, UINT(-1), UINT(-1));
}

void CDlgImportProgress::OnRunImport()
{
    // RunImport is public and may already have been called; the flag keeps the posted command from
    // importing the files twice.
    if (!m_bStarted)
        RunImport();
}

int CDlgImportProgress::RunImport()
{
    m_bStarted = true;
    const int n = m_paths.GetSize();
    if (m_progress.GetSafeHwnd())
        m_progress.SetRange(0, short(n));
    m_nImported = 0;
    CStringArray reasons;
    {
        CMsgBatch collected;
        for (int i = 0; i < n; ++i) {
            // Counts imported files, not visited ones: after one success and one file left out,
            // the third file gets 1.
            m_settings.running = m_nImported;
            const int result = m_pForm->ImportFileAsRecord(m_paths[i], m_settings);
            // A negative result ends the run, 0 counts as imported, and a positive one leaves the
            // file out and goes on.
            if (result < 0)
                break;
            if (result == 0)
                ++m_nImported;
            if (m_progress.GetSafeHwnd())
                m_progress.SetPos(i + 1);
        }
        // The texts are copied before Clear empties the batch.
        reasons.Append(CMsgBatch::GetTexts());
        CMsgBatch::Clear();
    }
    if (m_animation.GetSafeHwnd()) {
        m_animation.Stop();
        m_animation.Close();
    }
    if (m_report.GetSafeHwnd()) {
        m_report.SetText(m_report.GetText() + "\r\n" + ReportText(n, reasons));
        m_report.ScrollToEnd();
    }
    if (CWnd* button = GetDlgItem(IDCANCEL)) {
        button->EnableWindow(TRUE);
        button->SetWindowText(Utf8("关闭"));
        button->SetFocus();
    }
    MessageBeep(MB_ICONEXCLAMATION);
    return m_nImported;
}

CString CDlgImportProgress::ReportText(int n, const CStringArray& reasons) const
{
    CString text = Utf8("导入结果报告:\r\n");
    // The reasons are listed only when the counts differ, for example 3 imported out of 5.
    if (m_nImported == n)
        return text + Utf8("选择的文件全部导入，共") + Number(n) + Utf8("个。\r\n");
    text += Utf8("选择") + Number(n) + Utf8("个文件，导入") + Number(m_nImported) + Utf8("个文件。\r\n")
            + Utf8("未全部导入的原因如下：\r\n");
    for (int i = 0; i < reasons.GetSize(); ++i)
        text += reasons[i] + "\r\n";
    return text;
}

CString CDlgImportProgress::GetReport() const { return m_report.GetSafeHwnd() ? m_report.GetText() : CString(); }

void CDlgImportProgress::OnCancel()
{
    CString label;
    if (CWnd* button = GetDlgItem(IDCANCEL))
        button->GetWindowText(label);
    // The caption serves as the finished mark, so it must match the text RunImport sets.
    if (label == Utf8("关闭"))
        EndDialog(IDCANCEL);
    else if (CWnd* button = GetDlgItem(IDCANCEL))
        button->SetWindowText(Utf8("关闭"));
}
