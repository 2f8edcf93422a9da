#include "platform/odbc/OdbcLink.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcLibrary.h"
#include "platform/odbc/OdbcLinkModule.h"
#include "platform/odbc/SqlText.h"

#include <cstring>
#include <fstream>

namespace {

void Exec(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK)
        return;
    std::string msg = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    if (auto e = OdbcError::ParseLinkMessage(msg.c_str()))
        throw *e;
    throw OdbcError(OdbcCode::OdbcCallFailed, MaskPassword(CString::FromUtf8(msg)));
}

void CreateLink(sqlite3* db, const char* schema, const CString& localName, const CString& storedConnect,
                const CString& remoteTable, bool readOnly = false)
{
    RegisterOdbcModule(db);
    Exec(db, "CREATE VIRTUAL TABLE " + SqlQuoted(schema ? schema : "main", '"') + "." + SqlQuoted(localName.ToUtf8(), '"') +
                 " USING odbc(" + SqlQuoted(storedConnect.ToUtf8(), '\'') + ", " + SqlQuoted(remoteTable.ToUtf8(), '\'') +
                 (readOnly ? ", 'readonly')" : ")"));
}

// A file the mdbtools driver can take: it starts with the Jet signature.
void CheckJetFile(const CString& path)
{
    std::ifstream f(path.ToUtf8(), std::ios::binary);
    char head[32] = {0};
    if (!f || !f.read(head, sizeof head) || std::memcmp(head + 4, "Standard Jet DB", 15) != 0)
        throw OdbcError(OdbcCode::UnrecognizedFormat, CString::FromUtf8("无法识别的数据库格式 '") + path + "'");
}

CString JetFileConnect(const CString& path)
{
    OdbcConnectString cs;
    cs.extra.emplace_back("DRIVER", "MDBTools");
    cs.extra.emplace_back("DBQ", path);
    return cs.Format();
}

// The driver's errors on a Jet file read as an unrecognised format.
template <class F>
auto ThroughJetDriver(const CString& path, F f)
{
    CheckJetFile(path);
    try {
        return f(JetFileConnect(path));
    } catch (const OdbcError& e) {
        throw OdbcError(OdbcCode::UnrecognizedFormat,
                        CString::FromUtf8("无法识别的数据库格式 '") + path + CString::FromUtf8("'（mdbtools：") + e.Text() + CString::FromUtf8("）"), e.SqlState());
    }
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
    RememberOdbcPassword(connect);
    CreateLink(db, schema, localName, StripPassword(connect), remoteTable);
}

std::vector<CString> ListJetFileTables(const CString& path)
{
    return ThroughJetDriver(path, [](const CString& connect) {
        auto conn = OdbcConnection::Get(connect);
        std::lock_guard lock(conn->Mutex());
        OdbcStatement st(*conn);
        st.Check(Odbc().SQLTables(st.Handle(), nullptr, 0, nullptr, 0, nullptr, 0,
                           reinterpret_cast<SQLCHAR*>(const_cast<char*>("TABLE")), SQL_NTS), "SQLTables");
        std::vector<CString> out;
        while (SQL_SUCCEEDED(Odbc().SQLFetch(st.Handle()))) {
            std::string name;
            st.GetText(3, name);
            out.push_back(CString::FromUtf8(name));
        }
        return out;
    });
}

void CreateJetFileLinkedTable(sqlite3* db, const char* schema, const CString& localName, const CString& path,
                              const CString& table)
{
    ThroughJetDriver(path, [&](const CString& connect) {
        CreateLink(db, schema, localName, connect, table, true);
        return 0;
    });
}
