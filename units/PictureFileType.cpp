#include "units/PictureFileType.h"

#include "platform/image/PictureLibrary.h"

int GetPictureFileType(const CString& path) { return FileType(path); }
