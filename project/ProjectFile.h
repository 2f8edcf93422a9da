// The fixed start of every project file: the 48-byte title text and the
// format version as an archive string.
#pragma once

#include "platform/core/Types.h"

class CArchive;
class CException;

// Stores the header, or reads and checks it: a file shorter than the title or
// with another title shows string 691 and gives FALSE. Any version is read.
BOOL SerializeProjectHeader(CArchive& ar);

// Bytes of the header as written: title, length byte, version.
constexpr int PROJECT_HEADER_BYTES = 48 + 1 + 9;

// Shows what went wrong while a project file was read or written: the file
// error text, string 235 for memory, the text of a damaged archive; other
// exceptions show nothing. Deletes the exception.
void ShowProjectFileException(CException* e);
