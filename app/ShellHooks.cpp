#include "app/ShellHooks.h"

#include "app/DlgPrompt.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "db/DlgLogin.h"
#include "db/ProjectLogin.h"
#include "calc/MsgBatch.h"
#include "units/StoredDocuments.h"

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

// The program "doc.cfg" names for an extension.
CString FindDocumentProgram(const CString& extension)
{
    const CZarnApp* app = CZarnApp::Get();
    return app ? app->FindDocProgram(extension) : CString();
}

} // namespace

struct CShellHooks::Previous {
    DocumentProgramLookup documents;
    CMsgBatch::DetailsPresenter presenter;
    CBusyAnimGuard::AnimationHandler animation;
    LoginDialog login;
};

CShellHooks::CShellHooks() : m_pPrevious(std::make_unique<Previous>())
{
    m_pPrevious->presenter = CMsgBatch::SetDetailsPresenter(ShowBatchInPrompt);
    m_pPrevious->animation = CBusyAnimGuard::SetAnimationHandler(DriveBusyAnimation);
    m_pPrevious->login = CProjectLoginCheck::SetLoginDialog(AskProjectLogin);
    m_pPrevious->documents = SetDocumentProgramLookup(FindDocumentProgram);
}

CShellHooks::~CShellHooks()
{
    CMsgBatch::SetDetailsPresenter(std::move(m_pPrevious->presenter));
    CBusyAnimGuard::SetAnimationHandler(std::move(m_pPrevious->animation));
    CProjectLoginCheck::SetLoginDialog(std::move(m_pPrevious->login));
    SetDocumentProgramLookup(std::move(m_pPrevious->documents));
}
