// The private scratch database of a project whose tables live in an ODBC
// source: a new file in this process's temporary folder in which the tables
// are linked to the source. Closing the project database deletes it.
#pragma once

#include "platform/core/String.h"

#include <vector>

class CProjectDatabase;

// Makes the scratch file, links `tables` of the source `connect` into it and
// opens it on `database`. DAO errors pass to the caller; a scratch file that
// cannot be made throws the file error.
void OpenOdbcScratchDatabase(CProjectDatabase& database, const CString& connect, const std::vector<CString>& tables);
