/*
 * Reaches tables in files of other programs through DAO, choosing the way by the path's extension:
 * an "mdb" file is opened itself, while a "dbf" or "db" file is a table in its folder, reached by
 * a connect text. Opening is tried in a loop. A wrong password goes to the one installed prompt
 * and the open is repeated; for dBase files a reader that is not found moves the connect text to
 * the next kind. Other failures end the loop.
 */
#include "db/ExternalFiles.h"

#include "calc/ExceptionText.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/JetLiteral.h"
#include "platform/odbc/OdbcConnectString.h"

#include <algorithm>
#include <utility>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr char kDbfPrefix[] = "FoxPro 3.0;DATABASE=";
constexpr char kParadoxPrefix[] = "Paradox 5.x;DATABASE=";
// The dBase kinds tried in turn when a reader refuses the file.
constexpr const char* kDbfKinds[] = {"FoxPro 3.0", "dBase III", "dBase IV", "dBase 5.0"};

// A static inside the function is built on first use, so the prompt can be installed even while
// other globals are being constructed.
DatabasePasswordPrompt& InstalledPasswordPrompt()
{
    static DatabasePasswordPrompt prompt;
    return prompt;
}

// Without a prompt nothing can be asked: as if the person cancelled.
BOOL AskPassword(CString& password)
{
    const DatabasePasswordPrompt& prompt = InstalledPasswordPrompt();
    return prompt && prompt(password);
}

int LastSeparator(const CString& path) { return std::max(path.ReverseFind('\\'), path.ReverseFind('/')); }

CString ExtensionOf(const CString& path)
{
    const int dot = path.ReverseFind('.');
    // A dot counts only after the last separator, so "C:\data.old\orders" has no extension.
    CString extension = dot > LastSeparator(path) ? path.Mid(dot + 1) : CString();
    extension.MakeLower();
    return extension;
}

// The file name without its folder and everything from its first ".".
CString TableOfFile(const CString& path)
{
    const int slash = LastSeparator(path);
    // Without a slash the name starts after a drive colon: "C:orders.dbf" gives "orders". With no
    // colon either, ReverseFind answers -1 and the whole path is taken.
    CString name = slash >= 0 ? path.Mid(slash + 1) : path.Mid(path.ReverseFind(':') + 1);
    const int dot = name.Find('.');
    return dot >= 0 ? name.Left(dot) : name;
}

// The folder of a file as the DATABASE value of a connect text: a ";" or a
// brace in it stays in the value.
CString FolderValue(const CString& path)
{
    const int slash = LastSeparator(path);
    return OdbcConnectString::Value(slash >= 0 ? path.Left(slash) : path);
}

// The connect text moved on to the next older dBase kind; false after the last.
bool TryNextDbfKind(CString& connect, size_t& kind)
{
    if (kind + 1 >= std::size(kDbfKinds))
        return false;
    // The swap finds the current kind by its name, so kDbfPrefix must begin with the first entry
    // of kDbfKinds. The first call turns "FoxPro 3.0;DATABASE=" into "dBase III;DATABASE=".
    connect.Replace(kDbfKinds[kind], kDbfKinds[kind + 1]);
    ++kind;
    return true;
}

LONG ErrorCode(const CDaoException* e) { return e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

CString ErrorText(CException* e)
{
    if (auto* dao = dynamic_cast<CDaoException*>(e))
        return GetDaoExceptionText(dao, FALSE, TRUE);
    if (dynamic_cast<CMemoryException*>(e))
        return LoadStringById(IDS_OUT_OF_MEMORY);
    // Other exceptions have no text here, so a caller can get a failure with an empty reason.
    return CString();
}

void ReadFieldInfos(CDaoRecordset& rs, std::vector<CDaoFieldInfo>& fields)
{
    for (int i = 0; i < rs.GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(i, info);
        fields.push_back(info);
    }
}

} // namespace

void MakeIsamConnectString(const CString& path, const CString& extension, CString& connect, CString& select)
{
    const char* prefix = extension == "dbf" ? kDbfPrefix : extension == "db" ? kParadoxPrefix : nullptr;
    if (!prefix)
        return;
    // The text ends in an open password value, which ReadExternalFieldInfos completes by appending
    // the password.
    connect = CString(prefix) + FolderValue(path) + ";PWD=";
    select = "SELECT TOP 1 * FROM " + jet::BracketName(TableOfFile(path));
}

DatabasePasswordPrompt SetDatabasePasswordPrompt(DatabasePasswordPrompt prompt)
{
    return std::exchange(InstalledPasswordPrompt(), std::move(prompt));
}

BOOL ProbeDbfConnect(const CString& path, CString& password, CString& connect, CString& error)
{
    CString base = CString(kDbfPrefix) + FolderValue(path);
    size_t kind = 0;
    for (;;) {
        // Rebuilt each round from base, which carries no password, so a new kind or a newly typed
        // password replaces the old one.
        connect = password.IsEmpty() ? base : base + ";PWD=" + OdbcConnectString::Value(password);
        try {
            CDaoDatabase db;
            db.Open("", FALSE, TRUE, connect);
            db.Close();
            return TRUE;
        } catch (CException* e) {
            auto* dao = dynamic_cast<CDaoException*>(e);
            const LONG code = dao ? ErrorCode(dao) : 0;
            if (code == daoerr::BadPassword) {
                // The text has to be taken before Delete, as it is made from the exception; it is
                // used if the prompt is cancelled.
                const CString text = ErrorText(e);
                e->Delete();
                if (AskPassword(password))
                    continue;
                error = text;
                return FALSE;
            }
            e->Delete();
            if (code == daoerr::IsamNotFound && TryNextDbfKind(base, kind))
                continue;
            // Reached by failures other than a bad password, among them the refusal of the last
            // kind. TRUE says that connect holds the last text tried, not that the folder opened.
            return TRUE;
        }
    }
}

BOOL HasExtensionOf(const CString& path, UINT stringId)
{
    CString wanted = LoadStringById(stringId);
    wanted.MakeLower();
    // The string must hold the extension without its dot, as ExtensionOf returns it.
    return ExtensionOf(path) == wanted;
}

BOOL ListExternalTables(const CString& path, CString& password, CStringArray& tables, CString& error)
{
    const CString extension = ExtensionOf(path);
    if (extension == "dbf" || extension == "db") {
        tables.Add(TableOfFile(path));
        return TRUE;
    }
    // A path without an extension is taken for a database file.
    if (!extension.IsEmpty() && extension != "mdb")
        return FALSE;
    for (;;) {
        try {
            CDaoDatabase db;
            db.Open(path, FALSE, FALSE, ";pwd=" + password);
            for (int i = 0; i < db.GetTableDefCount(); ++i) {
                CDaoTableDefInfo info;
                db.GetTableDefInfo(i, info);
                if ((info.m_lAttributes & dbSystemObject) == 0)
                    tables.Add(info.m_strName);
            }
            db.Close();
            return TRUE;
        } catch (CException* e) {
            auto* dao = dynamic_cast<CDaoException*>(e);
            const bool wrongPassword = dao && ErrorCode(dao) == daoerr::BadPassword;
            // A cancelled password leaves error as it was; other failures write it.
            if (!wrongPassword)
                error = ErrorText(e);
            e->Delete();
            if (!wrongPassword || !AskPassword(password))
                return FALSE;
        }
    }
}

BOOL ReadExternalFieldInfos(const CString& path, CString password, const CString& table,
                            std::vector<CDaoFieldInfo>& fields, CString* error)
{
    const CString extension = ExtensionOf(path);
    const bool dbf = extension == "dbf";
    // Refused before fields is cleared, so the caller's vector stays as it was.
    if (extension != "mdb" && !dbf && extension != "db")
        return FALSE;
    CString connect, select;
    MakeIsamConnectString(path, extension, connect, select);
    size_t kind = 0;
    for (;;) {
        // A round that fails midway may have added fields, so each retry starts empty.
        fields.clear();
        try {
            CDaoDatabase db;
            if (extension == "mdb") {
                db.Open(path, FALSE, FALSE, ";pwd=" + password);
                CDaoTableDef def(&db);
                def.Open(table);
                for (int i = 0; i < def.GetFieldCount(); ++i) {
                    CDaoFieldInfo info;
                    def.GetFieldInfo(i, info);
                    fields.push_back(info);
                }
            } else {
                // The table argument is not used on this branch: select already names the table
                // after the file.
                db.Open("", FALSE, FALSE, connect + password);
                CDaoRecordset rs(&db);
                rs.Open(dbOpenDynaset, select, dbReadOnly);
                ReadFieldInfos(rs, fields);
                rs.Close();
            }
            db.Close();
            return TRUE;
        } catch (CException* e) {
            auto* dao = dynamic_cast<CDaoException*>(e);
            const LONG code = dao ? ErrorCode(dao) : 0;
            if (code == daoerr::BadPassword) {
                e->Delete();
                // password is this function's own copy, so what the person types here does not
                // reach the caller, unlike in ListExternalTables.
                if (AskPassword(password))
                    continue;
                return FALSE;
            }
            // dbf is tested before TryNextDbfKind, whose call changes connect; a Paradox file thus
            // fails at once.
            if (code == daoerr::IsamNotFound && dbf && TryNextDbfKind(connect, kind)) {
                e->Delete();
                continue;
            }
            if (error)
                *error = ErrorText(e);
            e->Delete();
            fields.clear();
            return FALSE;
        }
    }
}
