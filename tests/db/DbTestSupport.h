// Small builders the database tests share: users with object rights, a
// table's primary key, a database file of one keyed table, and message
// lines joined for readable failures.
#pragma once

#include "db/UserInfo.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/calc/MessageRecorder.h"

#include <string>

inline CUserInfo* MakeUser(const char* name, int queryRight)
{
    auto* u = new CUserInfo;
    u->m_strUserName = G(name);
    u->m_nQueryRight = queryRight;
    return u;
}

inline void AddEntry(CUserInfo* u, const char* object, DWORD kind, WORD key, WORD right)
{
    u->m_objectNames.Add(G(object));
    u->m_objectKinds.Add(kind);
    u->m_objectKeys.Add(key);
    u->m_objectRights.Add(right);
}

// A primary index "PrimaryKey" on one field of a table being defined.
inline void AddPrimaryKey(CDaoTableDef& table, const char* field)
{
    CDaoIndexInfo key;
    key.m_strName = "PrimaryKey";
    key.m_bPrimary = key.m_bUnique = TRUE;
    CDaoIndexFieldInfo column;
    column.m_strName = field;
    key.SetFields({column});
    table.CreateIndex(key);
}

// A new database file at `path` holding 货品 (ID, the key, and 名称).
inline void CreateItemsDatabase(const CString& path)
{
    CDaoDatabase db;
    db.Create(path);
    CDaoTableDef items(&db);
    items.Create(G("货品"));
    items.CreateField("ID", dbLong, 4);
    items.CreateField(G("名称"), dbText, 20);
    AddPrimaryKey(items, "ID");
    items.Append();
    db.Close();
}

// Each line followed by "\n".
inline std::string Lines(const CStringArray& lines)
{
    std::string all;
    for (int i = 0; i < lines.GetSize(); ++i)
        all += U(lines[i]) + "\n";
    return all;
}
