/*
 * Loads, saves, draws and rotates a picture held as one block laid out like a BMP file: file
 * header, info header, colour table, rows. LoadFile fills the block and ReadHeader copies its
 * measures into members; later offset and row arithmetic uses those members, so code that replaces
 * the block must update them too. Access to the bytes runs between LockDib and Unlock. Bytes held
 * in memory go through a temporary file into LoadFile, and from there to CopyBlock or SaveFile.
 */
#include "units/PictureImage.h"

#include "calc/ExceptionText.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

using namespace bmp_layout;

constexpr UINT kNoMemoryText = 235;

// Copied bytewise because header fields are not aligned in a file image: the info header starts at
// byte 14, so the width lies at byte 18.
int ReadInt32(const BYTE* p)
{
    int v;
    std::memcpy(&v, p, 4);
    return v;
}

int ReadUInt16(const BYTE* p) { return p[0] | p[1] << 8; }

void WriteInt32(BYTE* p, int v) { std::memcpy(p, &v, 4); }

using Loader = HDIBBLOCK (*)(const char*);
// The order follows the type codes 1 to 6, since LoadFile indexes with type - 1; GIF, code 2, is
// entry 1.
constexpr Loader kLoaders[] = {LoadBMP, LoadGIF, LoadPCX, LoadTGA, LoadJPG, LoadTIF};

// One pixel of a row as a number, for every bit count the block can hold.
DWORD GetPixel(const BYTE* row, int x, int bitCount)
{
    switch (bitCount) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 = 5.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        // An even x is the high half of its byte, an odd x the low half.
        return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    case 8:
        return row[x];
    case 16:
        return DWORD(row[2 * x]) | DWORD(row[2 * x + 1]) << 8;
    case 24:
        return DWORD(row[3 * x]) | DWORD(row[3 * x + 1]) << 8 | DWORD(row[3 * x + 2]) << 16;
    default:
        return ReadInt32(row + 4 * x);
    }
}

void SetPixel(BYTE* row, int x, int bitCount, DWORD v)
{
    switch (bitCount) {
    case 1: {
        const BYTE bit = BYTE(0x80 >> (x % 8));
        // Any value but 0 sets the bit; the other seven pixels of the byte are kept.
        row[x / 8] = BYTE(v ? row[x / 8] | bit : row[x / 8] & ~bit);
        break;
    }
    case 4: {
        const int shift = x % 2 ? 0 : 4;
        row[x / 2] = BYTE((row[x / 2] & ~(0xF << shift)) | (v & 0xF) << shift);
        break;
    }
    case 8:
        row[x] = BYTE(v);
        break;
    case 16:
        row[2 * x] = BYTE(v);
        row[2 * x + 1] = BYTE(v >> 8);
        break;
    case 24:
        row[3 * x] = BYTE(v);
        row[3 * x + 1] = BYTE(v >> 8);
        row[3 * x + 2] = BYTE(v >> 16);
        break;
    default:
        WriteInt32(row + 4 * x, int(v));
    }
}

bool IsDibBitCount(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

void ShowFileError(CFileException* e)
{
    // The text is taken from the exception before Delete releases it; the handler that caught it
    // owns it.
    AfxMessageBox(GetFileExceptionText(e), MB_OK);
    e->Delete();
}

// Runs a picture conversion; its failures are shown, never thrown on.
template <class Work>
void CatchPictureErrors(Work&& work)
{
    // The first matching handler wins, so the general CException one must stay behind those for
    // memory and file errors. It drops its exception without a message.
    try {
        work();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kNoMemoryText);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kNoMemoryText);
    } catch (CFileException* e) {
        ShowFileError(e);
    } catch (CException* e) {
        e->Delete();
    }
}

} // namespace

bool IsDrawableBmpImage(const BYTE* image, size_t size)
{
    // The size test comes first, so that the header reads below stay inside the image.
    if (!image || size < size_t(kFileAndInfoBytes) || image[0] != 'B' || image[1] != 'M')
        return false;
    const BYTE* info = image + kFileHeaderBytes;
    const DWORD headerSize = DWORD(ReadInt32(info));
    const int width = ReadInt32(info + kInfoWidth);
    const int height = ReadInt32(info + kInfoHeight);
    const int bits = ReadUInt16(info + kInfoBitCount);
    const DWORD offset = DWORD(ReadInt32(image + kFileBitsOffset));
    // A negative height is allowed, as it marks rows stored top-down. INT32_MIN is refused because
    // its absolute value does not fit an int.
    if (headerSize < DWORD(kInfoHeaderBytes) || !IsDibBitCount(bits) || width <= 0 || height == 0 ||
        height == INT32_MIN)
        return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, info, sizeof h);
    const std::ptrdiff_t table = CDib::HeaderBytes(h);
    const std::ptrdiff_t pixels = CDib::BitsBytes(h);
    if (table < 0 || pixels < 0 || size_t(kFileHeaderBytes) + size_t(table) > size)
        return false;
    // The offset is compared with the size before the subtraction, which would otherwise wrap
    // round. A 24-bit picture of 3 x 2 has rows of 12 bytes, so with its pixels at byte 54 it
    // needs at least 78 bytes.
    return offset >= DWORD(kFileHeaderBytes) + DWORD(table) && size_t(offset) <= size &&
           size - size_t(offset) >= size_t(pixels);
}

bool StretchBmpImage(CDC* dc, const RECT& to, const BYTE* image, size_t size)
{
    if (!dc || !IsDrawableBmpImage(image, size))
        return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, image + kFileHeaderBytes, sizeof h);
    // The header stands at byte 14 of the file: copied to an aligned block.
    const size_t headerBytes = size_t(CDib::HeaderBytes(h));
    // Rounded up to whole DWORDs, which gives the alignment BITMAPINFO needs: 42 header bytes take
    // 11 DWORDs, the spare ones zero.
    std::vector<DWORD> info((headerBytes + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    std::memcpy(info.data(), image + kFileHeaderBytes, headerBytes);
    const int width = h.biWidth;
    const int height = std::abs(int(h.biHeight));
    const DWORD offset = DWORD(ReadInt32(image + kFileBitsOffset));
    dc->SetStretchBltMode(COLORONCOLOR);
    // The pixels are found by the offset in the file header, so a gap after the colour table does
    // no harm. The number of rows drawn is not passed on; true means that the image was accepted.
    dc->StretchDIBits(to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, width, height, image + offset,
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
    return true;
}

CPictureImage::~CPictureImage() { Clear(); }

// Frees the block this object owns and zeroes the measures that describe it. Type, position,
// quality and error code stay as they were.
void CPictureImage::Clear()
{
    DibBlockFree(m_hDib);
    m_hDib = nullptr;
    m_nColorTableSize = m_nWidth = m_nHeight = m_nPlanes = m_nBitCount = m_nColors = 0;
}

// Must run after each load, before anything uses the measures. It returns 0 when the block cannot
// be locked, with the error code LockDib has set.
int CPictureImage::ReadHeader()
{
    const BYTE* p = LockDib();
    if (!p)
        return 0;
    const BYTE* info = p + kFileHeaderBytes;
    m_nWidth = ReadInt32(info + kInfoWidth);
    m_nHeight = ReadInt32(info + kInfoHeight);
    m_nPlanes = ReadUInt16(info + kInfoPlanes);
    m_nBitCount = ReadUInt16(info + kInfoBitCount);
    Unlock();
    if (m_nBitCount > 15 || m_nBitCount < 0)
        m_nColors = 0;
    else
        m_nColors = (1 << m_nBitCount) * (m_nPlanes > 1 && m_nPlanes < 16 ? 1 << (m_nPlanes - 1) : 1);
    m_nColorTableSize = m_nBitCount <= 8 ? kQuadBytes * m_nColors : 0;
    return 1;
}

int CPictureImage::LoadFile(const char* path, CDC* dc, int x, int y)
{
    const int type = FileType(path);
    if (type == kPictureNone) {
        m_nError = kPictureNotAPicture;
        return 0;
    }
    // The old picture goes only now, after the file was recognised; a failure from here on leaves
    // the object without a picture.
    Clear();
    m_nType = type;
    // The library may know types beyond the six codes, and these have no entry in kLoaders.
    if (type < kPictureBmp || type > kPictureTiff) {
        m_nError = kPictureNotAPicture;
        return 0;
    }
    m_hDib = kLoaders[type - 1](path);
    if (!m_hDib) {
        m_nError = GetLastPicLibError();
        return 0;
    }
    if (!ReadHeader())
        return 0;
    // The result of drawing does not change that of loading: 1 can come back with
    // kPictureDrawFailed in m_nError.
    if (dc)
        Draw(dc, x, y);
    return 1;
}

int CPictureImage::SaveFile(const char* path, int type)
{
    // An unknown extension gives -1 again, which the range test below refuses.
    if (type == -1)
        type = PictureTypeFromExtension(path);
    if (type < kPictureBmp || type > kPictureTiff || !m_hDib)
        return 0;
    m_nType = type;
    switch (type) {
    case kPictureBmp:
        return SaveBMP(path, m_hDib);
    case kPictureGif:
        return SaveGIF(path, m_hDib);
    case kPicturePcx:
        return SavePCX(path, m_hDib);
    case kPictureTga:
        return SaveTGA(path, m_hDib);
    case kPictureJpeg:
        return SaveJPG(path, m_hDib, m_nQuality);
    // Only TIFF is left here, as the range test let through 1 to 6.
    default:
        return SaveTIF(path, m_hDib);
    }
}

int CPictureImage::SaveFileReporting(const char* path, int type)
{
    const int result = SaveFile(path, type);
    if (!result) {
        // This exception is never thrown; it serves to get the error text for the path, and being
        // a local it needs no Delete.
        CFileException error(CFileException::genericException, -1, path);
        AfxMessageBox(GetFileExceptionText(&error), MB_OK);
    }
    return result;
}

int CPictureImage::Draw(CDC* dc, int x, int y)
{
    // The position is stored before the block is looked at, so it is kept even when nothing can be
    // drawn.
    if (x != -1)
        m_nX = x;
    if (y != -1)
        m_nY = y;
    if (!m_hDib) {
        m_nError = kPictureNoBlock;
        return 0;
    }
    const BYTE* p = LockDib();
    if (!p)
        return 0;
    // The pixels are read past the colour table this object counted, so the
    // block must hold them there.
    const bool drawable = IsDrawableBmpImage(p, DibBlockSize(m_hDib)) &&
                          size_t(kFileAndInfoBytes + m_nColorTableSize) + size_t(GetRowBytes(m_nBitCount, m_nWidth)) *
                                                                      size_t(m_nHeight) <= DibBlockSize(m_hDib);
    // Stays 0 for a refused image or a null DC, so both end in the row comparison below as
    // kPictureDrawFailed.
    int rows = 0;
    if (drawable && dc)
        rows = dc->StretchDIBits(m_nX, m_nY, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight,
                                 p + kFileAndInfoBytes + m_nColorTableSize,
                                 reinterpret_cast<const BITMAPINFO*>(p + kFileHeaderBytes), DIB_RGB_COLORS, SRCCOPY);
    Unlock();
    if (rows != m_nHeight) {
        m_nError = kPictureDrawFailed;
        return 0;
    }
    m_nError = 0;
    return 1;
}

// The second row length is for a caller that works on another block of a different bit count or
// width; a width of -1 means this picture's own. On failure neither length is written.
BYTE* CPictureImage::LockDib(int* rowBytes, int secondBitCount, int* secondRowBytes, int secondWidth)
{
    if (!m_hDib) {
        m_nError = kPictureNoBlock;
        return nullptr;
    }
    BYTE* p = DibBlockLock(m_hDib);
    if (!p) {
        m_nError = kPictureLockFailed;
        return nullptr;
    }
    if (rowBytes)
        *rowBytes = GetRowBytes(m_nBitCount, m_nWidth);
    if (secondRowBytes)
        *secondRowBytes = GetRowBytes(secondBitCount, secondWidth == -1 ? m_nWidth : secondWidth);
    return p;
}

void CPictureImage::Unlock() { DibBlockUnlock(m_hDib); }

int CPictureImage::GetRowBytes(int bitCount, int width)
{
    int bytes;
    switch (bitCount) {
    case 1:
        bytes = (width + 7) / 8;
        break;
    case 4:
        bytes = (width + 1) / 2;
        break;
    case 16:
        bytes = 2 * width;
        break;
    case 24:
        bytes = 3 * width;
        break;
    case 32:
        bytes = 4 * width;
        break;
    default:
        bytes = width;
    }
    // DIB rows fill whole groups of 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16, 10
    // pixels of 1 bit are 2 bytes and take 4.
    return (bytes + 3) / 4 * 4;
}

int CPictureImage::GetTotalSize() const
{
    // An 8-bit picture of 10 x 5 takes 12 * 5 = 60 bytes of rows, 1024 of colour table and 54 of
    // headers, 1138 in all.
    return GetRowBytes(m_nBitCount, m_nWidth) * m_nHeight + kQuadBytes * m_nColors + kFileAndInfoBytes;
}

int CPictureImage::Rotate(int angle)
{
    if (!m_hDib) {
        m_nError = kPictureNoBlock;
        return 0;
    }
    if (angle != 90 && angle != 180 && angle != 270) {
        m_nError = kPictureBadAngle;
        return 0;
    }
    const size_t rows = size_t(GetRowBytes(m_nBitCount, m_nWidth)) * size_t(m_nHeight);
    BYTE* p = LockDib();
    if (!p)
        return 0;
    // RotateHalf and RotateQuarter do no bounds checks of their own and rely on this one: a known
    // bit count, rows stored bottom-up, and a block that holds the table and all rows.
    const bool fits = IsDibBitCount(m_nBitCount) && m_nHeight > 0 &&
                      size_t(kFileAndInfoBytes + m_nColorTableSize) + rows <= DibBlockSize(m_hDib);
    // Released again because the chosen helper takes its own lock.
    Unlock();
    if (!fits) {
        m_nError = kPictureLockFailed;
        return 0;
    }
    const int result = angle == 180 ? RotateHalf() : RotateQuarter(angle == 90);
    if (result)
        m_nError = 0;
    return result;
}

// Works into a second block, because width and row length change. Until that block is complete the
// old picture stays in place, so running out of memory loses nothing.
int CPictureImage::RotateQuarter(bool clockwise)
{
    const int oldW = m_nWidth, oldH = m_nHeight;
    const int oldRow = GetRowBytes(m_nBitCount, oldW);
    const int newRow = GetRowBytes(m_nBitCount, oldH);
    const size_t bitsAt = size_t(kFileAndInfoBytes + m_nColorTableSize);
    HDIBBLOCK rotated = DibBlockAlloc(bitsAt + size_t(newRow) * size_t(oldW));
    if (!rotated) {
        m_nError = kPictureNoMemory;
        return 0;
    }
    BYTE* dst = DibBlockLock(rotated);
    const BYTE* src = LockDib();
    // Headers and colour table are taken over whole; then the three fields that a quarter turn
    // changes are overwritten.
    std::memcpy(dst, src, bitsAt);
    BYTE* info = dst + kFileHeaderBytes;
    WriteInt32(info + kInfoWidth, oldH);
    WriteInt32(info + kInfoHeight, oldW);
    WriteInt32(info + kInfoSizeImage, newRow * oldW);
    // Top-down coordinates; the rows of both blocks run bottom-up.
    for (int y = 0; y < oldH; ++y) {
        const BYTE* from = src + bitsAt + size_t(oldH - 1 - y) * size_t(oldRow);
        for (int x = 0; x < oldW; ++x) {
            // In a 3 x 2 picture turned clockwise, the top-left pixel (0, 0) goes to nx = 1, ny =
            // 0, the top right of the 2 x 3 result. Turned the other way it goes to nx = 0, ny =
            // 2, the bottom left.
            const int nx = clockwise ? oldH - 1 - y : y;
            const int ny = clockwise ? x : oldW - 1 - x;
            BYTE* to = dst + bitsAt + size_t(oldW - 1 - ny) * size_t(newRow);
            SetPixel(to, nx, m_nBitCount, GetPixel(from, x, m_nBitCount));
        }
    }
    // Unlock acts on m_hDib, so it must come before the new block takes that place.
    Unlock();
    DibBlockUnlock(rotated);
    DibBlockFree(m_hDib);
    m_hDib = rotated;
    m_nWidth = oldH;
    m_nHeight = oldW;
    return 1;
}

// Turns in place: reversing the order of the rows and then the pixels within each row makes a half
// turn. One row of buffer is enough.
int CPictureImage::RotateHalf()
{
    const size_t row = size_t(GetRowBytes(m_nBitCount, m_nWidth));
    BYTE* bits = LockDib() + kFileAndInfoBytes + m_nColorTableSize;
    std::vector<BYTE> buffer(row);
    // Goes only to the middle; running over all rows would swap each pair back.
    for (int i = 0; i < (m_nHeight + 1) / 2; ++i) {
        BYTE* a = bits + size_t(i) * row;
        BYTE* b = bits + size_t(m_nHeight - 1 - i) * row;
        std::memcpy(buffer.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, buffer.data(), row);
    }
    for (int y = 0; y < m_nHeight; ++y) {
        BYTE* line = bits + size_t(y) * row;
        // Swapped by pixel, not by byte, so packed pixels come out right and the padding stays at
        // the end of the row.
        for (int l = 0, r = m_nWidth - 1; l < r; ++l, --r) {
            const DWORD left = GetPixel(line, l, m_nBitCount);
            SetPixel(line, l, m_nBitCount, GetPixel(line, r, m_nBitCount));
            SetPixel(line, r, m_nBitCount, left);
        }
    }
    Unlock();
    return 1;
}

std::vector<BYTE> CPictureImage::CopyBlock(int* size)
{
    const int total = GetTotalSize();
    std::vector<BYTE> copy(size_t(total), 0);
    const BYTE* p = LockDib();
    // The copy has the computed size: a longer block is cut off, a shorter one leaves zeros at the
    // end.
    if (p)
        std::memcpy(copy.data(), p, std::min(copy.size(), DibBlockSize(m_hDib)));
    Unlock();
    *size = total;
    return copy;
}

std::vector<BYTE> CPictureImage::LoadFileAsDib(const char* path, int* size, BOOL copy)
{
    *size = 0;
    std::vector<BYTE> result;
    CatchPictureErrors([&] {
        // With copy FALSE the picture stays in this object and the result is empty, so success is
        // then told by HasPicture.
        if (LoadFile(path) && copy)
            result = CopyBlock(size);
    });
    if (result.empty())
        *size = 0;
    return result;
}

CPictureImage::TempPicture CPictureImage::WriteTempPicture(const BYTE* bytes, int size, int type)
{
    TempPicture temp;
    temp.made = CreateTempFile("");
    if (temp.made.IsEmpty())
        AfxThrowFileException(CFileException::badPath);
    const int dot = temp.made.ReverseFind('.');
    // The extension matters, since TGA files are recognised by it alone. A name ending in ".tmp"
    // becomes one ending in ".tga" for type 4.
    temp.named = (dot >= 0 ? temp.made.Left(dot) : temp.made) + ExtensionForPictureType(type);
    try {
        // The file has to exist before it is opened, as modeWrite without modeCreate does not make
        // one.
        CreatePrivateFile(temp.named);
        CFile file(temp.named, CFile::modeWrite);
        if (size > 0)
            file.Write(bytes, UINT(size));
        file.Close();
    } catch (...) {
        // The caller has no names yet when this throws, so both files must be removed here.
        RemoveTempPicture(temp);
        throw;
    }
    return temp;
}

void CPictureImage::RemoveTempPicture(const TempPicture& temp)
{
    for (const CString* path : {&temp.named, &temp.made}) {
        // Names are empty when WriteTempPicture failed before returning. Each file has its own
        // try, so one that cannot be removed does not keep the other.
        if (path->IsEmpty())
            continue;
        try {
            CFile::Remove(*path);
        } catch (CException* e) {
            e->Delete();
        }
    }
}

std::vector<BYTE> CPictureImage::ConvertBytesToDib(const BYTE* bytes, int* size, int type, BOOL copy)
{
    if (type < kPictureBmp || type > kPictureTiff || !bytes || *size < 0)
        return {};
    // *size carries the input length in and the copy's length out, so it is saved before being
    // cleared.
    const int length = *size;
    *size = 0;
    TempPicture temp;
    std::vector<BYTE> result;
    CatchPictureErrors([&] {
        temp = WriteTempPicture(bytes, length, type);
        if (LoadFile(temp.named) && copy)
            result = CopyBlock(size);
    });
    // Stands outside the guarded work so that the files go after a caught error too; the picture
    // is in memory by then.
    RemoveTempPicture(temp);
    if (result.empty())
        *size = 0;
    return result;
}

int CPictureImage::ConvertBytesToFile(const BYTE* bytes, int* size, int sourceType, const char* target,
                                      int targetType)
{
    const CString targetPath(target ? target : "");
    const int dot = targetPath.ReverseFind('.');
    // The target needs a dot after its first character, because the extension is cut off there.
    if (!bytes || *size < 0 || dot < 1)
        return 0;
    TempPicture temp;
    int result = 0;
    CatchPictureErrors([&] {
        temp = WriteTempPicture(bytes, *size, sourceType);
        LoadFile(temp.named);
        // With a target type of -1 the source type names the file, and SaveFile reads the type
        // back from that name: source 2 and target "a.xyz" write "a.gif" as GIF.
        const int extensionType = targetType >= kPictureBmp && targetType <= kPictureTiff ? targetType : sourceType;
        result = SaveFileReporting(targetPath.Left(dot) + ExtensionForPictureType(extensionType), targetType);
    });
    RemoveTempPicture(temp);
    return result;
}

int PictureTypeFromExtension(const CString& path)
{
    if (path.GetLength() < 4)
        return -1;
    // Longer extensions do not match: "a.jpeg" leaves "JPEG" without its dot and gives -1.
    CString tail = path.Right(4);
    tail.MakeUpper();
    static const char* const kExtensions[] = {".BMP", ".GIF", ".PCX", ".TGA", ".JPG", ".TIF"};
    for (int i = 0; i < 6; ++i)
        if (tail == kExtensions[i])
            return i + 1;
    return -1;
}

CString ExtensionForPictureType(int type)
{
    static const char* const kExtensions[] = {".bmp", ".gif", ".pcx", ".tga", ".jpg", ".tif"};
    return type >= kPictureBmp && type <= kPictureTiff ? CString(kExtensions[type - 1]) : CString();
}
