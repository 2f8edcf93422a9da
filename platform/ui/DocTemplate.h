// CDocTemplate: the classes of a kind of document and its views and frames,
// and the documents open of that kind. Only what routing and frames need.
#pragma once

#include "platform/ui/CmdTarget.h"

#include <vector>

class CDocument;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

    UINT GetResourceId() const { return m_nIDResource; }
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
};

using CMultiDocTemplate = CDocTemplate;
using CSingleDocTemplate = CDocTemplate;
