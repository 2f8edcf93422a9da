/*
 * Both functions defer to the picture library; a converted picture is copied out of its block
 * before that block is freed.
 */
#include "units/PictureFileType.h"

#include "platform/image/PictureLibrary.h"

int GetPictureFileType(const CString& path) { return FileType(path); }

std::vector<BYTE> ReadOtherPictureAsBmp(const CString& path)
{
    HDIBBLOCK block = LoadPNG(path);
    if (!block)
        return {};
    const BYTE* bytes = DibBlockLock(block);
    std::vector<BYTE> file(bytes, bytes + DibBlockSize(block));
    DibBlockUnlock(block);
    DibBlockFree(block);
    return file;
}
