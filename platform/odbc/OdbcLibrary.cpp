/*
 * Loads the driver manager library at run time and hands out its functions as a table of pointers.
 * The other ODBC code reaches the driver manager through Odbc(), so the program can start without
 * the library, and its absence shows up as an OdbcError on first use.
 */
#include "platform/odbc/OdbcLibrary.h"

#include "platform/core/String.h"
#include "platform/core/SystemLibrary.h"
#include "platform/odbc/OdbcError.h"

const OdbcCalls& Odbc()
{
    // The static object is shared by later calls. Each entry ties an exported name to the member
    // that receives its address, so a further ODBC function needs both a member in OdbcCalls and
    // an entry here.
    static CSystemLibrary::Once<OdbcCalls> library(ORVANE_ODBC_SONAME, [](OdbcCalls& c) {
        return CSystemLibrary::Entries{
            CSystemLibrary::EntryOf("SQLAllocHandle", c.SQLAllocHandle),
            CSystemLibrary::EntryOf("SQLBindParameter", c.SQLBindParameter),
            CSystemLibrary::EntryOf("SQLColumns", c.SQLColumns),
            CSystemLibrary::EntryOf("SQLDataSources", c.SQLDataSources),
            CSystemLibrary::EntryOf("SQLDisconnect", c.SQLDisconnect),
            CSystemLibrary::EntryOf("SQLDriverConnect", c.SQLDriverConnect),
            CSystemLibrary::EntryOf("SQLEndTran", c.SQLEndTran),
            CSystemLibrary::EntryOf("SQLExecDirect", c.SQLExecDirect),
            CSystemLibrary::EntryOf("SQLExecute", c.SQLExecute),
            CSystemLibrary::EntryOf("SQLFetch", c.SQLFetch),
            CSystemLibrary::EntryOf("SQLFreeHandle", c.SQLFreeHandle),
            CSystemLibrary::EntryOf("SQLFreeStmt", c.SQLFreeStmt),
            CSystemLibrary::EntryOf("SQLGetConnectAttr", c.SQLGetConnectAttr),
            CSystemLibrary::EntryOf("SQLGetData", c.SQLGetData),
            CSystemLibrary::EntryOf("SQLGetDiagRec", c.SQLGetDiagRec),
            CSystemLibrary::EntryOf("SQLGetInfo", c.SQLGetInfo),
            CSystemLibrary::EntryOf("SQLPrepare", c.SQLPrepare),
            CSystemLibrary::EntryOf("SQLPrimaryKeys", c.SQLPrimaryKeys),
            CSystemLibrary::EntryOf("SQLSetConnectAttr", c.SQLSetConnectAttr),
            CSystemLibrary::EntryOf("SQLSetEnvAttr", c.SQLSetEnvAttr),
            CSystemLibrary::EntryOf("SQLSetStmtAttr", c.SQLSetStmtAttr),
            CSystemLibrary::EntryOf("SQLTables", c.SQLTables)};
    });
    const OdbcCalls* calls = library.Get();
    // No table means loading failed; the loader's own explanation becomes the error text, raised
    // again on each call that finds no table.
    if (!calls)
        throw OdbcError(OdbcCode::OdbcCallFailed, CString::FromUtf8(library.Failure()));
    return *calls;
}
