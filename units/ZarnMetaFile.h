// CZarnMetaFile: one enhanced metafile for the places that show vector
// pictures (a unit's background, metafiles kept in long-binary fields). It
// loads from an .emf file or from bytes (optionally behind the long-binary
// metafile markers), gives its bits back, stores itself in an archive, plays
// into a rectangle and can render itself once into a memory bitmap.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/gdi/EnhMetaFile.h"

#include <vector>

class CArchive;
class CBitmap;
class CDC;

class CZarnMetaFile : public CObject {
    DECLARE_DYNCREATE(CZarnMetaFile)

public:
    CZarnMetaFile() = default;
    ~CZarnMetaFile() override;
    CZarnMetaFile(const CZarnMetaFile&) = delete;
    CZarnMetaFile& operator=(const CZarnMetaFile&) = delete;

    // Deletes the metafile and the cached rendering.
    void Clear();
    // The .emf file's metafile; null when it cannot be read.
    HENHMETAFILE LoadFile(const char* path);
    // With `marker`, bytes behind the metafile marker are its bits and bytes
    // behind the metafile-name marker name an .emf file; other bytes are
    // taken whole. Null (the holder empty) for no bytes or bad bits.
    HENHMETAFILE SetBits(const BYTE* bytes, int count, BOOL marker);
    // The bits (behind the marker and its NUL when asked), owned by the
    // caller; empty with *size 0 when there is no metafile.
    std::vector<BYTE> GetBits(int* size, BOOL marker);
    // int32 byte count N (0 without a metafile), then N bytes of EMF bits.
    void Serialize(CArchive& ar) override;
    BOOL Attach(HENHMETAFILE metafile);
    // Gives up the handle without deleting it.
    HENHMETAFILE Detach();
    void Play(CDC* dc, const RECT& rect);
    // Renders the metafile into a memory bitmap of the rectangle's size, held
    // by GetCacheDC for the owner to copy from. 0 without a metafile or when
    // the bitmap cannot be made.
    BOOL CacheBitmap(CDC* dc, const RECT& rect);
    // 1 when written or when there is nothing to write; 0 after a file error
    // (its text shown).
    int SaveFile(const char* path);

    HENHMETAFILE GetHandle() const { return m_hMetaFile; }
    CDC* GetCacheDC() const { return m_pCacheDC; }
    BOOL IsEmpty() const { return m_hMetaFile == nullptr; }

private:
    void FreeCache();

    HENHMETAFILE m_hMetaFile = nullptr;
    CDC* m_pCacheDC = nullptr;
    CBitmap* m_pOldBitmap = nullptr;
    CBitmap* m_pCacheBitmap = nullptr;
};
