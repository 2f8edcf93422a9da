/*
 * Resolves connect strings for dBase, FoxPro and Paradox folders, lists the tables and columns
 * found there, and links a table into SQLite. IsamConnect::Parse supplies the kind and folder to
 * the other functions, and FolderPath and TablePath turn these into paths on disk. Linking
 * registers the modules on the connection and then runs CREATE VIRTUAL TABLE, which makes SQLite
 * call the module's Connect. Errors cross SQLite as message text and are turned back into
 * OdbcError here.
 */
#include "platform/odbc/IsamLink.h"

#include "platform/odbc/DbfTable.h"
#include "platform/odbc/IsamLinkModule.h"
#include "platform/odbc/OdbcConnectString.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/ParadoxTable.h"
#include "platform/odbc/SqlText.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

struct KindName {
    const char* name;
    IsamConnect::Kind kind;
};
// One reader answers every dBase name, so a caller walking the names stops at the first.
const KindName kKinds[] = {
    {"FoxPro 3.0", IsamConnect::Kind::Dbase},
    {"dBase III", IsamConnect::Kind::Dbase},
    {"dBase IV", IsamConnect::Kind::Dbase},
    {"dBase 5.0", IsamConnect::Kind::Dbase},
    {"Paradox 5.x", IsamConnect::Kind::Paradox},
};

const char* Extension(IsamConnect::Kind kind)
{
    return kind == IsamConnect::Kind::Paradox ? ".db" : ".dbf";
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder as a UTF-8 path; a DATABASE naming a file means the file's folder.
std::string FolderPath(const IsamConnect& ic)
{
    std::string folder = ic.folder.ToUtf8();
    if (folder.empty())
        return ".";
    if (!IsDirectory(folder)) {
        size_t slash = folder.find_last_of('/');
        // A slash at position 0 is kept, so "/t.dbf" gives "/", while "data/t.dbf" gives "data"
        // and a bare "t.dbf" gives ".".
        std::string parent = slash == std::string::npos ? "." : folder.substr(0, slash ? slash : 1);
        struct stat st;
        if (stat(folder.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return parent;
    }
    // Trailing slashes go, but the root "/" stays. A path that does not exist is returned as well,
    // and CheckIsamSource then reports it.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Adds the extension unless the name already ends in it, ignoring case: "orders" becomes
// "orders.dbf" and "Orders.DBF" stays. The name must be longer than the extension, so ".dbf" alone
// still gets one added.
std::string TablePath(const IsamConnect& ic, const CString& table)
{
    std::string file = table.ToUtf8();
    std::string ext = Extension(ic.kind);
    if (file.size() <= ext.size() || strcasecmp(file.c_str() + file.size() - ext.size(), ext.c_str()) != 0)
        file += ext;
    std::string path = FindFileNoCase(FolderPath(ic), file);
    if (path.empty())
        throw OdbcError(OdbcCode::TableNotFound, CString::FromUtf8("找不到表 '") + table + "'");
    return path;
}

} // namespace

// The semicolon is required here, so a bare "dBase III" gives false although Parse accepts it.
bool IsamConnect::IsIsam(const CString& connect)
{
    int semi = connect.Find(';');
    CString kind = semi < 0 ? connect : connect.Left(semi);
    kind.Trim();
    return !kind.IsEmpty() && kind.CompareNoCase("ODBC") != 0 && semi >= 0;
}

// Matches the kind ignoring case, then reads the text after the first semicolon as an ordinary
// ODBC connect string, from which only the database and password are taken.
IsamConnect IsamConnect::Parse(const CString& connect)
{
    int semi = connect.Find(';');
    CString kind = semi < 0 ? connect : connect.Left(semi);
    kind.Trim();
    IsamConnect ic;
    bool known = false;
    for (const KindName& k : kKinds)
        if (kind.CompareNoCase(k.name) == 0) {
            ic.kind = k.kind;
            known = true;
        }
    if (!known)
        throw OdbcError(OdbcCode::IsamNotFound, CString::FromUtf8("找不到可安装的 ISAM（") + kind + CString::FromUtf8("）"));
    ic.kindName = kind;
    OdbcConnectString cs = OdbcConnectString::Parse(semi < 0 ? CString() : connect.Mid(semi + 1), false);
    ic.folder = cs.database;
    ic.password = cs.pwd;
    return ic;
}

// Modules belong to one connection, so each connection needs this before its first link;
// registering a name again replaces the earlier entry.
void RegisterIsamModules(sqlite3* db)
{
    sqlite3_create_module_v2(db, "dbf", &DbfLinkModule(), nullptr, nullptr);
    sqlite3_create_module_v2(db, "paradox", &ParadoxLinkModule(), nullptr, nullptr);
}

// Parse runs first, so an unknown kind is reported ahead of a missing folder.
void CheckIsamSource(const CString& connect)
{
    IsamConnect ic = IsamConnect::Parse(connect);
    if (!IsDirectory(FolderPath(ic)))
        throw OdbcError(OdbcCode::PathNotFound, "'" + ic.folder + CString::FromUtf8("' 不是一个有效的路径"));
}

std::vector<CString> ListIsamTables(const CString& connect)
{
    CheckIsamSource(connect);
    IsamConnect ic = IsamConnect::Parse(connect);
    std::string ext = Extension(ic.kind);
    std::vector<CString> out;
    DIR* d = opendir(FolderPath(ic).c_str());
    // A folder that exists but cannot be opened yields an empty list, not an error.
    if (!d)
        return out;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > ext.size() && strcasecmp(n.c_str() + n.size() - ext.size(), ext.c_str()) == 0)
            out.push_back(CString::FromUtf8(n.substr(0, n.size() - ext.size())));
    }
    closedir(d);
    // readdir returns names in no particular order.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<LinkColumn> ListIsamColumns(const CString& connect, const CString& table)
{
    IsamConnect ic = IsamConnect::Parse(connect);
    std::string path = TablePath(ic, table);
    if (ic.kind == IsamConnect::Kind::Paradox)
        return ParadoxTable(path).Columns();
    return DbfTable(path).Columns();
}

void CreateIsamLinkedTable(sqlite3* db, const char* schema, const CString& localName, const CString& connect,
                           const CString& table)
{
    IsamConnect ic = IsamConnect::Parse(connect);
    CheckIsamSource(connect);
    RegisterIsamModules(db);
    // The folder and table become the module's argv[3] and argv[4]. SqlQuoted wraps each name and
    // path, so quotes and spaces in them do not break the statement.
    std::string sql = "CREATE VIRTUAL TABLE " + SqlQuoted(schema ? schema : "main", '"') + "." + SqlQuoted(localName.ToUtf8(), '"') +
                      " USING " + (ic.kind == IsamConnect::Kind::Paradox ? "paradox" : "dbf") + "(" +
                      SqlQuoted(FolderPath(ic), '\'') + ", " + SqlQuoted(table.ToUtf8(), '\'') + ")";
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK)
        return;
    // The text is copied before sqlite3_free releases it. ParseLinkMessage recovers the original
    // error code from it; a message it does not recognize becomes UnrecognizedFormat.
    std::string msg = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    if (auto e = OdbcError::ParseLinkMessage(msg.c_str()))
        throw *e;
    throw OdbcError(OdbcCode::UnrecognizedFormat, CString::FromUtf8(msg));
}
