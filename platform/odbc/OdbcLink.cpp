/*
 * Creates linked tables in SQLite by running a CREATE VIRTUAL TABLE statement for the "odbc"
 * module. The password is put into process memory first and left out of the stored declaration,
 * and errors that come back as SQLite text are turned into OdbcError again.
 */
#include "platform/odbc/OdbcLink.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcLinkModule.h"
#include "platform/odbc/SqlText.h"

namespace {

void Exec(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK)
        return;
    // Copied before the buffer is freed on the next line.
    std::string msg = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    // A message written by the module keeps its original code and state; other SQLite errors get
    // the general code.
    if (auto e = OdbcError::ParseLinkMessage(msg.c_str()))
        throw *e;
    throw OdbcError(OdbcCode::OdbcCallFailed, MaskPassword(CString::FromUtf8(msg)));
}

void CreateLink(sqlite3* db, const char* schema, const CString& localName, const CString& storedConnect,
                const CString& remoteTable)
{
    RegisterOdbcModule(db);
    Exec(db, "CREATE VIRTUAL TABLE " + SqlQuoted(schema ? schema : "main", '"') + "." + SqlQuoted(localName.ToUtf8(), '"') +
                 " USING odbc(" + SqlQuoted(storedConnect.ToUtf8(), '\'') + ", " + SqlQuoted(remoteTable.ToUtf8(), '\'') + ")");
}

} // namespace

void RegisterOdbcModule(sqlite3* db)
{
    sqlite3_create_module_v2(db, "odbc", &OdbcLinkModule(), nullptr, nullptr);
}

void RememberOdbcPassword(const CString& connect)
{
    OdbcConnection::RememberPassword(OdbcConnectString::Parse(connect, false));
}

void CreateOdbcLinkedTable(sqlite3* db, const char* schema, const CString& localName, const CString& connect,
                           const CString& remoteTable)
{
    // Must come first: creating the table connects at once, using the stored text that lacks the
    // password.
    RememberOdbcPassword(connect);
    CreateLink(db, schema, localName, StripPassword(connect), remoteTable);
}

