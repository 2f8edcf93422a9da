// The definition group of a project: relations, predefined queries and the
// two kinds of triggers, each a keyed blob (malloc blocks owned here). The
// key's high nibble of its upper word tells the kind.
#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"

class CArchive;

class CDesignDefinitions {
public:
    static constexpr DWORD KIND_MASK = 0xF000;
    static constexpr DWORD RELATIONS = 0x4000;
    static constexpr DWORD QUERIES = 0x5000;
    static constexpr DWORD TRIGGERS_FIRST = 0x6000;
    static constexpr DWORD TRIGGERS_SECOND = 0x7000;

    CDesignDefinitions() = default;
    ~CDesignDefinitions() { Clear(); }
    CDesignDefinitions(const CDesignDefinitions&) = delete;
    CDesignDefinitions& operator=(const CDesignDefinitions&) = delete;

    int Add(DWORD key, const void* blob, DWORD size);
    // Takes the malloc block (null for size 0) as the blob of `key`: the
    // entry's old blob is freed, or a new entry appended.
    void Set(DWORD key, void* block, DWORD size);
    void Clear();
    int GetCount() const { return int(m_keys.GetSize()); }
    // The first blob of that key, or null.
    const void* Find(DWORD key, DWORD* size = nullptr) const;
    // The first blob whose key has that kind in its high nibble, or null.
    const void* FindKind(DWORD kind, DWORD* size = nullptr) const;

    // The count, then per entry key, size and bytes.
    void Write(CArchive& ar) const;
    // Replaces the entries; damaged input throws and leaves the group empty.
    void Read(CArchive& ar);

    CDWordArray m_keys;
    CDWordArray m_sizes;
    CPtrArray m_blobs;
};
