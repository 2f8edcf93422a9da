// The help commands of the main frame: the topics are pages of the help
// folder (a missing page shows nothing).
#include "app/MainFrame.h"

#include "app/PictureViewWnd.h"
#include "view/ZarnView.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnListView.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Help.h"
#include "platform/ui/MDIChildWnd.h"

namespace {

constexpr int kTopicSystem = 666;
constexpr int kTopicPictureViewer = 707;
constexpr int kTopicQueryBox = 634;
constexpr int kTopicRecordList = 635;
constexpr int kTopicTrendChart = 636;
constexpr int kRecordListKind = 16;
constexpr int kTrendChartKind = 48;

void ShowTopic(int id)
{
    CString topic;
    if (topic.LoadString(UINT(id)))
        OpenHelpTopic(topic);
}

} // namespace

void CMainFrame::OnHelpIndex()
{
    if (IsBrowseMode())
        ShowTopic(kTopicSystem);
}

// Greyed where choosing it would open no page: outside browse mode, and
// while no help pages are installed.
void CMainFrame::OnUpdateHelpIndex(CCmdUI* pCmdUI)
{
    CString topic;
    pCmdUI->Enable(IsBrowseMode() && topic.LoadString(UINT(kTopicSystem)) && !HelpPagePath(topic).IsEmpty());
}

void CMainFrame::OnHelp()
{
    int id = 0;
    if (GetHelpTopic(&id) && id)
        ShowTopic(id);
}

void CMainFrame::OnContextHelp()
{
    const HWND self = m_hWnd;
    BeginContextHelpMode([self](CWnd* clicked) {
        if (auto* frame = dynamic_cast<CMainFrame*>(CWnd::FromHandle(self)))
            frame->ShowHelpOfWindow(clicked);
    });
}

// The clicked window becomes the one F1 speaks of: its document window is
// activated and it takes the focus.
void CMainFrame::ShowHelpOfWindow(CWnd* clicked)
{
    if (clicked) {
        for (CWnd* w = clicked; w; w = w->GetParent())
            if (auto* child = dynamic_cast<CMDIChildWnd*>(w)) {
                MDIActivate(child);
                break;
            }
        clicked->SetFocus();
    }
    OnHelp();
}

BOOL CMainFrame::GetHelpTopic(int* id)
{
    if (GetShownPictureView()) {
        *id = kTopicPictureViewer;
        return TRUE;
    }
    if (m_pDockWnd && m_pDockWnd->GetHelpTopic(id))
        return TRUE;
    if (!IsBrowseMode()) {
        CMDIChildWnd* child = MDIGetActive();
        CView* view = child ? child->GetActiveView() : nullptr;
        if (auto* form = dynamic_cast<CZarnView*>(view))
            return form->GetHelpTopic(id);
        if (auto* list = dynamic_cast<CZarnListView*>(view))
            return list->GetHelpTopic(id);
        return FALSE;
    }
    if (m_wndQueryBox.GetSafeHwnd() && m_wndQueryBox.HasFocusInside()) {
        *id = kTopicQueryBox;
        return TRUE;
    }
    if (m_nViewKind == kRecordListKind) {
        *id = kTopicRecordList;
        return TRUE;
    }
    if (m_nViewKind == kTrendChartKind) {
        *id = kTopicTrendChart;
        return TRUE;
    }
    auto* form = dynamic_cast<CZarnView*>(GetBrowseView());
    return form ? form->GetHelpTopic(id) : FALSE;
}
