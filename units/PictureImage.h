// CPictureImage: reads and writes picture files of the six formats through
// the picture library and keeps the picture as one DIB block (a whole BMP
// file image, see platform/image/PictureLibrary.h). Picture bytes held in
// memory (a field's value) pass through private temporary files, as the
// library reads and writes files only.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Point.h"
#include "platform/core/Rect.h"
#include "platform/core/Types.h"
#include "platform/image/PictureLibrary.h"
#include "units/PictureFileType.h"

#include <vector>

class CDC;

// Error codes kept in the object; any other is the library's own.
constexpr int kPictureNotAPicture = -200;
constexpr int kPictureNoBlock = -201;
constexpr int kPictureLockFailed = -51;
constexpr int kPictureNoMemory = -50;
constexpr int kPictureDrawFailed = -204;
constexpr int kPictureBadAngle = -207;

constexpr int kJpegQuality = 50;

// Whether `size` bytes hold a BMP file image that can be drawn without
// reading past them: "BM", an info header of at least 40 bytes, a bit count
// of 1, 4, 8, 16, 24 or 32, and the colour table and every row inside.
bool IsDrawableBmpImage(const BYTE* image, size_t size);
// Stretches a BMP file image into `to` (colour on colour); false, drawing
// nothing, when IsDrawableBmpImage refuses it.
bool StretchBmpImage(CDC* dc, const RECT& to, const BYTE* image, size_t size);

class CPictureImage {
public:
    CPictureImage() = default;
    ~CPictureImage();
    CPictureImage(const CPictureImage&) = delete;
    CPictureImage& operator=(const CPictureImage&) = delete;

    void Clear();
    // 1 when loaded (and drawn at (x, y) when a DC is given). A file that is
    // no picture sets -200 and keeps the previous picture.
    int LoadFile(const char* path, CDC* dc = nullptr, int x = -1, int y = -1);
    // The library's result (1 written); 0 for a type outside 1..6 (-1: from
    // the path's extension) or without a picture.
    int SaveFile(const char* path, int type = -1);
    // The same, showing the file-error text when nothing was written.
    int SaveFileReporting(const char* path, int type = -1);
    // Draws at natural size; x or y other than -1 replace the stored position.
    int Draw(CDC* dc, int x = -1, int y = -1);
    // The block's bytes (file header first) or null (-201, -51); pair with Unlock.
    BYTE* LockDib(int* rowBytes = nullptr, int secondBitCount = 0, int* secondRowBytes = nullptr,
                  int secondWidth = -1);
    void Unlock();
    static int GetRowBytes(int bitCount, int width);
    // The size of a DIB block of this picture.
    int GetTotalSize() const;
    // 90 (clockwise), 180 or 270 degrees; 0 with -207 for any other angle.
    int Rotate(int angle);

    // Copies of the block owned by the caller; empty when none. *size gets
    // the copy's length (0 without one).
    std::vector<BYTE> LoadFileAsDib(const char* path, int* size, BOOL copy);
    // `bytes` (*size of them) are a picture file of `type`.
    std::vector<BYTE> ConvertBytesToDib(const BYTE* bytes, int* size, int type, BOOL copy);
    // Writes picture file bytes of the source type as a file of the target
    // type; the target path's extension is replaced. 1 when written.
    int ConvertBytesToFile(const BYTE* bytes, int* size, int sourceType, const char* target, int targetType);

    int GetError() const { return m_nError; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetPlanes() const { return m_nPlanes; }
    int GetBitCount() const { return m_nBitCount; }
    int GetColorCount() const { return m_nColors; }
    int GetColorTableSize() const { return m_nColorTableSize; }
    int GetType() const { return m_nType; }
    int GetQuality() const { return m_nQuality; }
    BOOL HasPicture() const { return m_hDib != nullptr; }
    size_t GetBlockSize() const { return DibBlockSize(m_hDib); }
    POINT GetPosition() const { return {m_nX, m_nY}; }

private:
    int ReadHeader();
    std::vector<BYTE> CopyBlock(int* size);
    int RotateQuarter(bool clockwise);
    int RotateHalf();
    // The bytes as a new private file named after a fresh temporary one with
    // the type's extension; empty (both files gone) on failure.
    struct TempPicture {
        CString made;
        CString named;
    };
    static TempPicture WriteTempPicture(const BYTE* bytes, int size, int type);
    static void RemoveTempPicture(const TempPicture& temp);

    int m_nError = 0;
    int m_nColorTableSize = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPlanes = 0;
    int m_nBitCount = 0;
    int m_nColors = 0;
    int m_nType = 0;
    int m_nX = 0;
    int m_nY = 0;
    int m_nQuality = kJpegQuality;
    HDIBBLOCK m_hDib = nullptr;
};
