/*
 * Sends each request about an external table to the ODBC or the ISAM link code, chosen by the
 * connect text, and turns the links' errors into DAO errors. An OdbcError thrown underneath is
 * caught here and passed to Raise, so callers deal with one kind of exception. Errors that happen
 * inside a virtual table arrive as SQLite message text instead and come back through
 * RaiseExternalError.
 */
#include "platform/dao/ExternalSources.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/odbc/IsamLink.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcConnectString.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcLink.h"
#include "platform/odbc/OdbcRemoteTable.h"

namespace jet {
namespace {

// The class of SQL states that says the connection to the server is gone.
constexpr char kConnectionStateClass[] = "08";

// Code 3146 is the general ODBC failure: its main text is left empty and the driver's words go
// into the detail. Other codes carry their text as the main message. State 08S01 with code 3146
// thus gives two details, the lost-connection notice first and the driver's text second.
[[noreturn]] void Raise(const OdbcError& e)
{
    std::vector<CString> detail;
    if (e.SqlState().Left(2) == kConnectionStateClass)
        detail.push_back(CString::FromUtf8("与数据库服务器的连接已断开，未能保存的修改没有写入。"));
    if (!e.Text().IsEmpty() && e.DaoCode() == 3146)
        detail.push_back(e.Text());
    ThrowDaoError(e.DaoCode(), e.DaoCode() == 3146 ? CString() : e.Text(), detail);
}

} // namespace

void RegisterExternalModules(sqlite3* db)
{
    RegisterOdbcModule(db);
    RegisterIsamModules(db);
}

bool IsExternalConnect(const CString& connect)
{
    return OdbcConnectString::IsOdbc(connect) || IsamConnect::IsIsam(connect);
}

std::vector<CString> ExternalTables(const CString& connect)
{
    try {
        std::vector<CString> names;
        if (OdbcConnectString::IsOdbc(connect)) {
            for (const OdbcTableInfo& t : ListOdbcTables(connect))
                names.push_back(t.name);
        } else {
            // A text that is not ODBC is taken as ISAM without a further check, so callers ask
            // IsExternalConnect first if in doubt.
            names = ListIsamTables(connect);
        }
        return names;
    } catch (const OdbcError& e) {
        Raise(e);
    }
}

void LinkExternalTable(sqlite3* db, const char* schema, const CString& localName, const CString& connect,
                       const CString& sourceTable)
{
    // The 3170 for an unknown kind of source is a DAO error already and passes the OdbcError
    // handler untouched.
    try {
        if (OdbcConnectString::IsOdbc(connect))
            CreateOdbcLinkedTable(db, schema, localName, connect, sourceTable);
        else if (IsamConnect::IsIsam(connect))
            CreateIsamLinkedTable(db, schema, localName, connect, sourceTable);
        else
            ThrowDaoError(3170);
    } catch (const OdbcError& e) {
        Raise(e);
    }
}

bool ExternalTableWritable(const CString& connect, const CString& sourceTable)
{
    if (IsamConnect::IsIsam(connect))
        return true;
    // An unknown kind of source answers false here, where LinkExternalTable throws.
    if (!OdbcConnectString::IsOdbc(connect))
        return false;
    try {
        const auto conn = OdbcConnection::Get(StripPassword(connect));
        return !OdbcRemoteTable::Describe(*conn, sourceTable.ToUtf8()).primaryKey.empty();
    } catch (const OdbcError& e) {
        Raise(e);
    }
}

std::unique_ptr<ServerTableLock> HoldServerTable(const CString& connect, const CString& sourceTable)
{
    std::unique_ptr<ServerTableLock> lock;
    if (!OdbcConnectString::IsOdbc(connect))
        return lock;
    try {
        // The lock comes back through the last argument and may still be null when the outcome is
        // not HeldElsewhere.
        if (ServerTableLock::Take(connect, sourceTable.ToUtf8(), lock) == ServerTableLock::Outcome::HeldElsewhere)
            ThrowDaoError(daoerr::TableLocked);
    } catch (const OdbcError& e) {
        Raise(e);
    }
    return lock;
}

void CheckServerTableFree(const CString& connect, const CString& sourceTable)
{
    if (!OdbcConnectString::IsOdbc(connect))
        return;
    try {
        if (ServerTableLock::HeldElsewhere(connect, sourceTable.ToUtf8()))
            ThrowDaoError(daoerr::TableLocked);
    } catch (const OdbcError& e) {
        Raise(e);
    }
}

void RaiseExternalError(const char* message)
{
    // A message that no link wrote parses to nothing; the function then returns and the caller
    // reports the SQLite error itself.
    if (auto e = OdbcError::ParseLinkMessage(message))
        Raise(*e);
}

CString MaskConnectPassword(const CString& text) { return MaskPassword(text); }

CString StripConnectPassword(const CString& text) { return StripPassword(text); }

} // namespace jet
