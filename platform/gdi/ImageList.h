// CImageList: a list of same-sized images, optionally masked, drawn into a
// CDC and kept in archives (the item icons of a stored project).
//
// The stream, little-endian (our own layout; its parts are the well-known
// bitmap formats):
//   header, 28 bytes:
//     WORD  magic 0x4C49 ("IL")      WORD version 0x0101
//     WORD  image count              WORD capacity (room before the list grows)
//     WORD  growth                   WORD cx, WORD cy (image size in pixels)
//     DWORD background colour (COLORREF, CLR_NONE for none)
//     WORD  flags (ILC_MASK | ILC_COLOR*)
//     SHORT overlay images 1 to 4 (-1: none)
//   the images: a .bmp file (BITMAPFILEHEADER, BITMAPINFOHEADER, colour table,
//     bottom-up bits), 4 images to a row, left to right and top to bottom, as
//     many rows as the count needs (at least one); unused cells black. Its depth
//     follows the flags: ILC_COLOR4 4 bits, ILC_COLOR8 8 bits (standard
//     palettes), ILC_COLOR32 32 bits, any other 24 bits.
//   with ILC_MASK, the mask: a 1-bit .bmp file of the same size, 1 (white)
//     where the image is transparent.
// Reading accepts any image width that is a whole number of images and any
// depth the bitmap reader knows; a list read and not changed since writes back
// the very bytes it was read from. Reading checks every header and size
// against the bytes left; a damaged stream throws CArchiveException* and
// leaves the list as it was.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/String.h"

#include <array>
#include <memory>

class CArchive;
class CBitmap;
class CDC;
class QByteArray;
class QImage;

// Creation flags.
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
// Drawing styles.
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_OVERLAYMASK = 0x0F00;
constexpr UINT INDEXTOOVERLAYMASK(int i) { return UINT(i) << 8; }
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // An empty list of cx x cy images; FALSE for sizes outside 1 to 1024.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    // Non-null while the list exists.
    const void* GetSafeHandle() const { return m_created ? this : nullptr; }

    int GetImageCount() const;
    BOOL GetIconSize(int* cx, int* cy) const;
    UINT GetFlags() const { return m_flags; }

    // Appends the images the bitmap holds side by side (its width / cx of
    // them); the mask's 1 (white) pixels are transparent. Returns the index of
    // the first, -1 on failure.
    int Add(CBitmap* image, CBitmap* mask);
    // The same, with the pixels of `maskColor` transparent (and black in the image).
    int Add(CBitmap* image, COLORREF maskColor);
    // From an image (resources, icons); a null mask, or one of another size, keeps every pixel.
    int Add(const QImage& image);
    int Add(const QImage& image, const QImage& mask);
    BOOL Replace(int index, CBitmap* image, CBitmap* mask);
    // Removes one image, or all for -1.
    BOOL Remove(int index);

    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    // Makes image `image` overlay 1 to 4.
    BOOL SetOverlayImage(int image, int overlay);

    BOOL Draw(CDC* dc, int image, POINT pt, UINT style) const;

    // The image (RGB32) and its mask (white where transparent), or null images.
    QImage GetImage(int index) const;
    QImage GetMask(int index) const;

    // Write returns FALSE for a list that was never created; errors of the
    // archive are thrown. Read replaces the list (see above).
    BOOL Write(CArchive* ar) const;
    BOOL Read(CArchive* ar);

private:
    struct Header;
    struct Pixels;
    int AddStrip(const QImage& strip, const QImage& mask);
    void Changed();
    QByteArray EncodeBitmaps() const;
    QImage Compose(int index, UINT style) const;

    bool m_created = false;
    int m_cx = 0;
    int m_cy = 0;
    UINT m_flags = 0;
    int m_capacity = 0;
    int m_grow = 0;
    COLORREF m_bkColor = CLR_NONE;
    std::array<short, 4> m_overlays{-1, -1, -1, -1};
    std::unique_ptr<Pixels> m_pixels;
};
