/*
 * Makes the documents of one kind, each with a frame and view, and keeps the list of those open.
 * OpenDocumentFile runs the whole sequence: document, frame, content, then the frame's first
 * update. Template and document point at each other, so whichever goes first clears the other's
 * link: the destructor here nulls the documents' pointers, and a dying document calls
 * RemoveDocument.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate()
{
    // Documents may outlive the template; with the pointer left set, their destructors would call
    // RemoveDocument on a deleted object.
    for (CDocument* doc : m_docs)
        doc->m_pDocTemplate = nullptr;
    // GetSharedMenu detached the handle from its CMenu, so the template owns it and borrows a
    // CMenu again to destroy it.
    CMenu shared;
    if (shared.Attach(m_hMenuShared))
        shared.DestroyMenu();
}

HMENU CDocTemplate::GetSharedMenu()
{
    // A failed load leaves the handle null, so the next call tries again.
    if (!m_hMenuShared && HasMenuResource(m_nIDResource)) {
        CMenu menu;
        if (menu.LoadMenuBar(m_nIDResource))
            m_hMenuShared = menu.Detach();
    }
    return m_hMenuShared;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* obj = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(obj);
    if (!doc) {
        delete obj;
        return nullptr;
    }
    // This takes effect only when the view list changes: a document that never gets a view has to
    // be deleted by hand, as OpenDocumentFile does.
    doc->m_bAutoDelete = TRUE;
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CObject* obj = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(obj);
    if (!frame) {
        delete obj;
        return nullptr;
    }
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return frame;
    // A frame whose window was made deletes itself when destroyed.
    if (CWnd::FromHandle(reinterpret_cast<HWND>(frame)))
        frame->DestroyWindow();
    return nullptr;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CDocument* CDocTemplate::OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    // The frame comes before the content, so a failed read has a window to take down as well.
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    const BOOL ready = frame && (lpszPathName ? doc->OnOpenDocument(lpszPathName) : doc->OnNewDocument());
    if (!ready) {
        if (frame)
            frame->DestroyWindow();
        // The going of its last view deleted the document; one without views is still here.
        if (std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end())
            delete doc;
        return nullptr;
    }
    if (lpszPathName)
        doc->SetPathName(lpszPathName);
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    if (!pDoc || std::find(m_docs.begin(), m_docs.end(), pDoc) != m_docs.end())
        return;
    m_docs.push_back(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    auto it = std::find(m_docs.begin(), m_docs.end(), pDoc);
    if (it == m_docs.end())
        return;
    m_docs.erase(it);
    pDoc->m_pDocTemplate = nullptr;
}

POSITION CDocTemplate::GetFirstDocPosition() const
{
    // A position is the index plus one, which keeps null free to mean the end.
    return m_docs.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(1));
}

CDocument* CDocTemplate::GetNextDoc(POSITION& rPos) const
{
    // With two documents, position 1 gives index 0 and moves on to 2; position 2 gives index 1 and
    // becomes null. Removing a document during the walk shifts the later ones down, so one would
    // be skipped.
    const size_t i = size_t(reinterpret_cast<uintptr_t>(rPos)) - 1;
    if (!rPos || i >= m_docs.size()) {
        rPos = nullptr;
        return nullptr;
    }
    rPos = i + 1 < m_docs.size() ? reinterpret_cast<POSITION>(uintptr_t(i + 2)) : nullptr;
    return m_docs[i];
}
