#include "grid/CharFormatRecord.h"

#include "grid/UndoRecordWriter.h"
#include "units/RunFormatPool.h"

namespace {

void WriteFullIndex(UndoRecordWriter& w, const CharFormatChange& change)
{
    w.Int(change.fullFormat ? InternRunFormat(change.fullFormat) : -1);
}

void WriteChangeBlock(UndoRecordWriter& w, const CharFormatChange& change)
{
    BYTE block[kCharFormatChangeBytes];
    StoreCharFormatChange(change, block);
    w.Bytes(block, kCharFormatChangeBytes);
}

void WriteFace(UndoRecordWriter& w, const CharFormatChange& change)
{
    BYTE face[kFaceBlockBytes] = {};
    if (change.face)
        StoreLogFont(*change.face, face);
    w.Bytes(face, kFaceBlockBytes);
    w.Int(change.face ? 1 : 0);
}

// The change at `change`, with the whole format of pool index `index` and
// the face at `faceBlock` when `facePresent`.
CharFormatChange ReadParts(const BYTE* change, int index, const BYTE* faceBlock, int facePresent, RunFormat* full,
                           LOGFONTA* face)
{
    CharFormatChange result;
    LoadCharFormatChange(change, &result);
    if (const RunFormat* pooled = index >= 0 ? RunFormatPool::GetAt(index) : nullptr) {
        *full = *pooled;
        result.fullFormat = full;
    }
    if (facePresent) {
        *face = LoadLogFont(faceBlock);
        result.face = face;
    }
    return result;
}

} // namespace

void WriteCharFormatChange(UndoRecordWriter& w, const CharFormatChange& change)
{
    WriteFullIndex(w, change);
    WriteChangeBlock(w, change);
    WriteFace(w, change);
}

void WriteCharFormatParts(UndoRecordWriter& w, const CharFormatChange& change)
{
    WriteFullIndex(w, change);
    WriteFace(w, change);
    WriteChangeBlock(w, change);
}

CharFormatChange ReadCharFormatChange(const BYTE* at, RunFormat* full, LOGFONTA* face)
{
    constexpr int kFace = 4 + kCharFormatChangeBytes;
    return ReadParts(at + 4, RecordInt(at, 0), at + kFace, RecordInt(at, kFace + kFaceBlockBytes), full, face);
}

CharFormatChange ReadCharFormatParts(const BYTE* at, RunFormat* full, LOGFONTA* face)
{
    constexpr int kChange = 4 + kFaceBlockBytes + 4;
    return ReadParts(at + kChange, RecordInt(at, 0), at + 4, RecordInt(at, 4 + kFaceBlockBytes), full, face);
}
