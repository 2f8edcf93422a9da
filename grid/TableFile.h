// A table file (.tbs) keeps its Tables file in the stream "Contents" of a
// compound file. Table files written as the plain Tables file are read too.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

class CFile;

// The stream of a table file that holds its Tables file.
extern const char kTableFileStream[];

// The Tables file a table file holds: the stream of a compound file, else
// the bytes themselves. FALSE when a compound file is damaged or lacks the
// stream.
BOOL TableFileArchive(const BYTE* data, size_t size, std::vector<BYTE>& archive);
// Whether the open file is a compound file wrapping the archive rather than
// the archive itself; the file is left at its start.
bool HoldsWrappedArchive(CFile& file);
// The whole file at `path` read through TableFileArchive. Throws
// CFileException* when the file cannot be read and CArchiveException* for a
// damaged compound file.
std::vector<BYTE> ReadTableFileArchive(const CString& path);
// The compound file that holds the Tables file `archive`. Throws
// CFileException* when it cannot be made.
std::vector<BYTE> BuildTableFile(const BYTE* archive, size_t size);
