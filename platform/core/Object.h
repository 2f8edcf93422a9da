// CObject and runtime-class records: class names, IsKindOf, creation by name
// and the schema numbers the archive stores with each class.
//
// Registration. IMPLEMENT_DYNAMIC / _DYNCREATE / _SERIAL put the class record
// in a list at program start, from a static registrar in the same object file.
// From a static library that object file is linked only when something names
// the class (its constructor, its vtable, RUNTIME_CLASS). A class that is only
// ever made by name (from an archive or a stored class name) must therefore be
// named once by the program: AfxRegisterClass(RUNTIME_CLASS(CMyClass)) in the
// program's start-up list links it and registers it, whatever the link order.
// CArchive::ReadObject also accepts the requested class itself by name, so a
// reader that asks for RUNTIME_CLASS(X) finds X without any registration.
#pragma once

#include "platform/core/Types.h"

class CArchive;
class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF: not serializable
    CObject* (*m_pfnCreateObject)(); // null: not creatable by name
    CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass; // registration list; set by AfxRegisterClass

    // A new object of this class, or null when it cannot be made by name.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The registered class of that exact name, or null.
    static CRuntimeClass* FromName(const char* lpszClassName);
    // A new object of the registered class of that name, or null.
    static CObject* CreateObject(const char* lpszClassName);

    // The archive's class record: WORD schema, WORD name length, name bytes.
    void Store(CArchive& ar) const;
    // Reads a class record; the class found by name (or `pRequested` when its
    // name matches), null for an unknown name. *pwSchemaNum gets the stored schema.
    static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum,
                               const CRuntimeClass* pRequested = nullptr);
};

// Adds a class to the by-name list; adding it again does nothing.
void AfxRegisterClass(CRuntimeClass* pClass);

class CObject {
public:
    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    // Writes or reads the object's data; the base has none.
    virtual void Serialize(CArchive& ar);

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Runs AfxRegisterClass during static initialisation of the defining object file.
struct AfxClassInit {
    explicit AfxClassInit(CRuntimeClass* pClass) { AfxRegisterClass(pClass); }
};

#define DECLARE_DYNAMIC(class_name) \
public: \
    static CRuntimeClass class##class_name; \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name) \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
    DECLARE_DYNCREATE(class_name) \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define ORVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew) \
    CRuntimeClass class_name::class##class_name = { \
        #class_name, int(sizeof(class_name)), UINT(wSchema), pfnNew, \
        RUNTIME_CLASS(base_class_name), nullptr}; \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); } \
    static const AfxClassInit orvaneClassInit_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    ORVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* class_name::CreateObject() { return new class_name; } \
    ORVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// The reader `ar >> pOb` takes only objects of this class or a class derived
// from it. The defining file includes platform/core/Archive.h.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
    CObject* class_name::CreateObject() { return new class_name; } \
    ORVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
    CArchive& operator>>(CArchive& ar, class_name*& pOb) \
    { \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name))); \
        return ar; \
    }
