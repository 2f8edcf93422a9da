/*
 * Resolves a list of named entry points from a shared library into the caller's pointers, stopping
 * at the first one missing.
 */
#include "platform/core/SystemLibrary.h"

#include <dlfcn.h>

bool CSystemLibrary::Load(const char* soname, const Entries& entries, std::string& failure)
{
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        failure = std::string("无法加载程序库 ") + soname + (why ? std::string("：") + why : std::string());
        return false;
    }
    for (const Entry& e : entries) {
        *e.slot = dlsym(library, e.name);
        if (!*e.slot) {
            failure = std::string("程序库 ") + soname + " 缺少 " + e.name;
            dlclose(library);
            return false;
        }
    }
    // The handle is not closed here, so the stored pointers stay valid.
    return true;
}
