// The template of one design item read once for an opening: the checks made
// before a table or view opens and the opening itself share what was read
// while the item's stored bytes stay as they were. Bytes changed in between
// (the project opened again, the item saved anew) are read again.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <memory>
#include <vector>

class CFormList;
class CZarnDoc;

class CDesignTemplateCache {
public:
    CDesignTemplateCache();
    ~CDesignTemplateCache();
    CDesignTemplateCache(const CDesignTemplateCache&) = delete;
    CDesignTemplateCache& operator=(const CDesignTemplateCache&) = delete;

    // The template of the item `name` of the request's source kind, kept by
    // the cache; null, without a message, when there is no such item, its
    // stored body is empty or does not load.
    const CFormList* Read(CZarnDoc& doc, int kind, const CString& name);
    // The same, handed to the caller: the next call reads the item again.
    std::unique_ptr<CFormList> Take(CZarnDoc& doc, int kind, const CString& name);

private:
    bool Holds(CZarnDoc& doc, int kind, const CString& name, const BYTE* bytes, DWORD size) const;

    CZarnDoc* m_pDoc = nullptr;
    int m_nKind = -1;
    CString m_strName;
    std::vector<BYTE> m_bytes;
    std::unique_ptr<CFormList> m_design;
};
