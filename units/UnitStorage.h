// The stored formatted text of a unit or a content cell, and the pictures that
// travel with it. Readers throw CArchiveException* on damaged data (counts or
// lengths beyond what remains, run counts that do not add up to their line's
// text) and leave the given lists as they were.
#pragma once

#include "platform/core/String.h"

#include <vector>

class CArchive;
class CArchiveRecordPool;
class CObject;
struct LayoutLine;
class CPtrArray;
class CPtrList;
class CStringList;
struct RunFormat;

// Stores or loads a formatted text: the version text, the line texts, then per
// line its stored members and its runs (208 bytes each, or a count and a pool
// index when pooled). lineCount is the number of lines to read (at least one
// is read). Loading replaces the lists' contents (their lines' run lists are
// freed) and appends each inline object read to `objects` when given. A text
// of another version collects message 596 and leaves the lists unchanged.
// Returns FALSE only for that version mismatch.
BOOL SerializeFormattedText(CArchive& ar, CPtrArray* objects, CStringList* lineTexts, CPtrList* layoutLines,
                            int lineCount, int embed, int pooled, CArchiveRecordPool* pool);

// The embedded picture of a run with a picture text fill. Loading returns the
// path of the temporary file that now holds it (empty when there was none).
CString ReadWriteEmbeddedRunPicture(RunFormat* run, CArchive& ar, int embed);

// Writes bytes to a new temporary file with the prefix "tbs", removed when the
// program ends; its path, or empty after message 251.
CString WriteTempPictureFile(const BYTE* bytes, int length);

// One run of a stored text without pool and pictures: its 208-byte record,
// its inline object (read ones are appended to `objects`, which own them
// then) and the path of its fill picture.
void StoreTextRun(CArchive& ar, RunFormat* run);
void LoadTextRun(CArchive& ar, RunFormat* run, std::vector<CObject*>* objects);
// Throws CArchiveException* unless the runs cover the text exactly, each
// border on a character boundary.
void CheckRunsCoverText(const LayoutLine* line, const CString& text);
