/*
 * Reads picture files and keeps recently drawn ones in memory as BMP file images. DrawPicture
 * looks the path up with Find, falls back to Load and then draws from the entry's bytes. The list
 * is ordered by use, newest in front, and Evict drops entries from the back; m_nTotal has to
 * follow each addition and removal. ReadPictureFile also serves callers that want room for a
 * header in front of the file.
 */
#include "units/PictureCache.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"
#include "units/PictureImage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using namespace bmp_layout;

int ReadInt32(const BYTE* p)
{
    int v;
    std::memcpy(&v, p, 4);
    return v;
}

// Leaves header zero bytes in front of the file's content and counts them in the final size: a
// 100-byte file with header 10 gives 110. Throws on failure; ReadPictureFile does the catching.
std::vector<BYTE> ReadWhole(const char* path, int* size, int header)
{
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    const ULONGLONG length = file.GetLength();
    *size = int(std::min<ULONGLONG>(length, ULONGLONG(INT32_MAX)));
    // Header and content together must fit an int, since the size is reported as one.
    if (length > ULONGLONG(INT32_MAX - header))
        AfxThrowMemoryException();
    std::vector<BYTE> buffer(size_t(header) + size_t(length));
    if (length)
        file.Read(buffer.data() + header, UINT(length));
    *size = int(buffer.size());
    return buffer;
}

// Remainder with the dividend's sign, as C division gives it.
int AlignDown(int value, int step) { return value - value % step; }

} // namespace

std::vector<BYTE> ReadPictureFile(const char* path, int* size, int header)
{
    *size = -1;
    if (!path || header < 0)
        return {};
    try {
        return ReadWhole(path, size, header);
    } catch (CFileException* e) {
        const int cause = e->m_cause;
        e->Delete();
        // Only a file that is not there leads on to the example folder; one that exists but cannot
        // be read gives an empty result.
        if (cause != CFileException::fileNotFound && cause != CFileException::badPath)
            return {};
    } catch (CException* e) {
        e->Delete();
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
    const CString whole(path);
    // Either separator may come last. For Pics/a.bmp the cut is 4, and a.bmp is then looked for
    // among the example pictures.
    int cut = std::max(whole.ReverseFind('\\'), whole.ReverseFind('/'));
    const CString name = cut > 0 ? whole.Mid(cut + 1) : whole;
    const CString example = FindProgramFile(CString("Example\\Picture\\") + name);
    if (example.IsEmpty())
        return {};
    try {
        return ReadWhole(example, size, header);
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return {};
}

// Unlike Find, this leaves the order of use unchanged.
int CPictureCache::IndexOf(const char* path) const
{
    int i = 0;
    for (const Entry& e : m_entries) {
        if (e.path == path)
            return i;
        ++i;
    }
    return -1;
}

void CPictureCache::Clear()
{
    m_entries.clear();
    m_nTotal = 0;
}

CPictureCache::Entry* CPictureCache::Find(const char* path)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->path != path)
            continue;
        if (it != m_entries.begin())
            m_entries.splice(m_entries.begin(), m_entries, it);
        return &m_entries.front();
    }
    return nullptr;
}

// BMP files are kept as read, other types are decoded first. Failures give null and are not
// remembered, so the next call for that path tries again.
CPictureCache::Entry* CPictureCache::Load(const char* path)
{
    const int type = GetPictureFileType(path);
    if (type == kPictureNone)
        return nullptr;
    try {
        Entry entry;
        if (type == kPictureBmp) {
            int size = 0;
            entry.bytes = ReadPictureFile(path, &size, 0);
        } else {
            CPictureImage image;
            if (image.LoadFile(path)) {
                entry.bytes.assign(size_t(image.GetTotalSize()), 0);
                const BYTE* p = image.LockDib();
                // Bounded by both sizes, so neither the buffer nor the locked block is overrun.
                if (p)
                    std::memcpy(entry.bytes.data(), p, std::min(entry.bytes.size(), image.GetBlockSize()));
                image.Unlock();
            }
        }
        // Counts tries, including those the check below rejects.
        ++m_nLoads;
        // Files and decoded pictures alike are checked before they are drawn.
        if (!IsDrawableBmpImage(entry.bytes.data(), entry.bytes.size()))
            return nullptr;
        entry.path = path;
        // Added before the move, which takes the bytes out of the local entry.
        m_nTotal += DWORD(entry.bytes.size());
        m_entries.push_front(std::move(entry));
        Evict();
        return &m_entries.front();
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

void CPictureCache::Evict()
{
    // A single test is enough because Load adds one entry at a time.
    if (int(m_entries.size()) > kMaxEntries) {
        m_nTotal -= DWORD(m_entries.back().bytes.size());
        m_entries.pop_back();
    }
    // The last entry stays even when it alone exceeds the byte limit, so Load can still return the
    // picture it has just added.
    while (m_nTotal > kMaxTotalBytes && m_entries.size() > 1) {
        m_nTotal -= DWORD(m_entries.back().bytes.size());
        m_entries.pop_back();
    }
}

// With a null DC this only loads the picture and reports its size. The return value tells whether
// the picture is available, not whether anything was drawn.
int CPictureCache::DrawPicture(CDC* dc, const char* path, const RECT& rect, int mode, BOOL alignTiles,
                               const POINT* offset, SIZE* size)
{
    if (!path || !*path)
        return 0;
    Entry* entry = Find(path);
    if (!entry)
        entry = Load(path);
    if (!entry)
        return 0;
    if (dc)
        Draw(dc, *entry, rect, mode, alignTiles, offset);
    if (size) {
        const BYTE* header = entry->bytes.data() + kFileHeaderBytes;
        size->cx = ReadInt32(header + kInfoWidth);
        size->cy = ReadInt32(header + kInfoHeight);
    }
    return 1;
}

// The rectangle is taken by value because tiling may move its corner. Bits are found through the
// file header's offset, so headers and colour tables of any length work.
void CPictureCache::Draw(CDC* dc, const Entry& entry, RECT r, int mode, BOOL alignTiles, const POINT* offset)
{
    const BYTE* bytes = entry.bytes.data();
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes + kFileHeaderBytes);
    const BYTE* bits = bytes + ReadInt32(bytes + kFileBitsOffset);
    const int W = ReadInt32(bytes + kFileHeaderBytes + kInfoWidth);
    const int H = std::abs(ReadInt32(bytes + kFileHeaderBytes + kInfoHeight));
    const auto blit = [&](int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
        dc->SetStretchBltMode(COLORONCOLOR);
        dc->StretchDIBits(x, y, w, h, sx, sy, sw, sh, bits, info, DIB_RGB_COLORS, SRCCOPY);
    };
    switch (mode) {
    case kStretch:
        blit(r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, W, H);
        break;
    case kTile:
        if (alignTiles) {
            // Starting on multiples of the picture's size puts separate rectangles on one common
            // grid, so their patterns join.
            r.top = AlignDown(r.top, H);
            r.left = AlignDown(r.left, W);
        }
        // The steps are the picture's own sides, so both must be above zero for the loops to end.
        for (int y = r.top; y < r.bottom; y += H)
            for (int x = r.left; x < r.right; x += W) {
                const int w = std::min(W, int(r.right) - x);
                const int h = std::min(H, int(r.bottom) - y);
                // Source rows count from the bottom, so a cut tile starts at H - h to show its
                // upper part: H 50 and h 20 give row 30.
                blit(x, y, w, h, 0, H - h, w, h);
            }
        break;
    case kNatural: {
        const int w = std::min(W, int(r.right - r.left));
        const int h = std::min(H, int(r.bottom - r.top));
        const POINT from = offset ? *offset : POINT{0, 0};
        // Drawn unscaled and cropped to the rectangle; the offset moves the visible part right and
        // down. With H 100, h 40 and an offset of 10 the source row is 50, which skips the top 10
        // rows.
        blit(r.left, r.top, w, h, from.x, H - h - from.y, w, h);
        break;
    }
    default:
        break;
    }
}

CPictureCache& ThePictureCache()
{
    // Made on the first call and shared by all callers, so they also share its limits and order of
    // use.
    static CPictureCache cache;
    return cache;
}
