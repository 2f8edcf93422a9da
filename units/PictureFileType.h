// The picture type code of a file: 1 BMP, 2 GIF, 3 PCX, 4 TGA, 5 JPEG,
// 6 TIFF; 0 when the file is none of these six formats.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

enum PictureFileType : int {
    kPictureNone = 0,
    kPictureBmp = 1,
    kPictureGif = 2,
    kPicturePcx = 3,
    kPictureTga = 4,
    kPictureJpeg = 5,
    kPictureTiff = 6,
};

// The picture library's type of the file (its leading bytes; TGA, which has
// no signature, by its ".tga" extension). A missing or unreadable file is 0.
int GetPictureFileType(const CString& path);
// A picture file of a type the six codes do not name (PNG) as the bytes of
// a BMP file, the form it is kept in; empty for any other file and for one
// that cannot be read.
std::vector<BYTE> ReadOtherPictureAsBmp(const CString& path);
// 1 to 6 for a path ending in ".BMP", ".GIF", ".PCX", ".TGA", ".JPG" or
// ".TIF" in any case (the last four characters only); -1 otherwise.
int PictureTypeFromExtension(const CString& path);
// ".bmp" … ".tif" for 1 to 6; empty for any other code.
CString ExtensionForPictureType(int type);
