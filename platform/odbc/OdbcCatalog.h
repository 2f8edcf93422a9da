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

// The system's own server-kind numbers.
enum class OdbcServerKind { Other = 0, SqlServer = 0x1000, Oracle = 0x2000, Sybase = 0x3000, Db2 = 0x4000, AccessFile = 0xA000 };

std::vector<OdbcTableInfo> ListOdbcTables(const CString& connect);
// `table` as ListOdbcTables names it (owner-qualified or bare).
std::vector<LinkColumn> ListOdbcColumns(const CString& connect, const CString& table);
std::vector<CString> ListOdbcPrimaryKey(const CString& connect, const CString& table);
// A connect string not starting with "ODBC" is a file (AccessFile); otherwise the lower-cased
// driver description is searched for "sql server", "oracle", "sybase", "db2" in that order.
OdbcServerKind OdbcServerKindOf(const CString& connect, const CString& driverDescription);

// Drops the pooled connections (their transactions are rolled back). Tests and shutdown.
void CloseOdbcConnections();
