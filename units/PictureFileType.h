// The picture type code of a file: 1 BMP, 2 GIF, 3 PCX, 4 TGA, 5 JPEG,
// 6 TIFF, 7 PNG; 0 when the file is none of these seven formats.
#pragma once

#include "platform/core/String.h"

enum PictureFileType : int {
    kPictureNone = 0,
    kPictureBmp = 1,
    kPictureGif = 2,
    kPicturePcx = 3,
    kPictureTga = 4,
    kPictureJpeg = 5,
    kPictureTiff = 6,
    kPicturePng = 7,
    kPictureLastType = kPicturePng,
};

// The picture library's type of the file (its leading bytes; TGA, which has
// no signature, by its ".tga" extension). A missing or unreadable file is 0.
int GetPictureFileType(const CString& path);
// 1 to 7 for a path ending in ".BMP", ".GIF", ".PCX", ".TGA", ".JPG",
// ".TIF" or ".PNG" in any case (the last four characters only); -1 otherwise.
int PictureTypeFromExtension(const CString& path);
// ".bmp" … ".png" for 1 to 7; empty for any other code.
CString ExtensionForPictureType(int type);
