// A column of a linked (virtual) table as the dao layer sees it: the DAO field type
// and size, derived from the source's own type.
#pragma once

#include "platform/core/String.h"

#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

// DAO field type codes, without depending on the dao layer.
namespace LinkType {
constexpr int Boolean = 1, Byte = 2, Integer = 3, Long = 4, Currency = 5, Single = 6,
              Double = 7, Date = 8, Text = 10, LongBinary = 11, Memo = 12, Decimal = 20;
}

struct LinkColumn {
    CString name;          // GBK
    int daoType = LinkType::Text;
    long size = 0;         // bytes for text, else the type's width
    int precision = 0;     // decimal
    int scale = 0;         // decimal
    bool required = false;
    CString sourceType;    // the source's type name ("varchar", "N", …)

    // The declared type the virtual table shows ("VARCHAR(50)", "INTEGER", "DATETIME"…);
    // DaoTypeFromDeclared reads it back.
    std::string DeclaredType() const;
};

// Values cross the virtual tables as the dao layer stores them: Boolean −1/0,
// Date and Time as OLE-date REAL, Currency and Decimal as REAL (a decimal with more digits than a double holds as
// its text), text UTF-8.
int DaoTypeFromDeclared(std::string_view declared, long* size = nullptr);

// The columns of a linked table in `schema` ("main", "temp"…), read from its declaration.
std::vector<LinkColumn> LinkedTableColumns(sqlite3* db, const char* schema, const CString& localName);
