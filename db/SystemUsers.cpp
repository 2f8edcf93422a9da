/*
 * Moves a project's user list between four parallel lists and the project file's trailer record,
 * and changes the password of its database. Reading and writing both pass through one check of the
 * trailer's marker and user count before a user field is touched. Writing loads the existing
 * record, overwrites the user fields and stores it back. Password changes turn exceptions into
 * batch messages and a FALSE result.
 */
#include "db/SystemUsers.h"

#include "calc/MsgBatch.h"
#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"

namespace {

constexpr UINT IDS_NOT_PROJECT_FILE = 691;
constexpr UINT IDS_NEED_EXCLUSIVE_FOR_USERS = 575;
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_UNKNOWN_EXCEPTION = 154;
constexpr LONG DAO_NEED_EXCLUSIVE = 3621;

// A record passes only with its marker and a count from 0 to MAX_USERS; on FALSE the caller must
// not use what was read.
BOOL ReadMarkedTail(const CString& projectPath, CProjectTailRecord& record)
{
    if (!ReadProjectTail(projectPath, record))
        return FALSE;
    const int count = record.GetUserCount();
    if (!record.HasMarker() || count < 0 || count > CProjectTailRecord::MAX_USERS) {
        CMsgBatch::AddStringId(IDS_NOT_PROJECT_FILE);
        return FALSE;
    }
    return TRUE;
}

// Lets the password and description lists be shorter than the name list: an entry past the end
// counts as empty.
CString At(const CStringArray& list, int i)
{
    return i < list.GetSize() ? list[i] : CString();
}

bool UsersFit(const CStringArray& names, const CStringArray& passwords)
{
    if (names.GetSize() > CProjectTailRecord::MAX_USERS)
        return false;
    for (int i = 0; i < names.GetSize(); ++i)
        if (names[i].GetLength() > CProjectTailRecord::NAME_BYTES
            || At(passwords, i).GetLength() > CProjectTailRecord::PASSWORD_BYTES)
            return false;
    return true;
}

// Reports an exception of a password change to the batch and deletes it.
void ReportPasswordException(CException* e)
{
    if (auto* dao = dynamic_cast<CDaoException*>(e)) {
        CMsgBatch::AddDaoError(dao);
        if (dao->m_pErrorInfo && dao->m_pErrorInfo->m_lErrorCode == DAO_NEED_EXCLUSIVE)
            CMsgBatch::AddDetail(LoadStringById(IDS_NEED_EXCLUSIVE_FOR_USERS));
    } else if (dynamic_cast<CMemoryException*>(e)) {
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
    } else {
        CMsgBatch::AddStringId(IDS_UNKNOWN_EXCEPTION);
    }
    e->Delete();
}

} // namespace

BOOL ReadSystemUsers(const CString& projectPath, CStringArray& names, CStringArray& passwords,
                     CStringArray& descriptions, CWordArray& rights)
{
    CProjectTailRecord record;
    if (!ReadMarkedTail(projectPath, record))
        return FALSE;
    if (record.GetUserCount() == 0)
        return TRUE;
    names.Add(record.GetSystemName());
    passwords.Add(record.GetSystemPassword());
    descriptions.Add(record.GetSystemDescription());
    // No rights value is read for the system user; the 0 keeps the same index on the same person
    // in all four lists.
    rights.Add(0);
    for (int k = 1; k <= record.GetOrdinaryUserCount(); ++k) {
        names.Add(record.GetUserName(k));
        passwords.Add(record.GetUserPassword(k));
        descriptions.Add(record.GetUserDescription(k));
        rights.Add(record.GetUserRights(k));
    }
    return TRUE;
}

BOOL WriteSystemUsers(const CString& projectPath, const CStringArray& names, const CStringArray& passwords,
                      const CStringArray& descriptions, const CWordArray& rights)
{
    if (!UsersFit(names, passwords))
        return FALSE;
    CProjectTailRecord record;
    // The old record is loaded first so that the fields not set below go back as they were.
    if (!ReadMarkedTail(projectPath, record))
        return FALSE;
    if (names.GetSize() > 0) {
        record.SetSystemPassword(At(passwords, 0));
        record.SetSystemName(names[0]);
        record.SetSystemDescription(At(descriptions, 0));
    }
    // List index and user number agree because entry 0 is the system user: three names fill users
    // 1 and 2 and give a count of 3.
    for (int k = 1; k < names.GetSize(); ++k) {
        record.SetUserPassword(k, At(passwords, k));
        record.SetUserName(k, names[k]);
        record.SetUserDescription(k, At(descriptions, k));
        record.SetUserRights(k, k < rights.GetSize() ? rights[k] : WORD(0));
    }
    // An empty list stores 0, which ReadSystemUsers takes as no users at all, not even the system
    // user.
    record.SetUserCount(short(names.GetSize()));
    return WriteProjectTail(projectPath, record);
}

BOOL ChangeDatabasePassword(const CString& databasePath, const CString& oldPassword, const CString& newPassword)
{
    if (oldPassword == newPassword)
        return TRUE;
    try {
        CDaoDatabase database;
        // Exclusive and not read-only, as the engine requires for a password change.
        database.Open(databasePath, TRUE, FALSE, ";pwd=" + oldPassword);
        BOOL ok = NewDatabasePassword(database, oldPassword, newPassword);
        database.Close();
        return ok;
    } catch (CException* e) {
        ReportPasswordException(e);
        return FALSE;
    }
}

BOOL NewDatabasePassword(CDaoDatabase& database, const CString& oldPassword, const CString& newPassword)
{
    try {
        database.NewPassword(oldPassword, newPassword);
        return TRUE;
    } catch (CException* e) {
        ReportPasswordException(e);
        return FALSE;
    }
}
