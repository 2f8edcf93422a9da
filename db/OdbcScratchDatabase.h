// The private scratch database of a project whose tables live in an ODBC
// source: a copy of the empty "ODBCSYSDB.mdb" in this user's temporary files,
// into which the project's tables are linked to the source. Closing the
// project database deletes the copy.
#pragma once

#include "platform/core/String.h"

#include <vector>

class CProjectDatabase;

// A new private copy of the empty scratch database (made first in the user
// data folder when missing); empty, with string 623 in the batch when no
// temporary file can be made.
CString MakeOdbcScratchCopy();
// Opens a new scratch copy on `database` (marked as its temporary copy).
// FALSE when no copy could be made; DAO errors pass to the caller.
BOOL OpenOdbcScratchDatabase(CProjectDatabase& database, const CString& connect, BOOL dontOpen, BOOL exclusive);
// Links every table of the project as a table of the same name in the source
// `connect`; TRUE at once for a connect string that is not ODBC. Failures are
// in the batch.
BOOL LinkOdbcTables(CProjectDatabase& database, const CString& projectPath, const CString& connect);

// Makes the scratch copy, links `tables` of the source `connect` into it and
// opens it on `database`; a table the source lacks stays unlinked so that a
// check can name it. DAO errors pass to the caller; a copy that cannot be
// made throws the file error.
void OpenOdbcScratchDatabase(CProjectDatabase& database, const CString& connect, const std::vector<CString>& tables);
