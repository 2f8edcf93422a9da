// The file box of 插入新对象: no program here makes OLE objects, so the new
// object is a file the person chooses, embedded as a stored file.
#pragma once

#include "platform/core/String.h"

class CWnd;

// The path of an existing file chosen in the box; FALSE when cancelled.
BOOL ChooseObjectFile(CWnd* parent, CString& path);
