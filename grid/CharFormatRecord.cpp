#include "grid/CharFormatRecord.h"

#include "grid/UndoRecordWriter.h"
#include "units/RunFormatPool.h"

void WriteCharFormatChange(UndoRecordWriter& w, const CharFormatChange& change)
{
    w.Int(change.fullFormat ? InternRunFormat(change.fullFormat) : -1);
    BYTE block[kCharFormatChangeBytes];
    StoreCharFormatChange(change, block);
    w.Bytes(block, kCharFormatChangeBytes);
    BYTE face[kFaceBlockBytes] = {};
    if (change.face)
        StoreLogFont(*change.face, face);
    w.Bytes(face, kFaceBlockBytes);
    w.Int(change.face ? 1 : 0);
}

CharFormatChange ReadCharFormatChange(const BYTE* at, RunFormat* full, LOGFONTA* face)
{
    CharFormatChange change;
    LoadCharFormatChange(at + 4, &change);
    const int index = RecordInt(at, 0);
    if (const RunFormat* pooled = index >= 0 ? RunFormatPool::GetAt(index) : nullptr) {
        *full = *pooled;
        change.fullFormat = full;
    }
    if (RecordInt(at, 4 + kCharFormatChangeBytes + kFaceBlockBytes)) {
        *face = LoadLogFont(at + 4 + kCharFormatChangeBytes);
        change.face = face;
    }
    return change;
}
