#include "app/ShellHooks.h"

#include "app/DlgPrompt.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "db/DlgLogin.h"
#include "db/ProjectLogin.h"
#include "calc/MsgBatch.h"

namespace {

// The frame is looked up at each call: guards may outlive it.
void DriveBusyAnimation(bool run)
{
    const CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!frame || !frame->GetSafeHwnd())
        return;
    if (run)
        frame->PlayAnimation();
    else
        frame->StopAnimation();
}

} // namespace

struct CShellHooks::Previous {
    CMsgBatch::DetailsPresenter presenter;
    CBusyAnimGuard::AnimationHandler animation;
    LoginDialog login;
};

CShellHooks::CShellHooks() : m_pPrevious(std::make_unique<Previous>())
{
    m_pPrevious->presenter = CMsgBatch::SetDetailsPresenter(ShowBatchInPrompt);
    m_pPrevious->animation = CBusyAnimGuard::SetAnimationHandler(DriveBusyAnimation);
    m_pPrevious->login = CProjectLoginCheck::SetLoginDialog(AskProjectLogin);
}

CShellHooks::~CShellHooks()
{
    CMsgBatch::SetDetailsPresenter(std::move(m_pPrevious->presenter));
    CBusyAnimGuard::SetAnimationHandler(std::move(m_pPrevious->animation));
    CProjectLoginCheck::SetLoginDialog(std::move(m_pPrevious->login));
}
