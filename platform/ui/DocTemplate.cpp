#include "platform/ui/DocTemplate.h"

#include "platform/ui/Document.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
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
    return m_docs.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(1));
}

CDocument* CDocTemplate::GetNextDoc(POSITION& rPos) const
{
    const size_t i = size_t(reinterpret_cast<uintptr_t>(rPos)) - 1;
    if (!rPos || i >= m_docs.size()) {
        rPos = nullptr;
        return nullptr;
    }
    rPos = i + 1 < m_docs.size() ? reinterpret_cast<POSITION>(uintptr_t(i + 2)) : nullptr;
    return m_docs[i];
}
