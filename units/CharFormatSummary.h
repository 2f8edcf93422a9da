// What the character formats of a stretch of text have in common, for the
// form view's style check marks and font boxes; and a selection described by
// character offsets from the start of the paragraph that holds its earlier end.
#pragma once

#include "platform/core/Types.h"

// A tri-state of the summary.
enum SummaryState : BYTE { kSummaryNone = 0, kSummaryAll = 1, kSummaryMixed = 2, kSummaryUnset = 255 };
// The common height or width.
constexpr int32_t kSummarySizeUnset = -2;
constexpr int32_t kSummarySizeMixed = -1;

// 52 bytes, as the form copies it.
struct CharFormatSummary {
    BYTE bold = kSummaryUnset;
    BYTE italic = kSummaryUnset;
    BYTE underline = kSummaryUnset;
    BYTE alignRight = kSummaryUnset;
    BYTE alignLeft = kSummaryUnset;
    BYTE alignCenter = kSummaryUnset;
    BYTE alignFill = kSummaryUnset;
    BYTE pad = 0;
    int32_t height = kSummarySizeUnset; // pixels
    int32_t width = kSummarySizeUnset;  // pixels
    int32_t sameFace = 1;
    char face[32] = {};
};
static_assert(sizeof(CharFormatSummary) == 52);

// All tri-states unset, sizes unset, one face so far.
void ResetCharFormatSummary(CharFormatSummary* summary);
// A tri-state meeting a value: unset takes it, the other value makes it mixed.
void MergeSummaryState(BYTE* state, bool on);
void MergeSummarySize(int32_t* size, int32_t value);

struct ParagraphSelection {
    POSITION firstLine = nullptr; // the first layout line of the paragraph
    POSITION lineText = nullptr;
    int start = 0;                // character offsets within the paragraph
    int end = 0;
    int caretAtStart = 0;         // 1: the caret stands at the start end
};
