// CDocTemplate: the classes of a kind of document and its views and frames,
// and the documents open of that kind. It makes a new document with its frame
// and view; the frame's menu, accelerators and title come from its resource id.
#pragma once

#include "platform/ui/CmdTarget.h"
#include "platform/ui/UiConstants.h"

#include <vector>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    ~CDocTemplate() override;
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // A document of the template's class, added to the template and deleted
    // with its last view; null when the class makes no document.
    virtual CDocument* CreateNewDocument();
    // A frame of the template's class holding a view of its view class on the
    // document; null when either cannot be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // A new document (no path) or the named file, in a new frame; null when
    // the document, its frame or the file's reading fails.
    virtual CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE);

    UINT GetResourceId() const { return m_nIDResource; }
    // The menu bar every frame of this kind shows while it is the active
    // document window, loaded once from the resource; null when there is none.
    HMENU GetSharedMenu();
    void AddDocument(CDocument* pDoc);
    void RemoveDocument(CDocument* pDoc);
    POSITION GetFirstDocPosition() const;
    CDocument* GetNextDoc(POSITION& rPos) const;

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;

private:
    std::vector<CDocument*> m_docs;
    HMENU m_hMenuShared = nullptr;
};

using CMultiDocTemplate = CDocTemplate;
using CSingleDocTemplate = CDocTemplate;
