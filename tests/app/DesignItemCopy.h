// A design item's form list loaded as a copy, changed by a test and stored
// as another item of the project, as the designer stores an item it saves.
#pragma once

#include "project/DesignCategory.h"
#include "project/FormListBlob.h"
#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"

#include <cstdlib>
#include <memory>

namespace DesignItems {

// The form list of the item `name` of `items`; null when there is none.
inline std::unique_ptr<CFormList> LoadCopy(CZarnDoc& doc, const CDesignCategory& items, const CString& name)
{
    const int index = items.Find(name);
    if (index < 0)
        return nullptr;
    return std::unique_ptr<CFormList>(LoadFormListFromBlob(items.m_blobs[index], items.m_sizes[index], &doc));
}

// `design` stored as the item `name` of kind `kind` in `items`; false when
// it could not be written.
inline bool AddItem(CZarnDoc& doc, CDesignCategory& items, const CString& name, CFormList& design, DWORD kind,
                    int storedKind = 0)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        if (!design.Serialize(ar, 0, storedKind, 0))
            return false;
        ar.Close();
    }
    const UINT size = UINT(file.GetLength());
    BYTE* bytes = file.Detach();
    items.Add(name, bytes, size, kind, CString(), CString(), 0);
    std::free(bytes);
    return true;
}

} // namespace DesignItems
