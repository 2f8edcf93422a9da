/*
 * Turns picture files into BMP images held in memory, and back. A load passes the path and a
 * format name to the codec library, gets packed BGR rows and builds a bottom-up BMP from them,
 * with a palette when the colours allow one. A save decodes that BMP with the DIB reader and hands
 * RGB rows to the codec library, except for BMP, whose bytes go to disk unchanged. The loads share
 * one error code, which each of them sets anew; saves and type detection leave it alone.
 */
#include "platform/image/PictureLibrary.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/String.h"
#include "platform/gdi/Dib.h"
#include "platform/image/MagickLibrary.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

struct DibBlock {
    std::vector<BYTE> bytes;
    // Raised by DibBlockLock and lowered by DibBlockUnlock, which stops at zero.
    int locks = 0;
};

namespace {

// Larger pictures are refused rather than decoded (8192 x 8192).
constexpr size_t kMaxPixels = size_t(1) << 26;
// As many colours as an 8-bit pixel can index.
constexpr int kPaletteEntries = 256;

// The first three bytes of a PCX file: maker mark 10, version 0 to 5, encoding 1.
constexpr int kPcxMaker = 0;
constexpr int kPcxVersion = 1;
constexpr int kPcxEncoding = 2;
constexpr int kPcxHeadBytes = 3;

// Zero after a successful load, otherwise a kPicLib code. There is one for the whole process, so
// it has to be read before the next load.
int g_lastError = 0;

std::string SystemPath(const char* path) { return CFile::ToSystemPath(path); }

bool StartsWith(const BYTE* head, size_t count, const char* signature, size_t length)
{
    // The length is tested first, so a file shorter than the signature fails without comparing
    // bytes that were not read.
    return count >= length && std::memcmp(head, signature, length) == 0;
}

// The first bytes of a file, where its type shows; false when it cannot be read.
constexpr size_t kSniffBytes = 8;
// Eight bytes without the terminating zero; with kSniffBytes any smaller, no PNG would match.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1A\n";
// A short file gives a `count` below kSniffBytes, so callers test it together with the bytes.
bool ReadHead(const char* path, BYTE (&head)[kSniffBytes], size_t* count)
{
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyNone);
        *count = file.Read(head, kSniffBytes);
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

bool HasTgaExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.tga/photo" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".tga";
}

void PutLE16(BYTE* p, unsigned v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}

void PutLE32(BYTE* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(v >> (8 * i));
}

// Rounds a row up to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 gives 3
// units, so 12 bytes.
size_t RowBytes(size_t width, int bitCount) { return ((width * size_t(bitCount) + 31) / 32) * 4; }

// The block of a picture whose pixels are `bgr` (3 bytes a pixel, top row
// first). Up to 256 colours of an indexed picture keep their palette.
HDIBBLOCK MakeBlock(size_t width, size_t height, const std::vector<BYTE>& bgr, bool indexed)
{
    // Maps a colour, with blue in the low byte, then green and red, to its table slot. The slots
    // stay 0 until the table is written.
    std::map<DWORD, BYTE> palette;
    if (indexed) {
        // Counting stops at the 257th distinct colour, which already rules a palette out; the
        // picture is then stored with 24 bits.
        for (size_t i = 0; i + 2 < bgr.size() && palette.size() <= size_t(kPaletteEntries); i += 3)
            palette.emplace(DWORD(bgr[i]) | DWORD(bgr[i + 1]) << 8 | DWORD(bgr[i + 2]) << 16, 0);
        indexed = palette.size() <= size_t(kPaletteEntries);
    }
    const int bitCount = indexed ? 8 : 24;
    using namespace bmp_layout;
    // The table has room for 256 entries even when fewer are used, so 8-bit pixels start at 54 +
    // 1024 = 1078.
    const size_t table = indexed ? size_t(kPaletteEntries) * kQuadBytes : 0;
    const size_t rowBytes = RowBytes(width, bitCount);
    const size_t offset = kFileAndInfoBytes + table;
    const size_t total = offset + rowBytes * height;
    HDIBBLOCK block = DibBlockAlloc(total);
    if (!block)
        return nullptr;
    BYTE* p = block->bytes.data();
    // Header fields not written below stay zero from DibBlockAlloc, among them the compression,
    // where zero means BI_RGB.
    p[0] = 'B';
    p[1] = 'M';
    // The size fits a DWORD: at most 2^26 pixels, each taking no more than 4 bytes with row
    // padding, make 2^28 bytes plus the headers.
    PutLE32(p + kFileSize, DWORD(total));
    PutLE32(p + kFileBitsOffset, DWORD(offset));
    BYTE* h = p + kFileHeaderBytes;
    PutLE32(h, DWORD(kInfoHeaderBytes));
    PutLE32(h + kInfoWidth, DWORD(width));
    PutLE32(h + kInfoHeight, DWORD(height));
    PutLE16(h + kInfoPlanes, 1);
    PutLE16(h + kInfoBitCount, unsigned(bitCount));
    PutLE32(h + kInfoSizeImage, DWORD(rowBytes * height));
    if (indexed) {
        BYTE* quad = h + kInfoHeaderBytes;
        BYTE index = 0;
        // Slots follow the map's ascending key order. With 256 colours `index` wraps to 0 only
        // after its last use.
        for (auto& [colour, slot] : palette) {
            slot = index;
            // The key's bytes come out as blue, green, red, 0, the order of a BMP colour table
            // entry.
            PutLE32(quad + kQuadBytes * size_t(index), colour);
            ++index;
        }
        PutLE32(h + kInfoColorsUsed, DWORD(palette.size()));
    }
    for (size_t y = 0; y < height; ++y) {
        const BYTE* src = bgr.data() + y * width * 3;
        // Flips the rows: at height 3, source row 0 goes to stored row 2. Padding after the pixels
        // stays zero.
        BYTE* dst = p + offset + (height - 1 - y) * rowBytes;
        if (!indexed) {
            std::memcpy(dst, src, width * 3);
            continue;
        }
        // The counting loop has seen each pixel, so the lookup finds its colour and inserts
        // nothing.
        for (size_t x = 0; x < width; ++x, src += 3)
            dst[x] = palette[DWORD(src[0]) | DWORD(src[1]) << 8 | DWORD(src[2]) << 16];
    }
    return block;
}

HDIBBLOCK Load(const char* path, const char* format)
{
    g_lastError = 0;
    const MagickLibrary* library = MagickLibrary::Get();
    if (!path || !*path || !library) {
        g_lastError = kPicLibCannotRead;
        return nullptr;
    }
    size_t width = 0, height = 0;
    std::vector<BYTE> bgr;
    bool indexed = false;
    // The prefix names the codec outright, as in "PCX:/pics/a.dat", so the file's extension does
    // not choose it.
    switch (library->Read(std::string(format) + ":" + SystemPath(path), kMaxPixels, width, height, bgr, indexed)) {
    case MagickLibrary::ReadResult::kRead:
        break;
    case MagickLibrary::ReadResult::kTooLarge:
        g_lastError = kPicLibTooLarge;
        return nullptr;
    case MagickLibrary::ReadResult::kNoMemory:
        g_lastError = kPicLibNoMemory;
        return nullptr;
    case MagickLibrary::ReadResult::kCannotRead:
        g_lastError = kPicLibCannotRead;
        return nullptr;
    }
    HDIBBLOCK block = MakeBlock(width, height, bgr, indexed);
    // MakeBlock returns null only when the block cannot be allocated.
    if (!block)
        g_lastError = kPicLibNoMemory;
    return block;
}

// The block's picture, through the checked DIB reader.
QImage DecodeBlock(HDIBBLOCK block)
{
    if (!block || block->bytes.size() < size_t(bmp_layout::kFileAndInfoBytes))
        return QImage();
    // fromRawData wraps the bytes without copying them, so the block must stay alive while they
    // are decoded.
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(block->bytes.data()),
                                                    qsizetype(block->bytes.size()));
    return CDib::DecodeFile(file);
}

int Save(const char* path, HDIBBLOCK block, const char* format, int quality = -1)
{
    const MagickLibrary* library = MagickLibrary::Get();
    if (!path || !*path || !library)
        return 0;
    // A null or undersized block decodes to a null image, which stays null when converted, so one
    // test covers these cases.
    const QImage picture = DecodeBlock(block).convertToFormat(QImage::Format_RGB888);
    if (picture.isNull())
        return 0;
    // Qt pads scan lines to 4 bytes while this buffer has no gaps, hence the copy row by row: 3
    // pixels take 9 bytes here and 12 in the image.
    std::vector<BYTE> rgb(size_t(picture.width()) * size_t(picture.height()) * 3);
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(rgb.data() + size_t(y) * size_t(picture.width()) * 3, picture.constScanLine(y),
                    size_t(picture.width()) * 3);
    return library->Write(std::string(format) + ":" + SystemPath(path), size_t(picture.width()),
                          size_t(picture.height()), rgb.data(), quality)
               ? 1
               : 0;
}

} // namespace

HDIBBLOCK DibBlockAlloc(size_t bytes)
{
    try {
        auto* block = new DibBlock;
        block->bytes.assign(bytes, 0);
        return block;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void DibBlockFree(HDIBBLOCK block) { delete block; }
size_t DibBlockSize(HDIBBLOCK block) { return block ? block->bytes.size() : 0; }

BYTE* DibBlockLock(HDIBBLOCK block)
{
    if (!block)
        return nullptr;
    ++block->locks;
    return block->bytes.data();
}

void DibBlockUnlock(HDIBBLOCK block)
{
    if (block && block->locks > 0)
        --block->locks;
}

int FileType(const char* path)
{
    if (!path || !*path)
        return 0;
    BYTE head[kSniffBytes] = {};
    size_t count = 0;
    if (!ReadHead(path, head, &count))
        return 0;
    // Signatures go before the extension, so a BMP named "x.tga" is still type 1.
    if (StartsWith(head, count, "BM", 2))
        return 1;
    if (StartsWith(head, count, "GIF87a", 6) || StartsWith(head, count, "GIF89a", 6))
        return 2;
    if (count >= kPcxHeadBytes && head[kPcxMaker] == 0x0A && head[kPcxVersion] <= 5 && head[kPcxEncoding] == 1)
        return 3;
    if (StartsWith(head, count, "\xFF\xD8\xFF", 3))
        return 5;
    // The length is spelled out because the signature contains a zero byte. "II" marks
    // little-endian files, "MM" big-endian ones.
    if (StartsWith(head, count, "II*\0", 4) || StartsWith(head, count, "MM\0*", 4))
        return 6;
    if (count > 0 && HasTgaExtension(SystemPath(path)))
        return 4;
    return 0;
}

HDIBBLOCK LoadBMP(const char* path) { return Load(path, "BMP"); }
HDIBBLOCK LoadGIF(const char* path) { return Load(path, "GIF"); }
HDIBBLOCK LoadPCX(const char* path) { return Load(path, "PCX"); }
HDIBBLOCK LoadTGA(const char* path) { return Load(path, "TGA"); }
HDIBBLOCK LoadJPG(const char* path) { return Load(path, "JPEG"); }
HDIBBLOCK LoadTIF(const char* path) { return Load(path, "TIFF"); }

HDIBBLOCK LoadPNG(const char* path)
{
    BYTE head[kSniffBytes] = {};
    size_t count = 0;
    // Other files are turned away here, before Load asks for the codec library.
    if (!path || !*path || !ReadHead(path, head, &count) || !StartsWith(head, count, kPngSignature, sizeof kPngSignature - 1)) {
        g_lastError = kPicLibCannotRead;
        return nullptr;
    }
    return Load(path, "PNG");
}

int GetLastPicLibError() { return g_lastError; }

int SaveBMP(const char* path, HDIBBLOCK block)
{
    // The block is a BMP file image already; it is written as it is once the
    // reader accepts it.
    if (!path || !*path || DecodeBlock(block).isNull())
        return 0;
    try {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        // The block cannot be null here, since DecodeBlock gives a null image for that.
        file.Write(block->bytes.data(), UINT(block->bytes.size()));
        // Closed inside the try, so an exception while closing also returns 0.
        file.Close();
        return 1;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

int SaveGIF(const char* path, HDIBBLOCK block) { return Save(path, block, "GIF"); }
int SavePCX(const char* path, HDIBBLOCK block) { return Save(path, block, "PCX"); }
int SaveTGA(const char* path, HDIBBLOCK block) { return Save(path, block, "TGA"); }
int SaveTIF(const char* path, HDIBBLOCK block) { return Save(path, block, "TIFF"); }
int SaveJPG(const char* path, HDIBBLOCK block, int quality) { return Save(path, block, "JPEG", quality); }
