// Counts read from stored archives: a count that cannot fit in what is left
// of the archive is damage, found before anything is allocated for it.
#pragma once

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"

// Reads an int count and checks that `minBytesEach` per entry can still
// follow; a negative or oversized count throws the archive's badIndex or
// endOfFile.
inline int ReadBoundedCount(CArchive& ar, UINT minBytesEach)
{
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    ar.EnsureBytesLeft(ULONGLONG(count) * minBytesEach);
    return count;
}
