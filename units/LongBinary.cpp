/*
 * Builds, recognises and takes apart the marked byte strings that hold files, pictures, metafiles,
 * formatted text and paths in long-binary fields. The Make functions start from Head, which writes
 * the marker and its NUL, and append a picture type, a path or raw content. ReadLongBinaryValue
 * goes the opposite way: it matches the marker against a table, then reads the header that the
 * kind calls for. The three file functions build such a value from a path and pass it on as a
 * variant, turning a failure into VT_NULL and a message.
 */
#include "units/LongBinary.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/EnhMetaFile.h"
#include "units/PictureFileType.h"

#include <cstring>
#include <vector>

namespace {

constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsUnknownException = 154;
constexpr char kPrefix[] = "ZARN DEFINED LARGE BINARY OBJECT";
// Leaves out the literal's own NUL, which gives 32, because the tag follows the prefix directly.
constexpr size_t kPrefixLength = sizeof kPrefix - 1;

CString Marker(const char* tag) { return CString(kPrefix) + tag; }

// A length of 0 may come with a null pointer; PictureFileToVariant and FileToVariant rely on this
// to get a header without content.
void Append(LongBinaryBytes& out, const void* bytes, size_t length)
{
    if (length > 0) {
        const auto* p = static_cast<const BYTE*>(bytes);
        out.insert(out.end(), p, p + length);
    }
}

void AppendText(LongBinaryBytes& out, const CString& text) { Append(out, text.GetString(), text.GetLength()); }

// The marker (with a suffix such as the extension) and its NUL.
LongBinaryBytes Head(const CString& marker, size_t reserve)
{
    LongBinaryBytes out;
    // The 1 is the marker's NUL. The reserve is capacity for what the caller appends next and does
    // not count in the value's length.
    out.reserve(marker.GetLength() + 1 + reserve);
    AppendText(out, marker);
    out.push_back(0);
    return out;
}

// Stores the low byte first on any host, so 0x01020304 becomes 04 03 02 01; ReadInt32 is its
// inverse.
void AppendInt32(LongBinaryBytes& out, int value)
{
    const auto v = static_cast<uint32_t>(value);
    const BYTE le[kPictureTypeBytes] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
    Append(out, le, sizeof le);
}

// Does not check the length: the caller must know that four bytes can be read at p.
int ReadInt32(const BYTE* p)
{
    return static_cast<int>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Lays out marker, NUL, path, NUL. The closing NUL is required, since the reader refuses a name
// value without it.
LongBinaryBytes PathValue(const CString& marker, const CString& path)
{
    LongBinaryBytes out = Head(marker, path.GetLength() + 1);
    AppendText(out, path);
    out.push_back(0);
    return out;
}

struct MarkerEntry {
    const char* tag;
    LongBinaryKind kind;
};

// Tags that another tag begins with come after it, so that the longest
// matching tag wins ("FileName…" before "File…").
const MarkerEntry kMarkers[] = {
    {"OLEInZarnDatabase", LongBinaryKind::Ole},
    {"FileNameInZarnDatabase", LongBinaryKind::FileName},
    {"FileInZarnDatabase", LongBinaryKind::File},
    {"PictureInZarnDatabase", LongBinaryKind::Picture},
    {"CompressPictureInZarnDatabase", LongBinaryKind::CompressedPicture},
    {"PictureFileNameInZarnDatabase", LongBinaryKind::PictureFileName},
    {"FormattedTextInZarnDatabase", LongBinaryKind::FormattedText},
    {"MetaInZarnDatabase", LongBinaryKind::Metafile},
    {"MetaNameInZarnDatabase", LongBinaryKind::MetafileName},
};

bool CarriesExtension(LongBinaryKind kind) { return kind == LongBinaryKind::File || kind == LongBinaryKind::FileName; }

bool IsPictureKind(LongBinaryKind kind)
{
    return kind == LongBinaryKind::Picture || kind == LongBinaryKind::CompressedPicture ||
           kind == LongBinaryKind::PictureFileName;
}

bool IsNameKind(LongBinaryKind kind)
{
    return kind == LongBinaryKind::FileName || kind == LongBinaryKind::PictureFileName ||
           kind == LongBinaryKind::MetafileName;
}

// The NUL-terminated start equals the marker, or for stored files begins
// with it (the extension follows).
const MarkerEntry* MatchMarker(const char* start, size_t startLength)
{
    // The prefix has already matched and holds no NUL, so startLength is at least 32 and the
    // subtraction below cannot wrap.
    const char* tag = start + kPrefixLength;
    const size_t tagLength = startLength - kPrefixLength;
    for (const MarkerEntry& entry : kMarkers) {
        const size_t n = std::strlen(entry.tag);
        if (tagLength < n || std::memcmp(tag, entry.tag, n) != 0)
            continue;
        // Extra characters after the tag are accepted only where they are an extension:
        // "FileInZarnDatabase.txt" is a File, while "PictureInZarnDatabase.bmp" matches nothing.
        if (tagLength == n || CarriesExtension(entry.kind))
            return &entry;
    }
    return nullptr;
}

// Reads the file to start at offset headRoom and leaves the bytes before it for the caller to
// fill. Failures leave as exceptions, so the caller needs handlers.
void ReadWholeFile(const CString& path, LongBinaryBytes& out, size_t headRoom)
{
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    const ULONGLONG length = file.GetLength();
    // Keeps header and file together within a signed 32-bit size, which also makes the narrowing
    // of the length to UINT below lossless.
    if (length > 0x7FFFFFFF - headRoom)
        throw new CMemoryException();
    out.resize(headRoom + static_cast<size_t>(length));
    const UINT read = length ? file.Read(out.data() + headRoom, static_cast<UINT>(length)) : 0;
    // Trims to what was really read, in case Read delivers fewer bytes than the length promised.
    out.resize(headRoom + read);
}

// Reads the file behind `head`; the batch gets the reason of a failure.
bool ReadFileBehind(const CString& path, LongBinaryBytes& head)
{
    // The file is read into a separate buffer with room for the head, so on failure the caller's
    // head is unchanged.
    const size_t headLength = head.size();
    LongBinaryBytes value;
    try {
        ReadWholeFile(path, value, headLength);
    } catch (CFileException* e) {
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
        return false;
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsOutOfMemory);
        e->Delete();
        return false;
    } catch (CException* e) {
        // CException is the base class and must stay the last handler; placed earlier it would
        // catch the file and memory errors and hide their own messages.
        CMsgBatch::AddStringId(kIdsUnknownException);
        e->Delete();
        return false;
    }
    std::memcpy(value.data(), head.data(), headLength);
    head.swap(value);
    return true;
}

BOOL Fail(COleVariant& value)
{
    // Clear has to come before the type is overwritten, because it uses the old type to release
    // what the variant holds.
    value.Clear();
    value.vt = VT_NULL;
    return FALSE;
}

BOOL Done(const LongBinaryBytes& bytes, COleVariant& value)
{
    BytesToVariant(bytes, value);
    return TRUE;
}

} // namespace

CString GetBlobMarkerPrefix() { return CString(kPrefix); }
CString GetOleBlobMarker() { return Marker("OLEInZarnDatabase"); }
CString GetFileBlobMarker() { return Marker("FileInZarnDatabase"); }
CString GetFileNameBlobMarker() { return Marker("FileNameInZarnDatabase"); }
CString GetPictureBlobMarker() { return Marker("PictureInZarnDatabase"); }
CString GetCompressedPictureBlobMarker() { return Marker("CompressPictureInZarnDatabase"); }
CString GetPictureFileNameBlobMarker() { return Marker("PictureFileNameInZarnDatabase"); }
CString GetFormattedTextBlobMarker() { return Marker("FormattedTextInZarnDatabase"); }
CString GetMetafileBlobMarker() { return Marker("MetaInZarnDatabase"); }
CString GetMetafileNameBlobMarker() { return Marker("MetaNameInZarnDatabase"); }

CString GetPathExtension(const CString& path)
{
    // Only a dot of the file name counts: a dot in a folder name is no extension.
    const CString name = CFile::NameOfPath(path);
    // The last dot decides: "a.tar.gz" gives ".gz", and "name." gives a lone ".".
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot);
}

// The extension becomes part of the marker, ahead of its NUL. With ".txt" the content starts at
// offset 32 + 18 + 4 + 1 = 55.
LongBinaryBytes MakeFileValue(const CString& extension, const BYTE* bytes, size_t length)
{
    LongBinaryBytes out = Head(GetFileBlobMarker() + extension, length);
    Append(out, bytes, length);
    return out;
}

// The extension is stored in the marker as well as in the path, so the reader can report it
// without parsing the path.
LongBinaryBytes MakeFileNameValue(const CString& path)
{
    return PathValue(GetFileNameBlobMarker() + GetPathExtension(path), path);
}

LongBinaryBytes MakePictureValue(int pictureType, const BYTE* bytes, size_t length)
{
    // Both markers are followed by the same layout, so the type word is written for a BMP too. A
    // BMP's content starts at 32 + 21 + 1 + 4 = 58.
    const CString marker = pictureType == kPictureBmp ? GetPictureBlobMarker() : GetCompressedPictureBlobMarker();
    LongBinaryBytes out = Head(marker, kPictureTypeBytes + length);
    AppendInt32(out, pictureType);
    Append(out, bytes, length);
    return out;
}

LongBinaryBytes MakePictureFileNameValue(int pictureType, const CString& path)
{
    LongBinaryBytes out = Head(GetPictureFileNameBlobMarker(), kPictureTypeBytes + path.GetLength() + 1);
    AppendInt32(out, pictureType);
    AppendText(out, path);
    out.push_back(0);
    return out;
}

LongBinaryBytes MakeFormattedTextValue(const BYTE* stored, size_t length)
{
    LongBinaryBytes out = Head(GetFormattedTextBlobMarker(), length);
    Append(out, stored, length);
    return out;
}

LongBinaryBytes MakeMetafileValue(const BYTE* bits, size_t length)
{
    LongBinaryBytes out = Head(GetMetafileBlobMarker(), length);
    Append(out, bits, length);
    return out;
}

LongBinaryBytes MakeMetafileNameValue(const CString& path) { return PathValue(GetMetafileNameBlobMarker(), path); }

// Each refusal returns the untouched value, whose kind is None, while results are gathered in out;
// a half-read header therefore never reaches the caller. The content pointer refers to data, which
// must outlive the result.
LongBinaryValue ReadLongBinaryValue(const BYTE* data, size_t length)
{
    LongBinaryValue value;
    if (!data || length <= kPrefixLength || std::memcmp(data, kPrefix, kPrefixLength) != 0)
        return value;
    const auto* start = reinterpret_cast<const char*>(data);
    // The search stops at length, so data whose marker is not terminated is refused rather than
    // read past its end.
    const void* nul = std::memchr(data, 0, length);
    if (!nul)
        return value;
    const size_t startLength = static_cast<const BYTE*>(nul) - data;
    const MarkerEntry* entry = MatchMarker(start, startLength);
    if (!entry)
        return value;

    // The NUL lies inside the data, so p is at most end and the differences below are not
    // negative.
    const BYTE* p = data + startLength + 1;
    const BYTE* end = data + length;
    LongBinaryValue out;
    out.kind = entry->kind;
    if (CarriesExtension(entry->kind))
        out.extension = CString(start + kPrefixLength + std::strlen(entry->tag), int(startLength - kPrefixLength - std::strlen(entry->tag)));
    if (IsPictureKind(entry->kind)) {
        if (size_t(end - p) < kPictureTypeBytes)
            return value;
        out.pictureType = ReadInt32(p);
        p += kPictureTypeBytes;
    }
    if (IsNameKind(entry->kind)) {
        // Searches only the remaining bytes. Whatever follows the path's NUL is ignored.
        const void* pathEnd = std::memchr(p, 0, end - p);
        if (!pathEnd)
            return value;
        out.path = CString(reinterpret_cast<const char*>(p), int(static_cast<const BYTE*>(pathEnd) - p));
        return out;
    }
    out.content = p;
    out.contentLength = end - p;
    return out;
}

void BytesToVariant(const LongBinaryBytes& bytes, COleVariant& value)
{
    // Releases the old value first. Empty input then becomes VT_NULL instead of an array without
    // elements.
    value.Clear();
    if (bytes.empty()) {
        value.vt = VT_NULL;
        return;
    }
    value = COleVariant(bytes.data(), static_cast<ULONG>(bytes.size()));
}

// Recognised types keep the file's own bytes behind the type word. With nameOnly they yield the
// type and the path, without reading the content here.
BOOL PictureFileToVariant(const CString& path, COleVariant& value, BOOL nameOnly)
{
    const int type = GetPictureFileType(path);
    if (type == kPictureNone) {
        // A PNG is kept as the BMP it reads as; a link keeps the file's type
        // code, and none of the six names PNG.
        const std::vector<BYTE> bmp = ReadOtherPictureAsBmp(path);
        if (!bmp.empty() && !nameOnly)
            return Done(MakePictureValue(kPictureBmp, bmp.data(), bmp.size()), value);
        CMsgBatch::AddText(CString::FromUtf8(bmp.empty() ? "不是图像格式的文件。" : "PNG图像不能链接，请选择“嵌入”。"));
        return Fail(value);
    }
    if (nameOnly)
        return Done(MakePictureFileNameValue(type, path), value);
    // Makes marker, NUL and type only; ReadFileBehind then puts the file's bytes after them.
    LongBinaryBytes bytes = MakePictureValue(type, nullptr, 0);
    if (!ReadFileBehind(path, bytes))
        return Fail(value);
    return Done(bytes, value);
}

BOOL MetafileFileToVariant(const CString& path, COleVariant& value, BOOL nameOnly)
{
    // A link is made without opening the metafile, so a wrong path is not noticed here.
    if (nameOnly)
        return Done(MakeMetafileNameValue(path), value);
    HENHMETAFILE metafile = GetEnhMetaFile(path);
    if (!metafile) {
        CMsgBatch::AddText(CString::FromUtf8("不是图元文件：") + path);
        return Fail(value);
    }
    // With a null buffer the call returns the size needed; the second call fills the buffer.
    std::vector<BYTE> bits(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, UINT(bits.size()), bits.data());
    // The bits are copied by now, so the handle can go before the value is built.
    DeleteEnhMetaFile(metafile);
    const LongBinaryBytes bytes = MakeMetafileValue(bits.data(), bits.size());
    return Done(bytes, value);
}

BOOL FileToVariant(const CString& path, COleVariant& value, BOOL nameOnly)
{
    if (nameOnly)
        return Done(MakeFileNameValue(path), value);
    CFile probe;
    CFileException error;
    // An open failure is shown at once in a message box. Failures while ReadFileBehind opens the
    // file again and reads it go to the message batch instead.
    if (!probe.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        AfxMessageBox(GetFileExceptionText(&error));
        return Fail(value);
    }
    probe.Close();
    LongBinaryBytes bytes = MakeFileValue(GetPathExtension(path), nullptr, 0);
    if (!ReadFileBehind(path, bytes))
        return Fail(value);
    return Done(bytes, value);
}
