// The layer's one door to other kinds of data: ODBC sources and the external
// file kinds (dBase, FoxPro, Paradox) reached through their connect texts.
// Their tables become SQLite virtual tables; their errors become DAO errors.
#pragma once

#include "platform/core/String.h"
#include "platform/odbc/ServerTableLock.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace jet {

// Registers the virtual-table modules on a connection.
void RegisterExternalModules(sqlite3* db);
// True when the connect text names another kind of source ("ODBC;…", "FoxPro 3.0;…").
bool IsExternalConnect(const CString& connect);
// The tables of the source (throws CDaoException).
std::vector<CString> ExternalTables(const CString& connect);
// Links one table of the source as schema.localName (throws CDaoException).
void LinkExternalTable(sqlite3* db, const char* schema, const CString& localName, const CString& connect,
                       const CString& sourceTable);
// Whether rows of a linked table can be written: an ODBC table with a
// primary key (the link finds a row by it), or a dBase or Paradox table (a
// row is its record number; a table the link cannot write safely refuses
// each write saying why).
bool ExternalTableWritable(const CString& connect, const CString& sourceTable);
// A table of an ODBC source held against other programs' writes where its
// server keeps such holds; null where it keeps none (then only this
// program's own sets are kept off). Raises 3008 while another program holds it.
std::unique_ptr<ServerTableLock> HoldServerTable(const CString& connect, const CString& sourceTable);
// Raises 3008 while another program holds the source's table.
void CheckServerTableFree(const CString& connect, const CString& sourceTable);
// The DAO error a virtual table put in SQLite's message, if any (throws CDaoException).
void RaiseExternalError(const char* sqliteMessage);
// The connect text with its password hidden, for texts shown.
CString MaskConnectPassword(const CString& text);
// The connect text without its password value, for texts stored.
CString StripConnectPassword(const CString& text);

} // namespace jet
