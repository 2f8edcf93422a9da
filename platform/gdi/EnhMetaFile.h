// Enhanced metafiles: the bytes are kept as they are; playing draws the
// common records through a CDC. A picture that uses a record this player
// does not know is shown as a framed placeholder instead of half drawn.
#pragma once

#include "platform/gdi/GdiDefs.h"

class QByteArray;
class QString;

struct ENHMETAHEADER {
    DWORD iType = 1;
    DWORD nSize = 88;
    RECT rclBounds;  // device units of the reference device
    RECT rclFrame;   // 0.01 mm
    DWORD dSignature = 0x464D4520; // " EMF"
    DWORD nVersion = 0x10000;
    DWORD nBytes = 0;
    DWORD nRecords = 0;
    WORD nHandles = 1;
    WORD sReserved = 0;
    DWORD nDescription = 0;
    DWORD offDescription = 0;
    DWORD nPalEntries = 0;
    SIZE szlDevice;      // reference device, pixels
    SIZE szlMillimeters; // reference device, millimetres
};
static_assert(sizeof(ENHMETAHEADER) == 88);

struct EnhMetaFileHandle;
using HENHMETAFILE = EnhMetaFileHandle*;

class CEnhMetaFile {
public:
    // Checks the header and that every record lies inside the bytes.
    static bool Validate(const QByteArray& bytes, QString* error = nullptr);
    static bool Header(const QByteArray& bytes, ENHMETAHEADER* header);
    // Draws the picture so that its frame fills `rc` (logical units of dc).
    // Returns false for bytes that do not validate.
    static bool Play(CDC& dc, const QByteArray& bytes, const RECT& rc);
    // Whether every record is one the player draws or may ignore.
    static bool Playable(const QByteArray& bytes);
    // The placeholder shown for a picture that cannot be played.
    static void DrawPlaceholder(CDC& dc, const RECT& rc);

    static QByteArray BytesOf(HENHMETAFILE h);
};

// Handle-style calls. A handle owns a copy of the bytes; null for bad bytes.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT size, BYTE* out);
UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT size, ENHMETAHEADER* out);
HENHMETAFILE GetEnhMetaFile(const char* path); // path in GBK
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE h, const char* path); // path null: in memory
BOOL DeleteEnhMetaFile(HENHMETAFILE h);
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE h, const RECT* rc);
