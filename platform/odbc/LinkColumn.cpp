/*
 * Translates column types between DAO codes and the type names in a virtual table's declaration,
 * in both directions. DeclaredType writes a name, and DaoTypeFromDeclared recognises one by its
 * upper-cased beginning. LinkedTableColumns asks SQLite for a table's columns and passes each
 * declared type through DaoTypeFromDeclared, then reads a decimal's precision and scale itself, as
 * that function gives back just the type and size.
 */
#include "platform/odbc/LinkColumn.h"

#include "platform/odbc/OdbcError.h"

#include <cctype>
#include <cstdlib>

namespace {

std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Reads the number after the first "(" at or past from: "VARCHAR(50)" gives 50. No parenthesis, or
// no digits after it, gives 0, which the caller takes as no length.
long NumberIn(const std::string& s, size_t from)
{
    size_t open = s.find('(', from);
    return open == std::string::npos ? 0 : std::strtol(s.c_str() + open + 1, nullptr, 10);
}

} // namespace

std::string LinkColumn::DeclaredType() const
{
    switch (daoType) {
    case LinkType::Boolean: return "BIT";
    case LinkType::Byte: return "TINYINT";
    case LinkType::Integer: return "SMALLINT";
    case LinkType::Long: return "INTEGER";
    case LinkType::Currency: return "CURRENCY";
    case LinkType::Single: return "REAL";
    case LinkType::Double: return "DOUBLE";
    case LinkType::Date: return "DATETIME";
    case LinkType::LongBinary: return "LONGBLOB";
    case LinkType::Memo: return "LONGTEXT";
    case LinkType::Decimal:
        // An unset precision becomes 18, so a decimal column left at its defaults is declared
        // DECIMAL(18,0).
        return "DECIMAL(" + std::to_string(precision > 0 ? precision : 18) + "," + std::to_string(scale) + ")";
    default:
        return "VARCHAR(" + std::to_string(size > 0 ? size : 255) + ")";
    }
}

int DaoTypeFromDeclared(std::string_view declared, long* size)
{
    std::string d = Upper(declared);
    auto starts = [&d](const char* p) { return d.rfind(p, 0) == 0; };
    long n = 0;
    int type = LinkType::Text;
    // Order matters, because these are prefix tests: LONGBLOB and LONGTEXT must be tried before
    // LONG, and FLOAT4 before FLOAT, or they would come out as Long and Double. TEXT without a
    // length is a Memo, while TEXT(50) falls through to Text with size 50.
    if (starts("BIT") || starts("BOOL") || starts("YESNO"))
        type = LinkType::Boolean, n = 1;
    else if (starts("TINYINT") || starts("BYTE"))
        type = LinkType::Byte, n = 1;
    else if (starts("SMALLINT") || starts("SHORT"))
        type = LinkType::Integer, n = 2;
    else if (starts("LONGBLOB") || starts("LONGBINARY") || starts("BLOB") || starts("IMAGE") || starts("GENERAL") || starts("OLEOBJECT"))
        type = LinkType::LongBinary, n = 0;
    else if (starts("LONGTEXT") || starts("LONGCHAR") || starts("MEMO") || (starts("TEXT") && d.find('(') == std::string::npos))
        type = LinkType::Memo, n = 0;
    else if (starts("INT") || starts("LONG") || starts("COUNTER") || starts("AUTOINCREMENT"))
        type = LinkType::Long, n = 4;
    else if (starts("CURRENCY") || starts("MONEY"))
        type = LinkType::Currency, n = 8;
    else if (starts("REAL") || starts("SINGLE") || starts("FLOAT4"))
        type = LinkType::Single, n = 4;
    else if (starts("DOUBLE") || starts("FLOAT"))
        type = LinkType::Double, n = 8;
    else if (starts("DATE") || starts("TIME"))
        type = LinkType::Date, n = 8;
    else if (starts("DECIMAL") || starts("NUMERIC"))
        type = LinkType::Decimal, n = 16;
    else
        type = LinkType::Text, n = NumberIn(d, 0) > 0 ? NumberIn(d, 0) : 255;
    if (size)
        *size = n;
    return type;
}

std::vector<LinkColumn> LinkedTableColumns(sqlite3* db, const char* schema, const CString& localName)
{
    std::string sql = "SELECT name, type, \"notnull\" FROM pragma_table_xinfo(?1, ?2)";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw OdbcError(OdbcCode::OdbcCallFailed, CString::FromUtf8(sqlite3_errmsg(db)));
    std::string name = localName.ToUtf8();
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, schema ? schema : "main", -1, SQLITE_TRANSIENT);
    std::vector<LinkColumn> cols;
    while (sqlite3_step(st) == SQLITE_ROW) {
        LinkColumn c;
        c.name = CString::FromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const char* decl = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        c.sourceType = decl ? decl : "";
        c.daoType = DaoTypeFromDeclared(decl ? decl : "", &c.size);
        // For "DECIMAL(10,2)" the first strtol stops at the comma and yields 10, and the second
        // starts after it and yields 2. "DECIMAL(10)" leaves the scale at 0.
        if (c.daoType == LinkType::Decimal && decl) {
            std::string d(decl);
            size_t open = d.find('(');
            if (open != std::string::npos) {
                char* end = nullptr;
                c.precision = int(std::strtol(d.c_str() + open + 1, &end, 10));
                if (end && *end == ',')
                    c.scale = int(std::strtol(end + 1, nullptr, 10));
            }
        }
        c.required = sqlite3_column_int(st, 2) != 0;
        cols.push_back(std::move(c));
    }
    sqlite3_finalize(st);
    return cols;
}
