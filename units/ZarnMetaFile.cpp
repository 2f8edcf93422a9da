/*
 * Owns one enhanced metafile handle together with an optional bitmap rendering of it. LoadFile,
 * SetBits and Attach each clear the holder before taking a new handle, so a cached picture never
 * outlives its metafile. GetBits is the common source for storing in an archive and saving to a
 * file, and SetBits is the way back in from bytes. CacheBitmap renders through a memory DC that
 * stays alive, with the bitmap selected, until FreeCache runs.
 */
#include "units/ZarnMetaFile.h"

#include "calc/ExceptionText.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "units/LongBinary.h"

#include <cstring>
#include <new>

IMPLEMENT_DYNCREATE(CZarnMetaFile, CObject)

namespace {

// The length of `marker` and its NUL when the bytes begin with both; 0 otherwise.
int MarkerLength(const BYTE* bytes, int count, const CString& marker)
{
    const int length = marker.GetLength();
    // The NUL is read at bytes[length], so count must exceed the marker's length: a 4-character
    // marker needs at least 5 bytes and gives 5.
    if (count <= length || std::memcmp(bytes, marker.GetString(), size_t(length)) != 0 || bytes[length] != 0)
        return 0;
    return length + 1;
}

} // namespace

CZarnMetaFile::~CZarnMetaFile() { Clear(); }

void CZarnMetaFile::FreeCache()
{
    if (m_pCacheDC) {
        // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back
        // before anything is deleted.
        if (m_pOldBitmap)
            m_pCacheDC->SelectObject(m_pOldBitmap);
        m_pCacheDC->DeleteDC();
    }
    delete m_pCacheBitmap;
    delete m_pCacheDC;
    m_pCacheBitmap = nullptr;
    m_pCacheDC = nullptr;
    m_pOldBitmap = nullptr;
}

void CZarnMetaFile::Clear()
{
    if (m_hMetaFile)
        DeleteEnhMetaFile(m_hMetaFile);
    m_hMetaFile = nullptr;
    FreeCache();
}

HENHMETAFILE CZarnMetaFile::LoadFile(const char* path)
{
    Clear();
    m_hMetaFile = path ? GetEnhMetaFile(path) : nullptr;
    return m_hMetaFile;
}

HENHMETAFILE CZarnMetaFile::SetBits(const BYTE* bytes, int count, BOOL marker)
{
    Clear();
    if (!bytes || count <= 0)
        return nullptr;
    int skip = 0;
    if (marker) {
        skip = MarkerLength(bytes, count, GetMetafileBlobMarker());
        if (const int name = MarkerLength(bytes, count, GetMetafileNameBlobMarker())) {
            // The path must end inside the bytes.
            const void* end = std::memchr(bytes + name, 0, size_t(count - name));
            return end ? LoadFile(reinterpret_cast<const char*>(bytes + name)) : nullptr;
        }
    }
    // Windows makes its own copy of the bits, so the caller may free its buffer afterwards.
    m_hMetaFile = SetEnhMetaFileBits(UINT(count - skip), bytes + skip);
    return m_hMetaFile;
}

std::vector<BYTE> CZarnMetaFile::GetBits(int* size, BOOL marker)
{
    *size = 0;
    if (!m_hMetaFile)
        return {};
    // With a null buffer the call only returns the size needed.
    const UINT bits = GetEnhMetaFileBits(m_hMetaFile, 0, nullptr);
    if (!bits)
        return {};
    const CString prefix = marker ? GetMetafileBlobMarker() : CString();
    const size_t head = marker ? size_t(prefix.GetLength()) + 1 : 0;
    try {
        // The zero fill supplies the marker's NUL, as only head - 1 bytes are copied: a
        // 4-character marker and 100 bytes of bits give head 5 and 105 bytes in all.
        std::vector<BYTE> out(head + bits, 0);
        if (marker)
            std::memcpy(out.data(), prefix.GetString(), head - 1);
        // *size is set only after this succeeds, so a failure leaves it 0 to match the empty
        // result.
        if (GetEnhMetaFileBits(m_hMetaFile, bits, out.data() + head) != bits)
            return {};
        *size = int(out.size());
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void CZarnMetaFile::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        int size = 0;
        const std::vector<BYTE> bits = GetBits(&size, FALSE);
        ar << size;
        if (size > 0)
            ar.Write(bits.data(), UINT(size));
        return;
    }
    int count = 0;
    ar >> count;
    if (count <= 0)
        return;
    ar.EnsureBytesLeft(ULONGLONG(count));
    std::vector<BYTE> bits(static_cast<size_t>(count));
    // A short read throws before SetBits, so the metafile already held is kept.
    if (ar.Read(bits.data(), UINT(count)) != UINT(count))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    SetBits(bits.data(), count, FALSE);
}

// Takes ownership: the next Clear deletes the handle. It must not be the handle already held,
// because Clear deletes that one first.
BOOL CZarnMetaFile::Attach(HENHMETAFILE metafile)
{
    Clear();
    m_hMetaFile = metafile;
    return TRUE;
}

HENHMETAFILE CZarnMetaFile::Detach()
{
    HENHMETAFILE handle = m_hMetaFile;
    m_hMetaFile = nullptr;
    // The caller now owns the handle and must delete it; the cached rendering is dropped with it.
    FreeCache();
    return handle;
}

void CZarnMetaFile::Play(CDC* dc, const RECT& rect)
{
    if (m_hMetaFile && dc)
        PlayEnhMetaFile(dc->GetSafeHdc(), m_hMetaFile, &rect);
}

BOOL CZarnMetaFile::CacheBitmap(CDC* dc, const RECT& rect)
{
    if (!m_hMetaFile)
        return FALSE;
    FreeCache();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    try {
        m_pCacheDC = new CDC;
        m_pCacheBitmap = new CBitmap;
        if (!m_pCacheDC->CreateCompatibleDC(dc) || !m_pCacheBitmap->CreateCompatibleBitmap(dc, width, height)) {
            FreeCache();
            return FALSE;
        }
        // The DC's former bitmap is kept for FreeCache to select back.
        m_pOldBitmap = m_pCacheDC->SelectObject(m_pCacheBitmap);
        // The picture is moved to the bitmap's origin: a rectangle of 10, 20, 110, 70 plays into
        // 0, 0, 100, 50.
        const RECT target = {0, 0, width, height};
        PlayEnhMetaFile(m_pCacheDC->GetSafeHdc(), m_hMetaFile, &target);
        return TRUE;
    } catch (const std::bad_alloc&) {
    } catch (CException* e) {
        e->Delete();
    }
    // Both exceptions end here, so a half-made DC or bitmap is freed and GetCacheDC returns null.
    FreeCache();
    return FALSE;
}

int CZarnMetaFile::SaveFile(const char* path)
{
    int size = 0;
    const std::vector<BYTE> bits = GetBits(&size, FALSE);
    // Returns before the file is opened, since modeCreate would empty an existing one.
    if (bits.empty())
        return 1;
    try {
        CFile file(path, CFile::modeCreate | CFile::modeReadWrite);
        file.Write(bits.data(), UINT(size));
        file.Close();
        return 1;
    } catch (CFileException* e) {
        AfxMessageBox(GetFileExceptionText(e), MB_OK);
        e->Delete();
    }
    return 0;
}
