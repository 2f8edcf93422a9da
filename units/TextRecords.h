// The stored forms of the text model's records: the 208-byte run format and
// the 56-byte layout line, little-endian, field by field. Pointer slots are
// never taken from memory: a run's object slot holds 1 when an inline object
// follows it (else 0), a line's run-list and current-run slots hold 0, and a
// picture or texture fill's path handle (word 10) is written as 0.
#pragma once

#include "platform/core/Types.h"

struct RunFormat;
struct LayoutLine;
struct FillBlock;
struct DiagonalLineStyle;
struct UnitProtection;

constexpr int kRunFormatBytes = 208;
constexpr int kLayoutLineBytes = 56;
// Fields of a stored layout line that packed blocks read back alone.
constexpr int kLineSpacingPixelsAt = 8, kLineSpacingPointsAt = 12, kLineAlignmentAt = 20, kLineHardBreakAt = 52;
constexpr int kFillBlockBytes = 44;
constexpr int kDiagonalLineStyleBytes = 24;
constexpr int kUnitProtectionBytes = 28;

// Stored positions, sizes and widths beyond this are damage: no form gets
// near it (a form stops at 0x7F00 pixels), and zoom and rescale products of
// smaller values stay far inside an int.
constexpr int kStoredValueLimit = 1 << 20;

inline bool InStoredRange(int v) { return v > -kStoredValueLimit && v < kStoredValueLimit; }
// False for NaN and the infinities too.
inline bool InStoredRange(float v) { return v > -float(kStoredValueLimit) && v < float(kStoredValueLimit); }

void StoreRunFormat(const RunFormat& run, BYTE* out208);
// The object slot's value goes to *objectFollows (when given); the run's
// object is null.
void LoadRunFormat(const BYTE* in208, RunFormat* run, int32_t* objectFollows = nullptr);
// The font sizes, character extras and effect offsets are all in stored range.
bool RunSizesInStoredRange(const RunFormat& run);

void StoreLayoutLine(const LayoutLine& line, BYTE* out56);
// The run list and the current run are null.
void LoadLayoutLine(const BYTE* in56, LayoutLine* line);

void StoreFillBlock(const FillBlock& block, BYTE* out44);
void LoadFillBlock(const BYTE* in44, FillBlock* block);
void StoreDiagonalLineStyle(const DiagonalLineStyle& style, BYTE* out24);
void LoadDiagonalLineStyle(const BYTE* in24, DiagonalLineStyle* style);
void StoreUnitProtection(const UnitProtection& protection, BYTE* out28);
void LoadUnitProtection(const BYTE* in28, UnitProtection* protection);
