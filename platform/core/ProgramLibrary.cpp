/*
 * Turns a Windows library name into a shared object beside the program and holds at most one
 * loaded at a time. Load finds the file through PathOf, Resolve looks up entries in it, and Free,
 * also run by the destructor and by each new Load, ends it.
 */
#include "platform/core/ProgramLibrary.h"

#include "platform/core/AppPaths.h"
#include "platform/core/String.h"

#include <QLibrary>

CProgramLibrary::~CProgramLibrary()
{
    Free();
}

CString CProgramLibrary::PathOf(const char* dllName)
{
    CString name(dllName);
    // The extension goes in any letter case: "Sheetor.DLL" gives "libSheetor.so".
    if (name.GetLength() > 4 && name.Right(4).CompareNoCase(".dll") == 0)
        name = name.Left(name.GetLength() - 4);
    return ProgramFolder() + "/lib" + name + ".so";
}

BOOL CProgramLibrary::Load(const char* dllName)
{
    Free();
    // Refusing path separators keeps the lookup inside the program folder.
    if (!dllName || !*dllName || CString(dllName).FindOneOf("/\\") >= 0)
        return FALSE;
    auto* library = new QLibrary(PathOf(dllName).ToQString());
    if (!library->load()) {
        delete library;
        return FALSE;
    }
    m_library = library;
    return TRUE;
}

void* CProgramLibrary::Resolve(const char* entry) const
{
    if (!m_library || !entry)
        return nullptr;
    return reinterpret_cast<void*>(m_library->resolve(entry));
}

void CProgramLibrary::Free()
{
    if (!m_library)
        return;
    // Pointers obtained from Resolve must not be used after this.
    m_library->unload();
    delete m_library;
    m_library = nullptr;
}
