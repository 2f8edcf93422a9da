// A character-format change inside an undo record: the pool index of its
// whole format (-1 for none), the change itself (168 bytes), its face (188
// bytes) and a word telling whether the face is there; 364 bytes in all.
// The form core keeps the four parts in that order; the record area keeps
// index, face, face word and change (WriteCharFormatParts).
#pragma once

#include "platform/core/LogFont.h"
#include "units/CharFormatChange.h"
#include "units/RunFormat.h"

class UndoRecordWriter;

constexpr int kCharFormatRecordBytes = 4 + kCharFormatChangeBytes + kFaceBlockBytes + 4;

void WriteCharFormatChange(UndoRecordWriter& w, const CharFormatChange& change);
// Index, face, face word and change, in this order.
void WriteCharFormatParts(UndoRecordWriter& w, const CharFormatChange& change);

// The change stored at `at`; its whole format and face point into *full and *face.
CharFormatChange ReadCharFormatChange(const BYTE* at, RunFormat* full, LOGFONTA* face);
// The same from the order of WriteCharFormatParts.
CharFormatChange ReadCharFormatParts(const BYTE* at, RunFormat* full, LOGFONTA* face);
