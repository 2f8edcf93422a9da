// Tables kept in files of other programs, as the data transfer and migration
// reach them: a database file of tables, or one dBase, FoxPro or Paradox
// table per file. Read through the database layer's readers.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/dao/DaoInfos.h"

#include <functional>
#include <vector>

// Asks for the password of a protected database file; FALSE when the person cancels.
using DatabasePasswordPrompt = std::function<BOOL(CString& password)>;
// The program installs the password dialog; returns the prompt installed before.
DatabasePasswordPrompt SetDatabasePasswordPrompt(DatabasePasswordPrompt prompt);

// The connect text and the one-row statement that read the table of a dBase
// ("dbf") or Paradox ("db") file; other extensions leave both as they are.
void MakeIsamConnectString(const CString& path, const CString& extension, CString& connect, CString& select);
// The tables of the file: a dBase or Paradox file is one table, a database
// file lists its tables (a wrong password asks for another). FALSE for other
// files, when the user cancels, or with the reason in `error`.
BOOL ListExternalTables(const CString& path, CString& password, CStringArray& tables, CString& error);
// The fields of a table of the file; FALSE with the reason in `error` (when
// given). dBase files another reader cannot take are tried with the older
// dBase kinds.
BOOL ReadExternalFieldInfos(const CString& path, CString password, const CString& table,
                            std::vector<CDaoFieldInfo>& fields, CString* error);
// The connect text that opens the dBase folder of `path`, tried as FoxPro
// first and then as the older dBase kinds while no reader takes the files;
// any other failure ends the probing with the kind reached. A password the
// folder asks for is asked and joins the text. FALSE, with the reason in
// `error`, when the person cancels the password.
BOOL ProbeDbfConnect(const CString& path, CString& password, CString& connect, CString& error);
// The path's extension (after its last ".") is the string's text, both
// compared in lower case.
BOOL HasExtensionOf(const CString& path, UINT stringId);
