/*
 * Keeps each user's object rights as four parallel arrays, turns a list of users into one memory
 * block and back, and looks rights up. The block is a count followed by what Serialize writes for
 * each user, so storing and loading must keep the same field order. The lists hold plain pointers
 * and own their objects: DeleteUserInfos frees them, and loading calls it both before reading and
 * after a failure.
 */
#include "db/UserInfo.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"

#include <vector>

IMPLEMENT_DYNCREATE(CUserInfo, CObject)

namespace {

// Only bits 12 to 15 are compared: 0x2001 and 0x2FFF are the same category, 0x2001 and 0x3001 are
// not.
constexpr DWORD KIND_CATEGORY_MASK = 0xF000;
// The fewest bytes one stored entry takes: an empty name, kind, key and right.
constexpr UINT MIN_ENTRY_BYTES = 1 + 4 + 2 + 2;
// An empty name takes 1 byte, the three ints and the entry count 4 each: 17 in all.
constexpr UINT MIN_USER_BYTES = 1 + 4 * 4;

} // namespace

void CUserInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strUserName << m_nReserved1 << m_nQueryRight << m_nReserved2;
        ar << m_objectNames.GetSize();
        for (int i = 0; i < m_objectNames.GetSize(); ++i)
            ar << m_objectNames[i] << UINT(m_objectKinds[i]) << m_objectKeys[i] << m_objectRights[i];
        return;
    }
    ClearEntries();
    int count = 0;
    ar >> m_strUserName >> m_nReserved1 >> m_nQueryRight >> m_nReserved2 >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::generic);
    // Refuses a count the data cannot hold before the loop allocates: 1000 entries need at least
    // 9000 bytes. The product is 64 bits wide, because the largest int times 9 would overflow 32.
    ar.EnsureBytesLeft(ULONGLONG(count) * MIN_ENTRY_BYTES);
    for (int i = 0; i < count; ++i) {
        CString name;
        UINT kind = 0;
        WORD key = 0, right = 0;
        ar >> name >> kind >> key >> right;
        m_objectNames.Add(name);
        m_objectKinds.Add(kind);
        m_objectKeys.Add(key);
        m_objectRights.Add(right);
    }
}

void CUserInfo::ClearEntries()
{
    m_objectNames.RemoveAll();
    m_objectKinds.RemoveAll();
    m_objectKeys.RemoveAll();
    m_objectRights.RemoveAll();
}

WORD CUserInfo::FindRight(const CString& objectName, DWORD kind, WORD key) const
{
    for (int i = 0; i < m_objectNames.GetSize(); ++i)
        if (m_objectNames[i] == objectName && (m_objectKinds[i] & KIND_CATEGORY_MASK) == (kind & KIND_CATEGORY_MASK)
            && m_objectKeys[i] == key)
            return m_objectRights[i];
    return RIGHT_READ_WRITE;
}

BYTE* StoreUserInfoBlob(const CPtrArray& users, int& size)
{
    size = 0;
    if (users.IsEmpty())
        return nullptr;
    CMemFile file(1024);
    {
        // The inner block ends the archive before the length is read: its buffered bytes reach the
        // file only on flushing or closing.
        CArchive ar(&file, CArchive::store, 4096);
        ar << users.GetSize();
        for (int i = 0; i < users.GetSize(); ++i)
            static_cast<CUserInfo*>(users[i])->Serialize(ar);
        ar.Close();
    }
    // Taken before Detach, which hands the buffer over and leaves the file empty.
    size = int(file.GetLength());
    return file.Detach();
}

BOOL LoadUserInfoBlob(CPtrArray& users, const BYTE* block, int size)
{
    DeleteUserInfos(users);
    if (!block || size <= 0)
        return FALSE;
    // The archive reads in place; the blob stays the caller's and unchanged.
    std::vector<BYTE> copy(block, block + size);
    CMemFile file(copy.data(), UINT(size));
    try {
        CArchive ar(&file, CArchive::load, 4096);
        int count = 0;
        ar >> count;
        if (count < 0)
            AfxThrowArchiveException(CArchiveException::generic);
        ar.EnsureBytesLeft(ULONGLONG(count) * MIN_USER_BYTES);
        for (int i = 0; i < count; ++i) {
            auto* user = new CUserInfo;
            // Added before it is read, so that the handler below also deletes a half-loaded user.
            users.Add(user);
            user->Serialize(ar);
        }
        return TRUE;
    } catch (...) {
        DeleteUserInfos(users);
        throw;
    }
}

void DeleteUserInfos(CPtrArray& users)
{
    for (int i = 0; i < users.GetSize(); ++i)
        delete static_cast<CUserInfo*>(users[i]);
    users.RemoveAll();
}

// `to` keeps what it holds and must be another list than `from`, or the loop would chase its own
// additions without end.
void CopyUserInfos(const CPtrArray& from, CPtrArray& to)
{
    for (int i = 0; i < from.GetSize(); ++i) {
        const auto* user = static_cast<const CUserInfo*>(from[i]);
        auto* copy = new CUserInfo;
        copy->m_strUserName = user->m_strUserName;
        copy->m_nReserved1 = user->m_nReserved1;
        copy->m_nQueryRight = user->m_nQueryRight;
        copy->m_nReserved2 = user->m_nReserved2;
        copy->m_objectNames.Copy(user->m_objectNames);
        copy->m_objectKinds.Copy(user->m_objectKinds);
        copy->m_objectKeys.Copy(user->m_objectKeys);
        copy->m_objectRights.Copy(user->m_objectRights);
        to.Add(copy);
    }
}

const CUserInfo* FindUserInfo(const CPtrArray& users, const CString& userName)
{
    for (int i = 0; i < users.GetSize(); ++i) {
        const auto* user = static_cast<const CUserInfo*>(users[i]);
        if (user->m_strUserName == userName)
            return user;
    }
    return nullptr;
}

WORD FindUserObjectRight(const CPtrArray& users, const CString& userName, const CString& objectName, DWORD kind,
                         WORD key)
{
    // An empty object name gets read and write whatever the user's entries say.
    if (objectName.IsEmpty())
        return CUserInfo::RIGHT_READ_WRITE;
    const CUserInfo* user = FindUserInfo(users, userName);
    return user ? user->FindRight(objectName, kind, key) : WORD(CUserInfo::RIGHT_READ_WRITE);
}
