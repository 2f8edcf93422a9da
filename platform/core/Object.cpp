/*
 * Links class records into one global list and answers questions about them: lookup by name,
 * creation, descent and the record an archive stores. Registration and lookup take the same mutex,
 * while descent follows the base-class pointers and needs no list. Load undoes Store, turning a
 * stored name back into a class record.
 */
#include "platform/core/Object.h"

#include "platform/core/Archive.h"

#include <cstring>
#include <mutex>

namespace {

// Constant-initialised, so registrars of any object file may run first.
constinit CRuntimeClass* g_firstClass = nullptr;
constinit std::mutex g_classListMutex;

// The longest class name a class record may carry.
constexpr WORD kMaxClassNameLength = 64;

} // namespace

// The null base pointer ends the walk in IsDerivedFrom; 0xFFFF and the null creator make CObject
// itself neither serializable nor creatable.
CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};
static const AfxClassInit g_objectClassInit(&CObject::classCObject);

void AfxRegisterClass(CRuntimeClass* pClass)
{
    std::lock_guard lock(g_classListMutex);
    // Linking a record a second time would overwrite its next pointer and could close the list
    // into a ring, on which a failed lookup would never end.
    for (CRuntimeClass* p = g_firstClass; p; p = p->m_pNextClass)
        if (p == pClass)
            return;
    pClass->m_pNextClass = g_firstClass;
    g_firstClass = pClass;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // The walk starts at this class, so a class counts as derived from itself. A null pBaseClass
    // gives FALSE, because the loop stops before comparing a null pointer.
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    std::lock_guard lock(g_classListMutex);
    for (CRuntimeClass* p = g_firstClass; p; p = p->m_pNextClass)
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* lpszClassName)
{
    // FromName has released the list lock by the time it returns, so the new object's constructor
    // runs without it.
    const CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass ? pClass->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    const WORD nLen = WORD(std::strlen(m_lpszClassName));
    ar << WORD(m_wSchema) << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum, const CRuntimeClass* pRequested)
{
    WORD wSchema = 0;
    WORD nLen = 0;
    ar >> wSchema >> nLen;
    *pwSchemaNum = wSchema;
    if (nLen >= kMaxClassNameLength)
        return nullptr;
    // Zero-filled and longer than any length accepted above, so the name is terminated whatever
    // bytes are read.
    char name[kMaxClassNameLength + 1] = {};
    ar.EnsureBytesLeft(nLen);
    ar.Read(name, nLen);
    if (std::strlen(name) != nLen)
        return nullptr; // a zero byte inside the name
    if (pRequested && std::strcmp(pRequested->m_lpszClassName, name) == 0)
        return const_cast<CRuntimeClass*>(pRequested);
    return FromName(name);
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    // GetRuntimeClass is virtual, so the test starts from the object's actual class, not from the
    // type of the pointer used.
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}
