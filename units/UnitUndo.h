// The unit's undo records: their types, their layouts, and what the editing
// code hands the builder. Every record opens with its type; offsets are in
// bytes, fields little-endian int32 unless noted.
#pragma once

#include "platform/core/Types.h"

namespace unit_undo {
constexpr int kType = 0;
constexpr int kIntBytes = 4;      // a line's offset follows the line, a paragraph's its paragraph
constexpr int kRunPairBytes = 8;  // pool index, count
// Records of one value before and after (114, 144, 160, 192).
constexpr int kOld = 4, kNew = 8;
constexpr int kOldNewRecordSize = 12;
} // namespace unit_undo

// 16 typing (44).
namespace undo_typing {
constexpr int kSize = 44;
constexpr int kInserted = 4;      // 1 inserted, 0 overwrote
constexpr int kTyped = 8;
constexpr int kTypedBytes = 2;
constexpr int kReplaced = 10;     // 3 bytes
constexpr int kReplacedCount = 13; // 1 byte
constexpr int kBlankInserted = 16;
constexpr int kTypedCount = 20; // 1 byte
constexpr int kLine = 24, kLineOffset = 28, kParagraph = 32, kParagraphOffset = 36;
constexpr int kRun = 40; // pool index of the run at the caret
} // namespace undo_typing

// 32 Backspace (48). A join (the caret at a line's start) keeps the line in
// front: its length as the line offset, and the paragraph in front.
namespace undo_backspace {
constexpr int kSize = 48;
constexpr int kDeleted = 4;      // 2 bytes
constexpr int kDeletedCount = 6; // 1 byte
constexpr int kLine = 8, kLineOffset = 12, kParagraph = 16, kParagraphOffset = 20;
constexpr int kFrontParagraph = 24; // -1 unless a join
constexpr int kFrontLength = 28;
constexpr int kJoin = 32;
constexpr int kPointSize = 36; // float
constexpr int kLineSpacing = 40;
constexpr int kRun = 44; // pool index of the run that held the character
} // namespace undo_backspace

// 48, 64 deleted selection, paste: the packed text block (units/TextPacking.h).

// 80 format of the selection (404 + 8n).
namespace undo_selection_format {
constexpr int kTotalSize = 4;
constexpr int kFirstLine = 8, kLastLine = 12, kStartOffset = 16, kEndOffset = 20;
constexpr int kParagraph = 24; // of the first line
constexpr int kParagraphStart = 28, kParagraphEnd = 32;
constexpr int kFullFormat = 36; // pool index, -1 for none
constexpr int kFace = 40;       // the face block (188)
constexpr int kFacePresent = 228;
constexpr int kChange = 232; // the change (168, units/CharFormatChange.h)
constexpr int kPairCount = 400;
constexpr int kPairs = 404; // the run pairs of the selected lines before the change
} // namespace undo_selection_format

// 82 size of the inline object at the caret (28): old width and height,
// new width and height (the caller fills these), then the caret's place.
constexpr int kInlineSizeRecordSize = 28;
constexpr int kInlineSizeOld = 4;
constexpr int kInlineSizeNew = 12;
constexpr int kInlineSizeParagraph = 20; // its paragraph offset follows
constexpr int kInlineSizeHeight = 4;     // after each width

// 85 point size at the caret (16).
namespace undo_caret_points {
constexpr int kSize = 16;
constexpr int kNewPoints = 4, kOldPoints = 8; // floats
constexpr int kLine = 12;
} // namespace undo_caret_points

// 96 Enter (20).
namespace undo_enter {
constexpr int kSize = 20;
constexpr int kLine = 4, kLineOffset = 8, kParagraph = 12, kParagraphOffset = 16;
} // namespace undo_enter

// 112 horizontal alignment (20 + 8n): then per line its index and old
// alignment (1 byte + 3 pad).
namespace undo_line_alignment {
constexpr int kHeadBytes = 20;
constexpr int kCount = 4, kFirstLine = 8;
constexpr int kNewAlignment = 12; // 1 byte
constexpr int kLines = 20;
constexpr int kLineBytes = 8;
constexpr int kOldAlignment = 4; // in a line's entry, 1 byte
} // namespace undo_line_alignment

// 114 vertical alignment (12): unit_undo::kOld, kNew.

// 256 line spacing (28 + 8n): the old pixel spacings, then the old point spacings.
namespace undo_line_spacing {
constexpr int kHeadBytes = 28;
constexpr int kRangeKind = 4, kCount = 8;
constexpr int kPixelsAt = 12, kPointsAt = 16; // offsets of the two arrays
constexpr int kNewPoints = 20, kFirstLine = 24;
} // namespace undo_line_spacing

// 128 fill style (24 + path + 1) and 130 fill block (104 + path + 1): the
// old picture path after the fixed part, then the old metafile's bytes.
namespace undo_fill {
constexpr int kStyleHeadBytes = 24;
constexpr int kOldStyle = 4, kNewStyle = 8;
constexpr int kBlockHeadBytes = 104;
constexpr int kOldBlock = 4, kNewBlock = 48; // fill blocks (44)
// From the end of the fixed part: the path's offset, the metafile's offset and length.
constexpr int kPathFromEnd = 12, kMetafileFromEnd = 8;
} // namespace undo_fill

// 144 fill colour, 160 background colour (12): unit_undo::kOld, kNew.

// 176 background picture: the new path, then the old one, each with a 0 byte.
namespace undo_back_picture {
constexpr int kHeadBytes = 68;
constexpr int kOldBlock = 4; // the fill block as it was
constexpr int kOldPath = 48, kNewPath = 52; // offsets of the paths
constexpr int kOldMetafile = 56;            // offset and length of its bytes
constexpr int kNewMode = 64;
} // namespace undo_back_picture
constexpr int kBackPictureRecordHead = undo_back_picture::kHeadBytes;

// 192 picture display mode (12): unit_undo::kOld, kNew.

// 208 diagonal lines (52): old and new style (24 each).
namespace undo_diagonal {
constexpr int kSize = 52;
constexpr int kOldLines = 4, kNewLines = 28;
} // namespace undo_diagonal

// 211 background metafile (20 + bits): offset and length of the old
// metafile's bits, then of the new one's.
namespace undo_back_metafile {
constexpr int kHeadBytes = 20;
constexpr int kOldBits = 4, kNewBits = 12;
} // namespace undo_back_metafile

// A metafile's bytes in a record: their offset, then their length.
constexpr int kMetafileLength = 4;

// 272, 288 group end, begin (8): the number of records between them.
namespace undo_group {
constexpr int kSize = 8;
constexpr int kCount = 4;
} // namespace undo_group

enum UnitUndoType : int {
    kUnitUndoTyping = 16,
    kUnitUndoBackspace = 32,
    kUnitUndoDeleteSelection = 48,
    kUnitUndoPaste = 64,
    kUnitUndoSelectionFormat = 80,
    kUnitUndoInlineObjectSize = 82,
    kUnitUndoCaretPointSize = 85,
    kUnitUndoEnter = 96,
    kUnitUndoLineAlignment = 112,
    kUnitUndoVerticalAlignment = 114,
    kUnitUndoFillStyle = 128,
    kUnitUndoFillBlock = 130,
    kUnitUndoFillColor = 144,
    kUnitUndoBackColor = 160,
    kUnitUndoBackPicture = 176,
    kUnitUndoPictureMode = 192,
    kUnitUndoDiagonalLines = 208,
    kUnitUndoBackMetafile = 211,
    kUnitUndoLineSpacing = 256,
    kUnitUndoGroupEnd = 272,
    kUnitUndoGroupBegin = 288,
};

// What an overwrite replaced (RecordUndo 16, first argument).
struct UnitOverwrite {
    BYTE bytes[3] = {};
    int count = 0;
    int spaceInserted = 0;
};

// The bytes typed (RecordUndo 16, third argument).
struct UnitTypedBytes {
    const char* bytes = nullptr;
    int count = 0;
};
