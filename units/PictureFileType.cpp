#include "units/PictureFileType.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <cstring>

namespace {

bool StartsWith(const BYTE* head, UINT count, const char* signature, UINT length)
{
    return count >= length && std::memcmp(head, signature, length) == 0;
}

bool HasTgaExtension(const CString& path)
{
    const CString name = CFile::NameOfPath(path);
    const int dot = name.ReverseFind('.');
    if (dot < 0)
        return false;
    CString ext = name.Mid(dot);
    ext.MakeLower();
    return ext == ".tga";
}

} // namespace

int GetPictureFileType(const CString& path)
{
    BYTE head[8] = {};
    UINT count = 0;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return kPictureNone;
    try {
        count = file.Read(head, sizeof head);
    } catch (CException* e) {
        e->Delete();
        return kPictureNone;
    }
    if (StartsWith(head, count, "BM", 2))
        return kPictureBmp;
    if (StartsWith(head, count, "GIF87a", 6) || StartsWith(head, count, "GIF89a", 6))
        return kPictureGif;
    if (StartsWith(head, count, "\xFF\xD8\xFF", 3))
        return kPictureJpeg;
    if (StartsWith(head, count, "II*\0", 4) || StartsWith(head, count, "MM\0*", 4))
        return kPictureTiff;
    // PCX: manufacturer 10, version 0..5, encoding 1.
    if (count >= 3 && head[0] == 0x0A && head[1] <= 5 && head[2] == 1)
        return kPicturePcx;
    if (count > 0 && HasTgaExtension(path))
        return kPictureTga;
    return kPictureNone;
}
