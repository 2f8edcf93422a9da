/*
 * Holds one picture as raw bytes behind a marker and draws it with StretchDIBits. The loaders
 * (file, data object, SetData, archive) fill m_stored and m_nType, then Prepare writes the head
 * and calls LocatePicture, which finds the BMP inside the stored bytes or decodes it into
 * m_decoded. m_bHasPicture marks that result as current, so code that replaces m_stored has to go
 * through Clear first. The display size is kept apart from the picture's own size, which is read
 * from the BMP header.
 */
#include "units/ObjectInRectForPic.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/OleDataObject.h"
#include "units/LongBinary.h"
#include "units/PictureCache.h"
#include "units/PictureImage.h"
#include "units/ScreenScale.h"
#include "units/UnitHostDocument.h"

#include <cstring>
#include <new>

IMPLEMENT_DYNCREATE(CObjectInRect, CObject)
IMPLEMENT_DYNCREATE(CObjectInRectForPic, CObjectInRect)

namespace {

using namespace bmp_layout;
constexpr UINT kNoMemoryText = 235;

int ReadInt32(const BYTE* p)
{
    // Copied instead of cast: the value can follow a marker of any length, so its address need not
    // be aligned for an int.
    int v;
    std::memcpy(&v, p, 4);
    return v;
}

// Types other than BMP share one marker, which is why code below can pass kPictureGif to
// HeadOfType for whatever compressed type the bytes hold.
CString MarkerOfType(int type) { return type == kPictureBmp ? GetPictureBlobMarker() : GetCompressedPictureBlobMarker(); }

// Whether the bytes begin with the marker and its NUL.
bool BeginsWith(const std::vector<BYTE>& bytes, const CString& marker)
{
    const size_t n = size_t(marker.GetLength());
    return bytes.size() > n && std::memcmp(bytes.data(), marker.GetString(), n) == 0 && bytes[n] == 0;
}

// Room in front of the picture: the marker, its NUL and the 32-bit type.
size_t HeadOfType(int type) { return size_t(MarkerOfType(type).GetLength()) + 1 + kPictureTypeBytes; }

} // namespace

const BYTE* CObjectInRectForPic::GetPicture() const
{
    if (!m_bHasPicture)
        return nullptr;
    // An empty m_decoded means the BMP lies in m_stored at m_nPictureAt. GetPictureSize makes the
    // same choice, and the two have to agree.
    return m_decoded.empty() ? m_stored.data() + m_nPictureAt : m_decoded.data();
}

size_t CObjectInRectForPic::GetPictureSize() const
{
    if (!m_bHasPicture)
        return 0;
    return m_decoded.empty() ? m_stored.size() - m_nPictureAt : m_decoded.size();
}

// Returns at once when a picture was already located, so a compressed one is decoded once and not
// on every draw. On failure m_bHasPicture stays false and GetPicture gives null.
int CObjectInRectForPic::LocatePicture()
{
    if (m_bHasPicture)
        return 1;
    m_decoded.clear();
    const CString compressed = GetCompressedPictureBlobMarker();
    if (BeginsWith(m_stored, compressed)) {
        const size_t head = HeadOfType(kPictureGif);
        if (m_stored.size() < head)
            return 0;
        // The type is the last field of the head, directly in front of the compressed file's
        // bytes.
        const int type = ReadInt32(m_stored.data() + head - kPictureTypeBytes);
        int size = int(m_stored.size() - head);
        CPictureImage image;
        m_decoded = image.ConvertBytesToDib(m_stored.data() + head, &size, type, TRUE);
        if (!IsDrawableBmpImage(m_decoded.data(), m_decoded.size())) {
            // Emptied so that OwnsDecodedCopy does not report a decoded copy that was rejected.
            m_decoded.clear();
            return 0;
        }
    } else {
        // Bytes without the compressed marker are taken as a BMP behind a head of the BMP size.
        // The size test comes first because the subtraction below is unsigned and would wrap on
        // shorter input.
        m_nPictureAt = HeadOfType(kPictureBmp);
        if (m_stored.size() < m_nPictureAt ||
            !IsDrawableBmpImage(m_stored.data() + m_nPictureAt, m_stored.size() - m_nPictureAt))
            return 0;
    }
    m_bHasPicture = true;
    return 1;
}

// Turns freshly filled stored bytes into a usable picture. The loaders may leave the head blank:
// this writes marker, NUL and type from m_nType, so m_nType must be set before the call. When it
// locates the picture it also resets the display size to the picture's own. Later calls return
// early and leave the size alone.
int CObjectInRectForPic::Prepare()
{
    if (m_stored.empty())
        return 0;
    if (m_bHasPicture)
        return 1;
    // Bytes too short for their marker are no picture value: nothing is
    // written over them.
    const CString marker = MarkerOfType(m_nType);
    const size_t head = HeadOfType(m_nType);
    if (m_stored.size() < head)
        return 0;
    std::memcpy(m_stored.data(), marker.GetString(), size_t(marker.GetLength()));
    m_stored[size_t(marker.GetLength())] = 0;
    std::memcpy(m_stored.data() + head - kPictureTypeBytes, &m_nType, kPictureTypeBytes);
    // Has to follow the head being written, because LocatePicture tells the two forms apart by the
    // marker.
    if (!LocatePicture())
        return 0;
    m_nWidth = GetPictureWidth();
    m_nHeight = GetPictureHeight();
    return 1;
}

int CObjectInRectForPic::GetPictureWidth()
{
    const BYTE* p = GetPicture();
    return p ? ReadInt32(p + kFileHeaderBytes + kInfoWidth) : 0;
}

int CObjectInRectForPic::GetPictureHeight()
{
    const BYTE* p = GetPicture();
    // A BMP stored top-down has a negative height in its header; callers need the row count.
    return p ? std::abs(ReadInt32(p + kFileHeaderBytes + kInfoHeight)) : 0;
}

void CObjectInRectForPic::SetSize(int width, int height)
{
    m_nWidth = width;
    m_nHeight = height;
}

void CObjectInRectForPic::LimitToUnit(const RECT* unitRect)
{
    // A size that is not yet positive means no picture was prepared, so there is nothing to limit.
    if (!unitRect || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    // Each side is cut on its own, without keeping the proportions. A 300 by 100 picture in a unit
    // 202 wide and 152 high becomes 200 by 100.
    m_nWidth = std::min(m_nWidth, int(unitRect->right - unitRect->left) - 2);
    m_nHeight = std::min(m_nHeight, int(unitRect->bottom - unitRect->top) - 2);
}

void CObjectInRectForPic::Clear()
{
    m_decoded.clear();
    m_stored.clear();
    m_bHasPicture = false;
    m_nPictureAt = 0;
    m_nWidth = m_nHeight = 0;
}

int CObjectInRectForPic::LoadFromFile(const char* path, const RECT* unitRect)
{
    const int type = GetPictureFileType(path);
    std::vector<BYTE> bmp;
    // An unrecognised type gets a second chance through conversion to BMP. If that fails too, the
    // function returns before Clear, and the present picture is kept.
    if (type == kPictureNone && (bmp = ReadOtherPictureAsBmp(path)).empty())
        return 0;
    Clear();
    int size = 0;
    if (bmp.empty()) {
        // The last argument reserves room for the head in front of the file's bytes, which Prepare
        // then fills. A failed read gives an empty vector, and Prepare returns 0 for it.
        m_stored = ReadPictureFile(path, &size, int(HeadOfType(type)));
        m_nType = type;
    } else {
        // Kept as the BMP it reads as.
        m_stored.assign(HeadOfType(kPictureBmp), 0);
        m_stored.insert(m_stored.end(), bmp.begin(), bmp.end());
        m_nType = kPictureBmp;
    }
    const int result = Prepare();
    LimitToUnit(unitRect);
    return result;
}

// Builds a BMP file image from the clipboard's packed DIB, which starts at the info header and has
// no file header. A missing or too short DIB leaves the object as it was; later failures leave it
// without a picture.
int CObjectInRectForPic::LoadFromDataObject(COleDataObject* data, const RECT* unitRect)
{
    std::vector<BYTE> packed;
    if (!data || !data->GetData(CF_DIB, packed) || packed.size() < sizeof(BITMAPINFOHEADER))
        return 0;
    Clear();
    try {
        BITMAPINFOHEADER h;
        std::memcpy(&h, packed.data(), sizeof h);
        const std::ptrdiff_t headerBytes = CDib::HeaderBytes(h);
        if (headerBytes < 0)
            return 0;
        const size_t head = HeadOfType(kPictureBmp);
        m_stored.assign(head + kFileHeaderBytes + packed.size(), 0);
        BYTE* file = m_stored.data() + head;
        BITMAPFILEHEADER fh;
        fh.bfSize = DWORD(packed.size());
        // The pixels begin after the file header plus everything HeaderBytes counts: a result of
        // 40 gives kFileHeaderBytes + 40. Stretch finds the bits through this offset.
        fh.bfOffBits = DWORD(kFileHeaderBytes + headerBytes);
        std::memcpy(file, &fh, kFileHeaderBytes);
        std::memcpy(file + kFileHeaderBytes, packed.data(), packed.size());
    } catch (const std::bad_alloc&) {
        Clear();
        AfxMessageBox(kNoMemoryText);
        return 0;
    }
    m_nType = kPictureBmp;
    const int result = Prepare();
    if (result)
        LimitToUnit(unitRect);
    return result;
}

int CObjectInRectForPic::SetData(const BYTE* bytes, int count)
{
    Clear();
    if (!bytes || count <= 0)
        return 0;
    m_stored.assign(bytes, bytes + count);
    if (BeginsWith(m_stored, GetCompressedPictureBlobMarker())) {
        if (m_stored.size() < HeadOfType(kPictureGif))
            return 0;
        // Taken from the bytes before Prepare runs, since Prepare writes m_nType back to the same
        // place.
        m_nType = ReadInt32(m_stored.data() + HeadOfType(kPictureGif) - kPictureTypeBytes);
    } else if (BeginsWith(m_stored, GetPictureBlobMarker())) {
        m_nType = kPictureBmp;
    }
    return Prepare();
}

int CObjectInRectForPic::GetDisplayWidth(IUnitHostDocument* doc)
{
    // The stored size is in screen pixels. It goes through points so that the document can turn it
    // into pixels at its own scale.
    return doc ? doc->PointsToPixelsX(CScreenScale::PixelsToPointsX(m_nWidth)) : 0;
}

int CObjectInRectForPic::GetDisplayHeight(IUnitHostDocument* doc)
{
    return doc ? doc->PointsToPixelsY(CScreenScale::PixelsToPointsY(m_nHeight)) : 0;
}

// Needs a located picture, as the pointer is used without a test; Draw and DrawAtSize see to that
// first. srcY counts from the bottom row of a bottom-up DIB.
void CObjectInRectForPic::Stretch(CDC* dc, int x, int y, int w, int h, int srcY, int srcH) const
{
    const BYTE* p = GetPicture();
    dc->SetStretchBltMode(COLORONCOLOR);
    dc->StretchDIBits(x, y, w, h, 0, srcY, ReadInt32(p + kFileHeaderBytes + kInfoWidth), srcH, p + ReadInt32(p + kFileBitsOffset),
                      reinterpret_cast<const BITMAPINFO*>(p + kFileHeaderBytes), DIB_RGB_COLORS, SRCCOPY);
}

void CObjectInRectForPic::Draw(CDC* dc, IUnitHostDocument* doc, const RECT* clip, int x, int y)
{
    if (!dc || !Prepare() || (clip && y >= clip->bottom))
        return;
    const int w = doc ? GetDisplayWidth(doc) : m_nWidth;
    const int h = doc ? GetDisplayHeight(doc) : m_nHeight;
    const int H = GetPictureHeight();
    if (w <= 0 || h <= 0 || H <= 0)
        return;
    // Only the part above the clip's bottom is drawn, with the source cut in proportion. With y 0,
    // h 100, bottom 76 and H 40, cut is 25 and rows is 30, so 75 pixels are drawn from source row
    // 10, leaving out the lowest 10 rows.
    if (clip && y + h >= clip->bottom) {
        const int cut = y + h - clip->bottom + 1;
        const int rows = int((1.0 - double(cut) / double(h)) * H);
        Stretch(dc, x, y, w, h - cut, H - rows, rows);
    } else {
        Stretch(dc, x, y, w, h, 0, H);
    }
}

void CObjectInRectForPic::DrawAtSize(CDC* dc, const RECT* clip, int x, int y)
{
    (void)clip;
    // LocatePicture is used instead of Prepare because Prepare could replace the set size with the
    // picture's own.
    if (dc && LocatePicture())
        Stretch(dc, x, y, m_nWidth, m_nHeight, 0, GetPictureHeight());
}

CObjectInRect* CObjectInRectForPic::Clone()
{
    // The caller owns the copy. Only the stored form is copied; Prepare locates or decodes the
    // picture again in the new object.
    auto* copy = new CObjectInRectForPic;
    copy->m_stored = m_stored;
    copy->m_nType = m_nType;
    copy->Prepare();
    return copy;
}

void CObjectInRectForPic::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The decoded copy is not written; loading rebuilds it from the stored bytes.
        ar << int(m_stored.size());
        if (!m_stored.empty())
            ar.Write(m_stored.data(), UINT(m_stored.size()));
        ar << m_nWidth << m_nHeight;
        return;
    }
    int count = 0;
    ar >> count;
    Clear();
    if (count > 0) {
        // The count comes from the archive, so it is checked before it decides the size of the
        // buffer.
        ar.EnsureBytesLeft(ULONGLONG(count));
        m_stored.resize(size_t(count));
        if (ar.Read(m_stored.data(), UINT(count)) != UINT(count))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        if (BeginsWith(m_stored, GetCompressedPictureBlobMarker()) &&
            m_stored.size() >= HeadOfType(kPictureGif))
            m_nType = ReadInt32(m_stored.data() + HeadOfType(kPictureGif) - kPictureTypeBytes);
        else if (BeginsWith(m_stored, GetPictureBlobMarker()))
            m_nType = kPictureBmp;
        // Bytes shorter than their marker and type are damaged data.
        if (m_stored.size() < HeadOfType(m_nType))
            AfxThrowArchiveException(CArchiveException::badIndex);
        Prepare();
    }
    // Read last, as Prepare has just set the picture's own size and the saved display size must
    // win. Both values are present even when the byte count is 0.
    ar >> m_nWidth >> m_nHeight;
}
