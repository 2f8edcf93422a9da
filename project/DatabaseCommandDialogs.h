// The dialogs of the document's database commands: 更改口令, 设置连接 and
// 索引. The program installs them, each Set function returning the one
// installed before; a command whose dialog is missing shows nothing.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>

class CDaoDatabase;

// The current password, then the new one twice: TRUE with `newPassword` on 确定.
using ChangePasswordDialog =
    std::function<BOOL(const CString& userName, const CString& password, CString& newPassword)>;
ChangePasswordDialog SetChangePasswordDialog(ChangePasswordDialog dialog);

// Where the data lives, starting from the project's connect string and its
// second text (the ODBC driver when `odbc`, else the database file's
// password): TRUE with both replaced on 确定.
using ConnectionDialog = std::function<BOOL(CString& connect, CString& second, BOOL odbc)>;
ConnectionDialog SetConnectionDialog(ConnectionDialog dialog);

// The current user's right on a table (CUserInfo::RIGHT_*).
using TableRight = std::function<WORD(const CString& table)>;
// The indexes of the own database's tables, each table as the user's right allows.
using IndexDialog = std::function<void(CDaoDatabase& database, const TableRight& rightOf)>;
IndexDialog SetIndexDialog(IndexDialog dialog);

const ChangePasswordDialog& InstalledChangePasswordDialog();
const ConnectionDialog& InstalledConnectionDialog();
const IndexDialog& InstalledIndexDialog();
