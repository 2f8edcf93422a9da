// One category of design items (tables, views, statistics or events) in the
// form the project file keeps them: parallel arrays, one entry per item. The
// item blobs are malloc blocks owned here (null for an empty blob).
#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/WordArray.h"

class CArchive;

class CDesignCategory {
public:
    CDesignCategory() = default;
    ~CDesignCategory() { Clear(); }
    CDesignCategory(const CDesignCategory&) = delete;
    CDesignCategory& operator=(const CDesignCategory&) = delete;

    // Appends an item with a copy of `size` bytes of `blob`; returns its index.
    int Add(const CString& name, const void* blob, DWORD size, DWORD kind, const CString& position,
            const CString& tip, WORD icon);
    void Clear();
    // Frees the item's blob and removes it from every array.
    void RemoveAt(int index);
    // Index of the item of that name (exact bytes), or -1.
    int Find(const CString& name) const;
    int GetCount() const { return int(m_names.GetSize()); }

    // The category group: the count, then per item name, blob size, blob,
    // kind, the reserved value, position, tip and icon.
    void Write(CArchive& ar) const;
    // Replaces the items by those of the archive. Counts and sizes are checked
    // against the bytes left; a damaged group throws and leaves no half item.
    void Read(CArchive& ar);

    CStringArray m_names;
    CDWordArray m_sizes;
    CPtrArray m_blobs;
    CDWordArray m_kinds;
    CDWordArray m_reserved;
    CStringArray m_positions;
    CStringArray m_tips;
    CWordArray m_icons;
};

// Reads `size` bytes into a new malloc block (null for 0); the block is freed
// again when the archive throws. Shared by the groups of the project file.
void* ReadBlobBlock(CArchive& ar, DWORD size);
