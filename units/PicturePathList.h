// CPicturePathList: the program's list of picture and texture paths that fill
// blocks name in their word 10. A fill block keeps a 32-bit handle, so the
// list hands out small numbers (from 1) that stay valid for the whole run:
// entries are only appended, each path once.
#pragma once

#include "platform/core/String.h"

class CPicturePathList {
public:
    // The handle of the path, appended when new; 0 for an empty path.
    static int FindOrAdd(const CString& path);
    // The path of a handle; FALSE (and an empty path) for an unknown handle.
    static BOOL GetAt(int handle, CString* path);
    // Forgets every path (at exit, and for tests).
    static void RemoveAll();
};
