// Compacting a closed database file: the compacted copy is written beside it
// and takes its name; the old file stays as the backup (".bak").
#pragma once

#include "platform/core/String.h"

// `database` and `password`; TRUE on success. Failures go to the message
// batch. A database whose copy cannot take its name keeps its own name.
BOOL CompactDatabaseFile(const CString& database, const CString& password);
// Puts the compacted copy in the database's place and keeps the old file as
// the backup; when the copy cannot take the name, the old file gets it back.
// FALSE, with the file error in the message batch, on failure.
BOOL ReplaceWithCompacted(const CString& database, const CString& copy, const CString& backup);
// The free name of the compacted copy of `database` ("<base><n>.cmp").
CString CompactedCopyPath(const CString& database);
