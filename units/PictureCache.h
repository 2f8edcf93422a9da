// CPictureCache: the decoded pictures of recently drawn picture files, most
// recently used first, within 100 entries and 2 MB (the entry just added
// always stays), drawn stretched, tiled or at natural size from an offset.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <list>
#include <vector>

class CDC;

// Whole picture files: `header` bytes left for the caller, then the file's
// bytes. Empty on failure, *size then -1 when the file could not be opened.
// A missing file is looked for once more in "Example\Picture\" beside the program.
std::vector<BYTE> ReadPictureFile(const char* path, int* size, int header);

class CPictureCache {
public:
    enum DrawMode { kStretch = 1, kTile = 2, kNatural = 3 };
    static constexpr int kMaxEntries = 100;
    static constexpr DWORD kMaxTotalBytes = 0x200000;

    // 1 when the picture is in the cache (found or loaded), 0 when it is not
    // available. Another mode draws nothing; dc may be null to load only.
    int DrawPicture(CDC* dc, const char* path, const RECT& rect, int mode, BOOL alignTiles = FALSE,
                    const POINT* offset = nullptr, SIZE* size = nullptr);

    int GetCount() const { return int(m_entries.size()); }
    DWORD GetTotalBytes() const { return m_nTotal; }
    // Whether a path is cached, and its place from the head (-1 when not).
    int IndexOf(const char* path) const;
    // How many files were read since construction.
    int GetLoadCount() const { return m_nLoads; }
    void Clear();

private:
    struct Entry {
        std::vector<BYTE> bytes; // a whole BMP file image
        CString path;
    };
    Entry* Find(const char* path);
    Entry* Load(const char* path);
    void Evict();
    static void Draw(CDC* dc, const Entry& entry, RECT rect, int mode, BOOL alignTiles, const POINT* offset);

    std::list<Entry> m_entries;
    DWORD m_nTotal = 0;
    int m_nLoads = 0;
};

// The one cache of the program run.
CPictureCache& ThePictureCache();
