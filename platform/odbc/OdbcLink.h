// Linked ODBC tables: SQLite virtual tables of the module "odbc" that push conditions
// and order down to the source, write by primary key and forward transactions.
// SQLite errors raised by them read "ODBC<code>:[SQLSTATE]<text>", the state optional
// (OdbcError::ParseLinkMessage).
#pragma once

#include "platform/core/String.h"

#include <sqlite3.h>

// Registers the module on a connection; harmless when already registered.
void RegisterOdbcModule(sqlite3* db);

// CREATE VIRTUAL TABLE schema."localName" USING odbc(connect, remoteTable).
// The stored declaration carries the connect string without its password; the
// password is kept in memory for this process only, so a later process supplies it
// again (RememberOdbcPassword) before using the link. Throws OdbcError.
void CreateOdbcLinkedTable(sqlite3* db, const char* schema, const CString& localName,
                           const CString& connect, const CString& remoteTable);

// Remembers the password of a connect string for links whose stored declaration lacks it.
void RememberOdbcPassword(const CString& connect);
