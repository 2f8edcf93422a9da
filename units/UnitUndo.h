// The unit's undo records: their types and what the editing code hands the
// builder. Layouts (offsets in bytes, little-endian int32 unless noted):
//   16 typing (44): 4 inserted (1) or overwrote (0), 8 typed bytes (2),
//      10 replaced bytes (3), 13 their count (1 byte), 16 blank inserted,
//      20 typed count (1 byte), 24 line, 28 line offset, 32 paragraph,
//      36 paragraph offset, 40 pool index of the run at the caret.
//   32 Backspace (48): 4 deleted bytes (2), 6 their count (1 byte), 8 line,
//      12 line offset (join: length of the line in front), 16 paragraph,
//      20 paragraph offset, 24 paragraph in front (-1 unless a join),
//      28 its length, 32 join flag, 36 point size (float), 40 line spacing,
//      44 pool index of the run that held the character.
//   48, 64 deleted selection, paste: the packed text block (units/TextPacking.h).
//   80 format of the selection (404 + 8n): 4 total size, 8 first line,
//      12 last line, 16 start offset, 20 end offset, 24 paragraph of the first
//      line, 28 start and 32 end in that paragraph, 36 pool index of the full
//      format (-1 for none), 40 the face block (188), 228 1 when it is there,
//      232 the change (168, units/CharFormatChange.h), 400 n, 404 the run
//      pairs of the selected lines before the change.
//   82 size of the inline object at the caret (28): 4 old width, 8 old
//      height, 12 new width, 16 new height (the caller fills these), 20
//      paragraph of the caret line, 24 paragraph offset of the caret.
//   85 point size at the caret (16): 4 new size, 8 old size (floats), 12 line.
//   96 Enter (20): 4 line, 8 line offset, 12 paragraph, 16 paragraph offset.
//   112 horizontal alignment (20 + 8n): 4 n, 8 first line, 12 new alignment
//      (1 byte), then per line its index and old alignment (1 byte + 3 pad).
//   114 vertical alignment (12): 4 old, 8 new.
//   256 line spacing (28 + 8n): 4 range kind, 8 n, 12 offset of the old
//      pixel spacings (28), 16 of the old point spacings, 20 new points,
//      24 first line.
//   128 fill style (24 + path + 1): 4 old, 8 new, 12 offset of the old
//      picture path (24), 16 offset of the old metafile bytes, 20 their length.
//   130 fill block (104 + path + 1): 4 old block (44), 48 new block,
//      92 offset of the old picture path (104), 96/100 old metafile bytes.
//   144 fill colour, 160 background colour (12): 4 old, 8 new.
//   176 background picture: 4 the fill block as it was, 48 offset of the old
//      path, 52 offset of the new path (68), 56/60 old metafile bytes, 64 the
//      new display mode; the new path, then the old one, each with a 0 byte.
//   192 picture display mode (12): 4 old, 8 new.
//   208 diagonal lines (52): 4 old style (24), 28 new style.
//   211 background metafile (20 + bits): 4/8 offset and length of the old
//      metafile's bits, 12/16 of the new one's.
//   272, 288 group end, begin (8): 4 the number of records between them.
#pragma once

#include "platform/core/Types.h"

// The fixed part of record 176.
constexpr int kBackPictureRecordHead = 68;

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

// Record 82's block: its size, and the fields that hold the two sizes.
constexpr int kInlineSizeRecordSize = 28;
constexpr int kInlineSizeOld = 4;
constexpr int kInlineSizeNew = 12;
constexpr int kInlineSizeParagraph = 20;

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
