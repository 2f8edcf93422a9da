// The object rights of one ordinary user, and the user-list blob that keeps
// the rights of all users in front of the project file's trailer.
#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/Object.h"
#include "platform/core/PtrArray.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/WordArray.h"

class CUserInfo : public CObject {
    DECLARE_DYNCREATE(CUserInfo)
public:
    // Right codes on an object.
    enum : WORD {
        RIGHT_READ_WRITE = 0,
        RIGHT_READ_ONLY = 1,
        RIGHT_ADD_ONLY = 2,
        RIGHT_CHANGE_ONLY = 3,
        RIGHT_DELETE_ONLY = 4,
        RIGHT_ADD_CHANGE = 5,
        RIGHT_ADD_DELETE = 6,
        RIGHT_CHANGE_DELETE = 7,
        RIGHT_NO_ACCESS = 8,
    };

    CUserInfo() = default;

    // The right lets its holder change the object (its records, its design).
    static bool AllowsChange(WORD right)
    {
        return right == RIGHT_READ_WRITE || right == RIGHT_CHANGE_ONLY || right == RIGHT_ADD_CHANGE
               || right == RIGHT_CHANGE_DELETE;
    }

    // Name, the three ints, the entry count, then per entry name, kind (32
    // bits), key and right (16 bits each). Loading checks the count against
    // the bytes left.
    void Serialize(CArchive& ar) override;
    void ClearEntries();
    // The right of the first entry with that name, the same kind category
    // (bits 12 to 15) and key; read and write when none.
    WORD FindRight(const CString& objectName, DWORD kind, WORD key) const;

    CString m_strUserName;
    int m_nReserved1 = 16;
    int m_nQueryRight = 1;
    int m_nReserved2 = 0;
    CStringArray m_objectNames;
    CDWordArray m_objectKinds;
    CWordArray m_objectKeys;
    CWordArray m_objectRights;
};

// The blob of a list of CUserInfo: a 32-bit count, then each object's data.
// Null and size 0 for an empty list; the block is the caller's (free()).
// Throws CMemoryException* or CArchiveException*.
BYTE* StoreUserInfoBlob(const CPtrArray& users, int& size);
// Deletes the objects of `users` and reads the blob into new ones. FALSE for a
// null block; a damaged blob throws (CArchiveException*, CMemoryException*)
// and leaves the list empty.
BOOL LoadUserInfoBlob(CPtrArray& users, const BYTE* block, int size);
// Deletes the objects of the list and empties it.
void DeleteUserInfos(CPtrArray& users);
// Appends a new copy of every object of `from` to `to`.
void CopyUserInfos(const CPtrArray& from, CPtrArray& to);
// The first CUserInfo of that name (exact), or null.
const CUserInfo* FindUserInfo(const CPtrArray& users, const CString& userName);
// The right of `userName` on an object: the first CUserInfo of that name
// decides; read and write when the user has none.
WORD FindUserObjectRight(const CPtrArray& users, const CString& userName, const CString& objectName, DWORD kind,
                         WORD key);
