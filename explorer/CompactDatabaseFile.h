// Compacting a closed database file: the compacted copy is written beside it
// and takes its name; the old file stays as the backup (".bak").
#pragma once

#include "platform/core/String.h"

// `database` and `password`; TRUE on success. Failures go to the message
// batch. A database whose copy cannot take its name keeps its own name.
BOOL CompactDatabaseFile(const CString& database, const CString& password);
// The free name of the compacted copy of `database` ("<base><n>.cmp").
CString CompactedCopyPath(const CString& database);
