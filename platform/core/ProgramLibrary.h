// Libraries the program loads by name at run time, named "Name.dll" by their
// callers: "lib<Name>.so" beside the program, never searched elsewhere.
#pragma once

#include "platform/core/String.h"

class QLibrary;

class CProgramLibrary {
public:
    CProgramLibrary() = default;
    ~CProgramLibrary();
    CProgramLibrary(const CProgramLibrary&) = delete;
    CProgramLibrary& operator=(const CProgramLibrary&) = delete;

    // `dllName` as the callers name it ("Sheetor.dll"); FALSE when it is not
    // beside the program or does not load.
    BOOL Load(const char* dllName);
    BOOL IsLoaded() const { return m_library != nullptr; }
    // An exported entry point, null when missing or nothing is loaded.
    void* Resolve(const char* entry) const;
    void Free();

    // The file `dllName` stands for beside the program (GBK).
    static CString PathOf(const char* dllName);

private:
    QLibrary* m_library = nullptr;
};
