// The system users of a project, kept in the trailer record of its project
// file: four parallel lists, the system user first. And the password of the
// project's database. Problems go to the message batch.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/WordArray.h"

class CDaoDatabase;

// Appends the users of the file's trailer (none when its count is 0).
// FALSE when the file cannot be read or its trailer is damaged.
BOOL ReadSystemUsers(const CString& projectPath, CStringArray& names, CStringArray& passwords,
                     CStringArray& descriptions, CWordArray& rights);
// Replaces the users of the file's trailer. Names and passwords must fit their
// fields whole (they are compared at login), at most 101 users; otherwise
// nothing is written and the result is FALSE. Descriptions are cut to fit.
BOOL WriteSystemUsers(const CString& projectPath, const CStringArray& names, const CStringArray& passwords,
                      const CStringArray& descriptions, const CWordArray& rights);

// Opens the database file exclusively with the old password and sets the new one.
BOOL ChangeDatabasePassword(const CString& databasePath, const CString& oldPassword, const CString& newPassword);
// Sets the password of an open database (opened exclusively).
BOOL NewDatabasePassword(CDaoDatabase& database, const CString& oldPassword, const CString& newPassword);
