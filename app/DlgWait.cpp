/*
 * Runs the caller's task on the dialog's own thread: OnInitDialog sets the texts and posts
 * kStartWork, and OnStartWork then calls the task between starting and stopping the animation.
 */
#include "app/DlgWait.h"

#include "calc/MsgBatch.h"
#include "platform/core/Rect.h"
#include "res/ResourceIds.h"

namespace {
constexpr int IDC_TEXT = 1329;
constexpr int IDC_ANIMATION = 1322;
const CRect kAnimationPlace(16, 16, 56, 56);
} // namespace

CDlgWait::CDlgWait(WaitWork work, void* data, const CString& title, CWnd* pParent)
    : CDialog(IDD, pParent), m_strTitle(title), m_work(work), m_pData(data)
{
    MapCommand(kStartWork, &CDlgWait::OnStartWork);
}

// The work starts once the dialog is up: the command waits in the queue
// until the dialog's own loop runs.
BOOL CDlgWait::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    SetDlgItemText(IDC_TEXT, m_strTitle + CString::FromUtf8("，请稍候..."));
    m_animate.Create(WS_CHILD | WS_VISIBLE, kAnimationPlace, this, IDC_ANIMATION);
    m_bStarted = 1;
    PostMessage(WM_COMMAND, kStartWork, 0);
    return TRUE;
}

void CDlgWait::OnStartWork()
{
    CMsgBatch batch;
    if (m_animate.Open(ResId::kBusyAnimation))
        m_animate.Play(0, UINT(-1), UINT(-1));
    // The button stays disabled while the task runs, so it cannot close the dialog under it. A
    // template without the button is allowed for.
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (cancel)
        cancel->EnableWindow(FALSE);
    // A null task gives 0 and so ends in the failure branch, with the joined texts as its message.
    const int result = m_work ? m_work(m_pData) : 0;
    if (cancel)
        cancel->EnableWindow(TRUE);
    m_animate.Stop();
    m_animate.Seek(0);
    if (result) {
        if (cancel)
            cancel->SetWindowText(CString::FromUtf8("关闭"));
        SetDlgItemText(IDC_TEXT, m_strTitle + CString::FromUtf8("完毕。"));
    } else {
        CString texts;
        CMsgBatch::JoinTexts(texts);
        SetDlgItemText(IDC_TEXT, texts);
        CMsgBatch::Clear();
    }
}
