/*
 * Turns a character-format change into a flat block of fixed size and back, in either of two part
 * orders. The writers share the same helpers and differ only in the order of the calls, which has
 * to match the offset tables that the readers use. Both readers pass their offsets to ReadParts,
 * which rebuilds the change around storage lent by the caller.
 */
#include "grid/CharFormatRecord.h"

#include "units/RunFormatPool.h"
#include "units/UndoRecordWriter.h"

// The two orders of the four parts: pool index of the whole format (-1 for
// none), the change block, the face block and its presence word.
namespace char_format_record {
constexpr int kFullIndex = 0;
constexpr int kChange = 4;
constexpr int kFace = kChange + kCharFormatChangeBytes;
constexpr int kFacePresent = kFace + kFaceBlockBytes;
// With a change of 168 bytes and a face of 188, the parts start at 0, 4, 172 and 360 and end at
// 364.
static_assert(kFacePresent + 4 == kCharFormatRecordBytes);
} // namespace char_format_record
namespace char_format_parts {
constexpr int kFullIndex = 0;
constexpr int kFace = 4;
constexpr int kFacePresent = kFace + kFaceBlockBytes;
constexpr int kChange = kFacePresent + 4;
// Here the same sizes put the parts at 0, 4, 192 and 196, again ending at 364.
static_assert(kChange + kCharFormatChangeBytes == kCharFormatRecordBytes);
} // namespace char_format_parts

namespace {

void WriteFullIndex(UndoRecordWriter& w, const CharFormatChange& change)
{
    // Only the pool index goes into the record, so reading it back depends on the pool still
    // holding that format.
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
    // A missing face is still written as zeros at full length, which keeps the offsets of later
    // parts fixed; the word after it tells the two cases apart.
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
    // A negative index skips the pool lookup, and an index without a pool entry leaves *full
    // untouched.
    if (const RunFormat* pooled = index >= 0 ? RunFormatPool::GetAt(index) : nullptr) {
        *full = *pooled;
        result.fullFormat = full;
    }
    if (facePresent) {
        *face = LoadLogFont(faceBlock);
        // The result points into the caller's storage, so *full and *face must outlive it.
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
    namespace field = char_format_record;
    return ReadParts(at + field::kChange, RecordInt(at, field::kFullIndex), at + field::kFace,
                     RecordInt(at, field::kFacePresent), full, face);
}

CharFormatChange ReadCharFormatParts(const BYTE* at, RunFormat* full, LOGFONTA* face)
{
    namespace field = char_format_parts;
    return ReadParts(at + field::kChange, RecordInt(at, field::kFullIndex), at + field::kFace,
                     RecordInt(at, field::kFacePresent), full, face);
}
