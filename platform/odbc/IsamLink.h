// External files as read-only SQLite virtual tables: dBase III/IV/5 and FoxPro 3.0
// tables (module "dbf", with .dbt/.fpt memos) and Paradox 5 tables (module "paradox").
// Connect strings: "FoxPro 3.0;DATABASE=dir;PWD=", "dBase III;…", "dBase IV;…",
// "dBase 5.0;…", "Paradox 5.x;DATABASE=dir".
#pragma once

#include "platform/core/String.h"
#include "platform/odbc/LinkColumn.h"

#include <sqlite3.h>
#include <vector>

struct IsamConnect {
    enum class Kind { Dbase, Paradox };
    Kind kind = Kind::Dbase;
    CString kindName; // as written ("FoxPro 3.0")
    CString folder;   // GBK path
    CString password;

    // True for a connect string naming an external kind: text before the first ';'
    // that is neither empty nor "ODBC".
    static bool IsIsam(const CString& connect);
    // Throws OdbcError 3170 for a kind without a reader.
    static IsamConnect Parse(const CString& connect);
};

void RegisterIsamModules(sqlite3* db);

// Checks that the kind has a reader (3170) and the folder exists (3044): the open probe.
void CheckIsamSource(const CString& connect);
// The tables of the folder: file names without extension (.dbf or .db by kind).
std::vector<CString> ListIsamTables(const CString& connect);
std::vector<LinkColumn> ListIsamColumns(const CString& connect, const CString& table);

// CREATE VIRTUAL TABLE schema."localName" USING dbf|paradox(folder, table). The table
// is matched to its file ignoring ASCII case. Throws OdbcError (3078 no such file,
// 3343 corrupt file, 3170 unknown kind).
void CreateIsamLinkedTable(sqlite3* db, const char* schema, const CString& localName,
                           const CString& connect, const CString& table);
