#include "app/ZarnPreviewView.h"

#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WinApp.h"
#include "res/ResourceIds.h"

IMPLEMENT_DYNCREATE(CZarnPreviewView, CView)

namespace {

CMainFrame* PreviewFrame()
{
    CZarnApp* app = CZarnApp::Get();
    return app ? app->MainFrame() : nullptr;
}

// The job's print button closes the preview and hands printing to the main
// window, which reaches the printed view's print-from-preview.
class CHostedPreviewJob : public CPreviewView {
public:
    void OnPreviewPrint() override
    {
        CWnd* main = AfxGetMainWnd();
        OnPreviewClose();
        if (main)
            main->SendMessage(WM_COMMAND, Cmd::kPrintFromPreview, 0);
    }
};

// The bar's commands that turn, pair and zoom the pages; the job answers them.
constexpr UINT kPageCommands[] = {AFX_ID_PREVIEW_NEXT, AFX_ID_PREVIEW_PREV, AFX_ID_PREVIEW_NUMPAGE,
                                  AFX_ID_PREVIEW_ZOOMIN, AFX_ID_PREVIEW_ZOOMOUT};

} // namespace

CZarnPreviewView::CZarnPreviewView()
{
    MapCommand(AFX_ID_PREVIEW_CLOSE, &CZarnPreviewView::OnPreviewClose);
    MapCommand(AFX_ID_PREVIEW_PRINT, &CZarnPreviewView::OnPreviewPrint);
    for (UINT id : kPageCommands) {
        MapCommandRange(id, id, &CZarnPreviewView::OnPageCommand);
        MapUpdateUI(id, &CZarnPreviewView::OnUpdatePageCommand);
    }
}

CZarnPreviewView::~CZarnPreviewView() = default;

CPreviewView* CZarnPreviewView::StartJob()
{
    if (m_pJob || !m_pPrintView || !GetSafeHwnd())
        return nullptr;
    auto job = std::make_unique<CHostedPreviewJob>();
    CPrintInfo info;
    if (!job->SetPrintView(m_pPrintView, info) || !job->CreateOver(this, FALSE))
        return nullptr;
    // Ending the job, by any button or key, ends the frame's preview.
    CZarnPreviewView* self = this;
    job->SetOnClosed([self] {
        if (CMainFrame* frame = PreviewFrame(); frame && frame->GetBrowsePreview() == self)
            frame->EndBrowsePreview();
    });
    m_pJob = std::move(job);
    m_pJob->SetFocus();
    return m_pJob.get();
}

// The frame destroys this view: nothing of it is touched afterwards.
void CZarnPreviewView::OnPreviewClose()
{
    if (m_pJob) {
        m_pJob->OnPreviewClose();
        return;
    }
    if (CMainFrame* frame = PreviewFrame(); frame && frame->GetBrowsePreview() == this)
        frame->EndBrowsePreview();
}

void CZarnPreviewView::OnPreviewPrint()
{
    if (m_pJob)
        m_pJob->OnPreviewPrint();
    else
        OnPreviewClose();
}

void CZarnPreviewView::OnPageCommand(UINT nID)
{
    if (m_pJob)
        m_pJob->OnCommand(nID, 0);
}

// The pages button names what it switches to; on the frame's tool bar its
// text is the button's own.
void CZarnPreviewView::OnUpdatePageCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pJob && m_pJob->CanDoCommand(pCmdUI->m_nID));
    if (pCmdUI->m_nID != AFX_ID_PREVIEW_NUMPAGE || !m_pJob)
        return;
    const char* text = m_pJob->PagesButtonText();
    if (auto* bar = dynamic_cast<CToolBar*>(pCmdUI->m_pOther))
        bar->SetButtonText(int(pCmdUI->m_nIndex), CString::FromUtf8(text));
    else
        pCmdUI->SetText(CString::FromUtf8(text));
}

void CZarnPreviewView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_pJob && m_pJob->GetSafeHwnd())
        m_pJob->MoveWindow(CRect(0, 0, cx, cy));
}

void CZarnPreviewView::OnDestroy()
{
    if (m_pJob) {
        m_pJob->SetOnClosed(nullptr);
        m_pJob->OnPreviewClose();
    }
    CView::OnDestroy();
}

void CZarnPreviewView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetSysColor(COLOR_APPWORKSPACE));
}
