// The picture library: reads and writes picture files of the six formats
// (BMP, GIF, PCX, TGA, JPEG, TIFF), reads PNG files too, and hands pictures
// over as DIB blocks.
//
// A DIB block is one movable buffer holding a whole BMP file image:
//
//   offset  size              content
//   0       14                file header: "BM", file size, 0, 0, offset of the bits
//   14      40                info header: width, height (> 0: rows bottom-up), planes 1,
//                             bit count (8 or 24), BI_RGB, image size
//   54      4 x 2^bits        colour table, 8 bits per pixel only (256 entries)
//   54+tbl  rows x height     pixel rows, bottom row first, each padded to 4 bytes
//
// Paths are GBK. The loaders return a new block the caller owns (free it with
// DibBlockFree), or null with the reason in GetLastPicLibError. The savers
// leave the block with the caller and return 1 when the file was written.
#pragma once

#include "platform/core/Types.h"

#include <cstddef>

struct DibBlock;
using HDIBBLOCK = DibBlock*;

// A zero-filled block of `bytes`; null when the memory cannot be had.
HDIBBLOCK DibBlockAlloc(size_t bytes);
void DibBlockFree(HDIBBLOCK block);
size_t DibBlockSize(HDIBBLOCK block);
// The block's bytes; null for a null block. Every lock is paired with an unlock.
BYTE* DibBlockLock(HDIBBLOCK block);
void DibBlockUnlock(HDIBBLOCK block);

// The picture type of a file by its leading bytes (TGA, which has none, by
// its ".tga" extension): 1 BMP, 2 GIF, 3 PCX, 4 TGA, 5 JPEG, 6 TIFF, 0 none.
int FileType(const char* path);

HDIBBLOCK LoadBMP(const char* path);
HDIBBLOCK LoadGIF(const char* path);
HDIBBLOCK LoadPCX(const char* path);
HDIBBLOCK LoadTGA(const char* path);
HDIBBLOCK LoadJPG(const char* path);
HDIBBLOCK LoadTIF(const char* path);
// A PNG file, whose type none of the six codes names: read by its leading
// bytes, for a caller that keeps it as a BMP. Null for any other file.
HDIBBLOCK LoadPNG(const char* path);

// Codes of the last failed load.
constexpr int kPicLibCannotRead = -300;   // missing, unreadable or undecodable file
constexpr int kPicLibTooLarge = -301;     // more pixels than the library decodes
constexpr int kPicLibNoMemory = -302;
int GetLastPicLibError();

int SaveBMP(const char* path, HDIBBLOCK block);
int SaveGIF(const char* path, HDIBBLOCK block);
int SavePCX(const char* path, HDIBBLOCK block);
int SaveTGA(const char* path, HDIBBLOCK block);
int SaveTIF(const char* path, HDIBBLOCK block);
int SaveJPG(const char* path, HDIBBLOCK block, int quality);
