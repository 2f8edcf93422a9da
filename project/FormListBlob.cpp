/*
 * Reads a form list out of a memory blob. The list stays in a unique_ptr until it has been read
 * completely, so a refused or throwing read frees it and the caller gets null.
 */
#include "project/FormListBlob.h"

#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"

#include <memory>

CFormList* LoadFormListFromBlob(const void* blob, DWORD size, CZarnDoc* doc)
{
    if (!blob || size == 0)
        return nullptr;
    // Not the document's list: deleting it must not touch the document's active form.
    auto list = std::make_unique<CFormList>();
    try {
        // The file only wraps the blob's bytes for loading, which is why the const is cast away.
        CMemFile file(static_cast<BYTE*>(const_cast<void*>(blob)), UINT(size), 0);
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = doc;
        if (!list->Serialize(ar, 0, 0, 0))
            return nullptr;
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    return list.release();
}
