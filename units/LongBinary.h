// Long-binary field values: every value begins with a marker (a fixed prefix
// and a content tag) that says what it holds, then the content's header and
// bytes. The layouts are a stored format and are kept byte for byte.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/String.h"

#include <cstddef>
#include <vector>

CString GetBlobMarkerPrefix(); // "ZARN DEFINED LARGE BINARY OBJECT"
CString GetOleBlobMarker();
CString GetFileBlobMarker();
CString GetFileNameBlobMarker();
CString GetPictureBlobMarker();
CString GetCompressedPictureBlobMarker();
CString GetPictureFileNameBlobMarker();
CString GetFormattedTextBlobMarker();
CString GetMetafileBlobMarker();
CString GetMetafileNameBlobMarker();

enum class LongBinaryKind {
    None, // no marker: not a value of this system
    Ole,
    File,
    FileName,
    Picture,
    CompressedPicture,
    PictureFileName,
    FormattedText,
    Metafile,
    MetafileName,
};

// A long-binary value taken apart. `content` points into the value read.
struct LongBinaryValue {
    LongBinaryKind kind = LongBinaryKind::None;
    CString extension;   // File, FileName: ".ext" or empty
    int pictureType = 0; // Picture, CompressedPicture, PictureFileName
    CString path;        // FileName, PictureFileName, MetafileName
    const BYTE* content = nullptr; // the bytes after the header (the other kinds)
    size_t contentLength = 0;
};

using LongBinaryBytes = std::vector<BYTE>;

// The picture values (Picture, CompressedPicture, PictureFileName) keep the
// picture type as a 32-bit word right after the marker's NUL.
constexpr size_t kPictureTypeBytes = 4;

// The extension of a path: from the last '.' of its file name on, dot
// included; empty when the name has no dot.
CString GetPathExtension(const CString& path);

LongBinaryBytes MakeFileValue(const CString& extension, const BYTE* bytes, size_t length);
LongBinaryBytes MakeFileNameValue(const CString& path);
// Under the picture marker for a BMP, the compressed-picture marker otherwise.
LongBinaryBytes MakePictureValue(int pictureType, const BYTE* bytes, size_t length);
LongBinaryBytes MakePictureFileNameValue(int pictureType, const CString& path);
// `stored` is the formatted text as its content block stores it.
LongBinaryBytes MakeFormattedTextValue(const BYTE* stored, size_t length);
LongBinaryBytes MakeMetafileValue(const BYTE* bits, size_t length);
LongBinaryBytes MakeMetafileNameValue(const CString& path);

// Recognises the marker and reads the header. Data without a known marker, or
// too short for its header, or a name value without its closing NUL, is None.
LongBinaryValue ReadLongBinaryValue(const BYTE* data, size_t length);

// The bytes as a VT_ARRAY | VT_UI1 variant (lower bound 0); VT_NULL when
// there are none.
void BytesToVariant(const LongBinaryBytes& bytes, COleVariant& value);

// Values made from files. FALSE, with the variant VT_NULL and the reason in
// the message batch, when the file is no picture (pictures), cannot be read,
// or is no valid metafile (metafiles). With `nameOnly` only the path is kept.
BOOL PictureFileToVariant(const CString& path, COleVariant& value, BOOL nameOnly);
BOOL MetafileFileToVariant(const CString& path, COleVariant& value, BOOL nameOnly);
BOOL FileToVariant(const CString& path, COleVariant& value, BOOL nameOnly);
