// CBitmap: a device-dependent bitmap held as an RGB32 image. A bitmap made
// with one bit per pixel remembers it: as a pattern its black pixels are 0 bits.
#pragma once

#include "platform/gdi/GdiObject.h"

class QImage;

class CBitmap : public CGdiObject {
public:
    CBitmap() = default;
    // Monochrome (planes * bpp == 1) bits are rows of 16-bit aligned bytes,
    // 1 = white; other depths take 32-bit pixels 0x00RRGGBB.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateBitmapIndirect(const BITMAP* bm);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }
    // From a QImage (the window layer, resources, the picture codecs).
    BOOL CreateFromImage(const QImage& image);
    // A bitmap file ("BM"), at its decoded size; FALSE for a missing file,
    // any other format, damaged bits or a file over kMaxBitmapFileBytes.
    BOOL LoadBitmapFile(const char* path);
    // The same for a file installed with the program (read through a mapping).
    BOOL LoadProgramBitmapFile(const char* path);
    // A bitmap of the program's resources, registered by id; FALSE when there is none.
    BOOL LoadBitmap(UINT nIDResource);
    static constexpr long long kMaxBitmapFileBytes = 64 * 1024 * 1024;
    int GetBitmap(BITMAP* bm) const;
    CSize GetBitmapDimension() const;
    DWORD GetBitmapBits(DWORD count, void* bits) const;
    DWORD SetBitmapBits(DWORD count, const void* bits);

    // The pixels; null when the bitmap was not created.
    QImage* Image() const;
    operator HBITMAP() const { return m_hObject; }
    static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
};

// Bitmap resources: id and the name of a picture of the program's resources ("images/Tip.png").
void RegisterBitmapResource(UINT id, const char* name);
