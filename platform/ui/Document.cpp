/*
 * Keeps a document's title, path, modified flag and views, and carries out saving and closing. A
 * save goes from DoFileSave through DoSave and OnSaveDocument to Serialize. A close goes from
 * OnFileClose through SaveModified to OnCloseDocument, which destroys the frames. When RemoveView
 * empties the view list, OnChangedViewList deletes a document marked m_bAutoDelete, so nothing may
 * touch the document after that call.
 */
#include "platform/ui/Document.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() { MapCommand(Cmd::kFileClose, &CDocument::OnFileClose); }

CDocument::~CDocument()
{
    // The pointers are cleared directly: RemoveView would change the list under the loop and could
    // delete the document a second time.
    for (CView* v : m_views)
        v->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* lpszTitle)
{
    m_strTitle = lpszTitle;
    // The windows that show the document follow its title.
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(const char* lpszPathName, BOOL bAddToMRU)
{
    m_strPathName = lpszPathName;
    // ReverseFind gives -1 for a missing separator, so the later of the two wins: in "C:\a/b.txt"
    // that is index 4, and the title becomes "b.txt". With neither, Mid(0) keeps the whole name.
    const int slash = std::max(m_strPathName.ReverseFind('/'), m_strPathName.ReverseFind('\\'));
    SetTitle(m_strPathName.Mid(slash + 1));
    if (bAddToMRU && AfxGetApp())
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::OnNewDocument()
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char*) { return FALSE; }

void CDocument::OnChangedViewList()
{
    if (m_views.empty() && m_bAutoDelete)
        delete this;
}

BOOL CDocument::OnSaveDocument(const char* lpszPathName)
{
    try {
        CFile file(lpszPathName, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = this;
        Serialize(ar);
        // Closed inside the try, so that an exception raised while finishing the file also counts
        // as a failed save and leaves the modified flag set.
        ar.Close();
    } catch (CException* e) {
        // Exceptions are thrown as pointers, and the one who catches them releases them.
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // The prompt names the file without its folder, or the title when the document has no path
    // yet.
    CString name = m_strPathName.Mid(std::max(m_strPathName.ReverseFind('/'), m_strPathName.ReverseFind('\\')) + 1);
    if (name.IsEmpty())
        name = m_strTitle;
    CString prompt;
    AfxFormatString1(prompt, 61699, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, 61699)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // Without a path name this is FALSE, so answering Yes keeps such a document open.
        return DoFileSave();
    default:
        return TRUE;
    }
}

void CDocument::OnFileClose()
{
    if (SaveModified())
        OnCloseDocument();
}

void CDocument::OnCloseDocument()
{
    // Handles: the document may be deleted as its last window goes.
    std::vector<HWND> frames;
    // Several views can share a frame; each frame is listed once.
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame())
            if (std::find(frames.begin(), frames.end(), frame->m_hWnd) == frames.end())
                frames.push_back(frame->m_hWnd);
    // Each handle is looked up again, since destroying one frame may have taken another with it.
    for (HWND hwnd : frames)
        if (CWnd* frame = CWnd::FromHandle(hwnd))
            frame->DestroyWindow();
}

BOOL CDocument::DoFileSave() { return !m_strPathName.IsEmpty() && DoSave(m_strPathName); }

BOOL CDocument::DoSave(const char* lpszPathName, BOOL bReplace)
{
    // A copy, because DoFileSave passes m_strPathName itself and SetPathName assigns to that same
    // string.
    const CString path = lpszPathName;
    if (!OnSaveDocument(path))
        return FALSE;
    if (bReplace)
        SetPathName(path);
    return TRUE;
}

void CDocument::AddView(CView* pView)
{
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end())
        return;
    // The view is listed before OnChangedViewList runs; with the list still empty, a self-deleting
    // document would go at its first view.
    m_views.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
    // Must stay last: it may delete this document.
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_views.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    // Positions are index plus one, as in CDocTemplate: with one view, position 1 returns it and
    // becomes null. Null or a position past the end returns null.
    const size_t i = size_t(reinterpret_cast<uintptr_t>(rPosition)) - 1;
    if (!rPosition || i >= m_views.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    rPosition = i + 1 < m_views.size() ? reinterpret_cast<POSITION>(uintptr_t(i + 2)) : nullptr;
    return m_views[i];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A view's OnUpdate may close views: walk a copy and skip the ones gone.
    const std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (v != pSender && std::find(m_views.begin(), m_views.end(), v) != m_views.end())
            v->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // Handlers of the document win; the template sees only what they leave.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
