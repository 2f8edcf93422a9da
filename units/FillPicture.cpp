/*
 * Keeps a fill picture as one BMP file image in memory and draws it stretched or tiled. Whatever
 * the source, be it given bytes, a file or the bitmap selected in a DC, m_image ends up as file
 * header, info header, colour table and bits, and the drawing methods find their data by offsets
 * into it. TakeImage checks that image and makes the memory DC in which RenderCache keeps a copy
 * drawn at the size last asked for. A picture that could not be loaded has m_bValid at 0, reports
 * a size of 0 and draws nothing.
 */
#include "units/FillPicture.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"
#include "units/PictureFileType.h"
#include "units/PictureImage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using namespace bmp_layout;

constexpr UINT kIdsNotBitmap = 135;
constexpr UINT kIdsNoMemory = 235;
constexpr int kPictureTiledMode = 2;
const char* const kFallbackFolders[] = {"Example\\Picture\\", "Texture\\"};

int ReadInt32(const BYTE* p)
{
    int v;
    std::memcpy(&v, p, 4);
    return v;
}

std::vector<BYTE> ReadWholeFile(const char* path)
{
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    const ULONGLONG length = file.GetLength();
    // Sizes and offsets in the image are handled as 32-bit signed numbers, so a longer file is
    // refused as if memory had run out.
    if (length > ULONGLONG(INT32_MAX))
        AfxThrowMemoryException();
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    if (length)
        file.Read(bytes.data(), UINT(length));
    return bytes;
}

// Whether opening the path fails because there is no such file.
bool IsMissing(const char* path)
{
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyNone);
        return false;
    } catch (CFileException* e) {
        // Only absence counts as missing. A file that is locked or denied keeps its path, so the
        // later read reports the real error instead of a picture from another folder being used.
        const bool missing = e->m_cause == CFileException::fileNotFound || e->m_cause == CFileException::badPath;
        e->Delete();
        return missing;
    }
}

CString FileNameOf(const CString& path)
{
    // "C:\Pics\a.bmp" gives "a.bmp"; a path without a separator is returned whole.
    const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return cut > 0 ? path.Mid(cut + 1) : path;
}

} // namespace

CString CFillPicture::FindPictureFile(const char* path)
{
    if (!IsMissing(path))
        return path;
    const CString name = FileNameOf(path);
    for (const char* folder : kFallbackFolders) {
        const CString found = FindProgramFile(CString(folder) + name);
        if (!found.IsEmpty())
            return found;
    }
    // Nothing was found, so the given path goes back and the caller's error concerns the file that
    // was asked for.
    return path;
}

std::vector<BYTE> CFillPicture::LoadFileBytes(const char* path)
{
    // The last place tried reports its error to the caller.
    return ReadWholeFile(FindPictureFile(path));
}

CFillPicture::CFillPicture(CDC* dc, const char* path, int mode, const BYTE* bytes, int count)
    : m_nMode(mode), m_strPath(path ? path : "")
{
    // Bytes given with the picture win over the path, which is then only remembered and not
    // opened.
    if (bytes && count > 0) {
        m_image.assign(bytes, bytes + count);
    } else {
        const CString file = FindPictureFile(m_strPath);
        const int type = GetPictureFileType(file);
        if (type == kPictureNone) {
            // A PNG fills as the BMP it reads as.
            m_image = ReadOtherPictureAsBmp(file);
            if (m_image.empty()) {
                m_bValid = 0;
                return;
            }
        } else if (type == kPictureBmp) {
            // A read error leaves the constructor as an exception, unlike the other branches,
            // which leave an object with m_bValid at 0.
            m_image = ReadWholeFile(file);
        } else {
            try {
                CPictureImage picture;
                int size = 0;
                m_image = picture.LoadFileAsDib(file, &size, TRUE);
                if (m_image.size() >= 2) {
                    // The signature bytes are written here so that the converted image reads as a
                    // BMP file like the others.
                    m_image[0] = 'B';
                    m_image[1] = 'M';
                }
            } catch (const std::bad_alloc&) {
                m_image.clear();
                m_bValid = 0;
                AfxMessageBox(kIdsNoMemory);
                return;
            } catch (CException* e) {
                // An exception caught by pointer must be deleted by its catcher. The failure shows
                // only as m_bValid at 0, while lack of memory also gets a message.
                e->Delete();
                m_image.clear();
            }
            if (m_image.empty()) {
                m_bValid = 0;
                return;
            }
        }
    }
    TakeImage(dc);
}

CFillPicture::CFillPicture(CDC* dc, int bitCount, BOOL compress)
{
    CBitmap* bitmap = dc ? dc->GetCurrentBitmap() : nullptr;
    BITMAP bm;
    if (!bitmap || !bitmap->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
        m_bValid = 0;
        return;
    }
    // A depth outside these four falls back to the bitmap's own, planes times bits per pixel.
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
        bitCount = bm.bmPlanes * bm.bmBitsPixel;
    const int colours = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
    // Room for the largest colour table the device may write.
    std::vector<BYTE> info(kInfoHeaderBytes + kQuadBytes * 256, 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = kInfoHeaderBytes;
    header->biWidth = bm.bmWidth;
    header->biHeight = bm.bmHeight;
    header->biPlanes = 1;
    header->biBitCount = WORD(bitCount);
    // Run-length coding exists only for 4 and 8 bits, so a wish to compress is dropped at other
    // depths.
    header->biCompression = !compress ? BI_RGB : bitCount == 4 ? BI_RLE4 : bitCount == 8 ? BI_RLE8 : BI_RGB;
    auto* asked = reinterpret_cast<BITMAPINFO*>(info.data());
    // Without a buffer the call only completes the header, mainly biSizeImage, which sizes the
    // allocation below.
    GetDIBits(*dc, *bitmap, 0, UINT(bm.bmHeight), nullptr, asked, DIB_RGB_COLORS);
    if (header->biSizeImage == 0) {
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (119 >> 5) + 1 = 4 words,
        // so 16 bytes a row.
        header->biSizeImage = DWORD((((bitCount * bm.bmWidth - 1) >> 5) + 1) * 4 * bm.bmHeight);
        header->biCompression = BI_RGB;
    }
    const int offset = kFileAndInfoBytes + kQuadBytes * colours;
    const int total = offset + int(header->biSizeImage);
    m_image.assign(size_t(total), 0);
    if (!GetDIBits(*dc, *bitmap, 0, UINT(bm.bmHeight), m_image.data() + offset, asked, DIB_RGB_COLORS)) {
        m_image.clear();
        m_bValid = 0;
        return;
    }
    m_image[0] = 'B';
    m_image[1] = 'M';
    std::memcpy(m_image.data() + kFileSize, &total, 4);
    std::memcpy(m_image.data() + kFileBitsOffset, &offset, 4);
    // Copied after the second GetDIBits, as that call writes the colour table into `info` along
    // with the bits.
    std::memcpy(m_image.data() + kFileHeaderBytes, info.data(), size_t(kInfoHeaderBytes + kQuadBytes * colours));
}

void CFillPicture::TakeImage(CDC* dc)
{
    // Headers are checked before a pixel is read: damaged bits are refused
    // like a file of another kind.
    if (!IsDrawableBmpImage(m_image.data(), m_image.size())) {
        m_image.clear();
        m_bValid = 0;
        AfxMessageBox(kIdsNotBitmap);
        // The message has been shown by now; a user exception tells the caller to stop without
        // showing another.
        AfxThrowUserException();
    }
    m_pMemDC = std::make_unique<CDC>();
    if (!m_pMemDC->CreateCompatibleDC(dc)) {
        // Without a memory DC the picture stays valid and can still be drawn directly; only
        // RenderCache does nothing.
        m_pMemDC.reset();
        return;
    }
    m_pMemDC->SetStretchBltMode(COLORONCOLOR);
}

CFillPicture::~CFillPicture()
{
    // The DC's first bitmap goes back in before the members are destroyed, since GDI does not
    // delete a bitmap that is still selected.
    if (m_pMemDC && m_pCacheReplaced)
        m_pMemDC->SelectObject(m_pCacheReplaced);
}

const BITMAPINFO* CFillPicture::Info() const
{
    return reinterpret_cast<const BITMAPINFO*>(m_image.data() + kFileHeaderBytes);
}

const BYTE* CFillPicture::Bits() const { return m_image.data() + ReadInt32(m_image.data() + kFileBitsOffset); }

// The header sits at offset 14 of the file image: its fields are read unaligned.
int CFillPicture::HeaderHeight() const { return ReadInt32(m_image.data() + kFileHeaderBytes + kInfoHeight); }

int CFillPicture::GetWidth() const
{
    return m_bValid && !m_image.empty() ? ReadInt32(m_image.data() + kFileHeaderBytes + kInfoWidth) : 0;
}

int CFillPicture::GetHeight() const { return m_bValid && !m_image.empty() ? std::abs(HeaderHeight()) : 0; }

void CFillPicture::StretchDraw(CDC* dc, const RECT* rect, DWORD rop) const
{
    if (!m_bValid || m_image.empty() || !dc)
        return;
    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    dc->StretchDIBits(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, 0, 0, GetWidth(),
                      GetHeight(), Bits(), Info(), DIB_RGB_COLORS, rop);
    dc->SetStretchBltMode(oldMode);
}

// With cutTiles, a 250 wide rectangle and a 100 wide picture give tiles of 100, 100 and 50.
// Without it the last tile is drawn whole and runs over the edge, which suits the cache bitmap
// because that clips it.
void CFillPicture::DrawTiles(CDC* dc, const RECT* rect, bool cutTiles) const
{
    const int w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0)
        return;
    const bool bottomUp = HeaderHeight() > 0;
    for (int y = rect->top; y < rect->bottom; y += h) {
        const int ch = cutTiles ? std::min(h, int(rect->bottom - y)) : h;
        for (int x = rect->left; x < rect->right; x += w) {
            const int cw = cutTiles ? std::min(w, int(rect->right - x)) : w;
            // The top-left part of the picture; a bottom-up DIB counts rows
            // from its bottom.
            const int srcY = bottomUp ? h - ch : 0;
            dc->StretchDIBits(x, y, cw, ch, 0, srcY, cw, ch, Bits(), Info(), DIB_RGB_COLORS, SRCCOPY);
        }
    }
}

void CFillPicture::DrawWithMode(CDC* dc, const RECT* rect, int mode) const
{
    if (!m_bValid || m_image.empty() || !dc || !rect)
        return;
    // The mode is the argument's, not m_nMode, and a mode other than tiled stretches.
    if (mode == kPictureTiledMode) {
        DrawTiles(dc, rect, true);
        return;
    }
    StretchDraw(dc, rect, SRCCOPY);
}

void CFillPicture::RenderCache(CDC* dc, const RECT* rect)
{
    if (!m_pMemDC || !m_bValid)
        return;
    const CRect r(rect);
    // Only the size is compared: a rectangle that merely moved reuses the cache, which is drawn
    // from 0, 0.
    if (m_pCache && r.Width() == m_rcCache.Width() && r.Height() == m_rcCache.Height())
        return;
    m_rcCache = r;
    // The old cache bitmap must leave the DC before the assignment below deletes it.
    if (m_pCacheReplaced) {
        m_pMemDC->SelectObject(m_pCacheReplaced);
        m_pCacheReplaced = nullptr;
    }
    m_pCache = std::make_unique<CBitmap>();
    if (!m_pCache->CreateCompatibleBitmap(dc, r.Width(), r.Height())) {
        m_pCache.reset();
        return;
    }
    m_pCacheReplaced = m_pMemDC->SelectObject(m_pCache.get());
    const CRect at(0, 0, r.Width(), r.Height());
    if (m_nMode == kPictureTiledMode)
        DrawTiles(m_pMemDC.get(), at, false);
    else
        StretchDraw(m_pMemDC.get(), at, SRCCOPY);
}

BOOL CFillPicture::SetMode(int mode)
{
    // An unchanged mode returns before the cache is touched.
    if (mode == m_nMode)
        return FALSE;
    m_nMode = mode;
    if (m_pCache) {
        const CRect size = m_rcCache;
        m_pCache.reset();
        if (m_pCacheReplaced) {
            m_pMemDC->SelectObject(m_pCacheReplaced);
            m_pCacheReplaced = nullptr;
        }
        RenderCache(m_pMemDC.get(), size);
    }
    return TRUE;
}
