/*
 * Keeps the last template loaded from a design item's stored bytes, together with its document,
 * kind, name and a copy of those bytes. Read compares all of these and loads again on a
 * difference. Take runs Read and then gives the template away, leaving the cache without one.
 */
#include "forms/DesignTemplateCache.h"

#include "project/DesignCategory.h"
#include "project/FormListBlob.h"
#include "forms/DataViewDesign.h"
#include "grid/FormList.h"

#include <algorithm>

CDesignTemplateCache::CDesignTemplateCache() = default;
CDesignTemplateCache::~CDesignTemplateCache() = default;

bool CDesignTemplateCache::Holds(CZarnDoc& doc, int kind, const CString& name, const BYTE* bytes, DWORD size) const
{
    // The sizes are compared first, so std::equal never reads past the end of `bytes`.
    return m_design && m_pDoc == &doc && m_nKind == kind && m_strName == name && m_bytes.size() == size &&
           std::equal(m_bytes.begin(), m_bytes.end(), bytes);
}

const CFormList* CDesignTemplateCache::Read(CZarnDoc& doc, int kind, const CString& name)
{
    const CDesignCategory* items = CDataViewDesign::CategoryOfKind(doc, kind);
    const int index = items ? items->Find(name) : -1;
    const auto* bytes = index < 0 ? nullptr : static_cast<const BYTE*>(items->m_blobs[index]);
    const DWORD size = bytes ? items->m_sizes[index] : 0;
    if (!bytes || !size) {
        m_design.reset();
        return nullptr;
    }
    if (Holds(doc, kind, name, bytes, size))
        return m_design.get();
    // A failed load leaves the template null, so Holds refuses it and the next Read tries again.
    m_design.reset(LoadFormListFromBlob(bytes, size, &doc));
    m_pDoc = &doc;
    m_nKind = kind;
    m_strName = name;
    m_bytes.assign(bytes, bytes + size);
    return m_design.get();
}

std::unique_ptr<CFormList> CDesignTemplateCache::Take(CZarnDoc& doc, int kind, const CString& name)
{
    Read(doc, kind, name);
    return std::move(m_design);
}
