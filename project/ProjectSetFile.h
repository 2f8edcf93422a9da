// The project-set file (.ddg): the projects of a set in tab order and the one
// open when it was written. No header or version:
//
//   string current project (empty when written by the set dialog);
//   int count n; n strings, the project paths.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

// 1 when read. A file that cannot be opened shows the file error and gives
// 0; damage inside it throws (CArchiveException*) to the caller.
int ReadProjectSetFile(const CString& path, CStringArray& paths, CString* currentProject = nullptr);
// As ReadProjectSetFile, but a damaged file shows the invalid-file error
// and gives 0, with `paths` unchanged.
int ReadProjectSetFileShowingDamage(const CString& path, CStringArray& paths, CString* currentProject = nullptr);
// 1 when written; the old file stays whole when writing fails (shown).
int WriteProjectSetFile(const CString& path, const CStringArray& paths, const CString& currentProject);

// A path without an extension gets "." and the extension, and 1; otherwise
// whether its extension is this one, letter case aside. Only the file name
// is looked at, so a dot in a folder name is no extension.
int CheckOrAddExtension(CString& path, const char* extension);
