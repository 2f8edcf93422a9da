// The catalog of an ODBC source for a database opened directly on a connect string.
// Every call throws OdbcError (3146 with the driver's text) on failure.
#pragma once

#include "platform/core/String.h"
#include "platform/odbc/LinkColumn.h"

#include <vector>

struct OdbcTableInfo {
    CString name;  // owner-qualified when the source has owners: "public.t", "dbo.t"
    CString owner;
    CString table;
    bool view = false;
};

enum class OdbcServerKind { Other, SqlServer, Oracle, Sybase, Db2, PostgreSql, Access };

std::vector<OdbcTableInfo> ListOdbcTables(const CString& connect);
// `table` as ListOdbcTables names it (owner-qualified or bare).
std::vector<LinkColumn> ListOdbcColumns(const CString& connect, const CString& table);
std::vector<CString> ListOdbcPrimaryKey(const CString& connect, const CString& table);
// From the driver description (or DBMS name) the way the system reads it.
OdbcServerKind OdbcServerKindOf(const CString& driverDescription);
// The kind of the server behind a connect string (connects).
OdbcServerKind OdbcServerKindOfConnect(const CString& connect);

// Drops the pooled connections (their transactions are rolled back). Tests and shutdown.
void CloseOdbcConnections();
