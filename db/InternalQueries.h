// The database's stored queries made from the project's query list: every
// query whose text begins with "<IQ>" is an internal query the database must
// hold under its name.
#pragma once

#include "platform/core/Types.h"

class CDaoDatabase;

// Replaces every stored select query of the database by the internal queries
// of the query list (a design-list blob, null for none); a database whose
// select queries are those already is left unwritten. FALSE, with the DAO
// error in the message batch, when a query cannot be deleted or made.
BOOL RebuildInternalQueries(CDaoDatabase& database, const void* queryBlob, DWORD size);
