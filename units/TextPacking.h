// The packed-text block: whole layout lines of a unit in one flat block, for
// undo records and the copies of cell texts. All integers are int32:
//   0 type, 4 total size, 8 first line, 12 last line, 16 start offset,
//   20 end offset (units without word wrap), 24 paragraph of the first line,
//   28 start in that paragraph, 32 end in that paragraph (word-wrap units),
//   36 P run pairs, 40 L lines; then P pairs (pool index, count), the line
//   texts each with a zero byte, and L stored 56-byte line records at the end.
#pragma once

#include "platform/core/Types.h"

constexpr int kPackedHeadBytes = 44;
namespace packed_text {
constexpr int kType = 0, kTotalSize = 4, kFirstLine = 8, kLastLine = 12, kStartOffset = 16, kEndOffset = 20;
constexpr int kParagraph = 24, kParagraphStart = 28, kParagraphEnd = 32, kPairCount = 36, kLineCount = 40;
constexpr int kWordBytes = 4;
constexpr int kPairBytes = 8; // pool index, count
} // namespace packed_text
constexpr int kPackWholeTextType = 48;

// An explicit range to pack. Units without word wrap use the first four words;
// word-wrap units the first line, the start offset and the count.
struct PackRange {
    int32_t firstLine = 0;
    int32_t lastLine = 0;
    int32_t startOffset = 0;
    int32_t endOffset = 0;
    int32_t count = 0;
};

// A run as a packed block and the undo records carry it.
struct RunPair {
    int32_t poolIndex;
    int32_t count;
};

// The head words of a packed block, read with bounds checks: FALSE when the
// block is shorter than its head, its total size differs from `size`, or its
// sections do not fit.
struct PackedTextHead {
    int32_t type, totalSize, firstLine, lastLine, startOffset, endOffset;
    int32_t paragraph, paragraphStart, paragraphEnd, pairCount, lineCount;
};
BOOL ReadPackedTextHead(const BYTE* block, int size, PackedTextHead* head);
