// A table of an ODBC source as the links and the catalog read it: owner, name,
// columns mapped to DAO types, and the primary key.
#pragma once

#include "platform/odbc/LinkColumn.h"
#include "platform/odbc/OdbcConnection.h"

#include <string>
#include <vector>

struct OdbcRemoteColumn {
    LinkColumn column;
    std::string nameUtf8;
    int sqlType = 0; // SQL_* data type from SQLColumns
};

class OdbcRemoteTable {
public:
    // `qualified` is "owner.table" or a bare name. Throws 3078 when the table is unknown.
    static OdbcRemoteTable Describe(OdbcConnection& conn, const std::string& qualifiedUtf8);

    std::string owner, name; // UTF-8
    std::vector<OdbcRemoteColumn> columns;
    std::vector<int> primaryKey; // indexes into columns

    // The table name as the server reads it, quoted.
    std::string SqlName(const OdbcConnection& conn) const;
};

// DAO type and size for an SQLColumns row.
LinkColumn MapOdbcColumn(int sqlType, const std::string& typeName, long columnSize, int decimalDigits);
