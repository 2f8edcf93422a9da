// CFillPicture: a bitmap file image held in memory for a unit's background,
// a page's preview or a texture swatch; drawn stretched or tiled, with a
// cached rendering at one size for units that copy their background often.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/core/String.h"

#include <memory>
#include <vector>

class CBitmap;
class CDC;
struct BITMAPINFO;

class CFillPicture : public CObject {
public:
    // Loads the path, or takes `bytes` (a bitmap file image) when given. A
    // file the picture library does not know leaves the picture invalid
    // silently; an image without "BM" shows its message and throws a user
    // exception; file errors on the last place tried reach the caller.
    CFillPicture(CDC* dc, const char* path, int mode, const BYTE* bytes = nullptr, int count = 0);
    // Captures the bitmap selected into the DC at 1, 4, 8 or 24 bits (any
    // other count keeps the bitmap's own depth); run-length compression is
    // asked for 4 and 8 bits, plain rows kept when the device gives none.
    // The capture has no cache DC; without a bitmap it is invalid.
    CFillPicture(CDC* dc, int bitCount, BOOL compress);
    ~CFillPicture() override;
    CFillPicture(const CFillPicture&) = delete;
    CFillPicture& operator=(const CFillPicture&) = delete;

    BOOL IsValid() const { return m_bValid; }
    const CString& GetPath() const { return m_strPath; }
    int GetMode() const { return m_nMode; }
    int GetWidth() const;
    int GetHeight() const;
    const std::vector<BYTE>& GetFileImage() const { return m_image; }

    void Draw(CDC* dc, const RECT* rect) const { DrawWithMode(dc, rect, m_nMode); }
    void DrawWithMode(CDC* dc, const RECT* rect, int mode) const;
    void StretchDraw(CDC* dc, const RECT* rect, DWORD rop) const;
    // Renders the picture at the rectangle's size into the memory DC unless
    // it holds that size already.
    void RenderCache(CDC* dc, const RECT* rect);
    CDC* GetCacheDC() const { return m_pMemDC.get(); }
    // FALSE when the mode is unchanged; else re-renders the cache.
    BOOL SetMode(int mode);

    // The bytes of a bitmap file; a missing file is looked for under the same
    // name in the program's "Example\Picture\" and then "Texture\" folders.
    static std::vector<BYTE> LoadFileBytes(const char* path);
    // The path a missing picture is found at in those folders; the path
    // itself when it opens or is found nowhere.
    static CString FindPictureFile(const char* path);

private:
    void TakeImage(CDC* dc);
    const BITMAPINFO* Info() const;
    int HeaderHeight() const;
    const BYTE* Bits() const;
    void DrawTiles(CDC* dc, const RECT* rect, bool cutTiles) const;

    int m_bValid = 1;
    int m_nMode = 2;
    CString m_strPath;
    std::vector<BYTE> m_image;
    std::unique_ptr<CDC> m_pMemDC;
    std::unique_ptr<CBitmap> m_pCache;
    CBitmap* m_pCacheReplaced = nullptr;
    CRect m_rcCache;
};
