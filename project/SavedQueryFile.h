// The saved-query file (.qry) beside a project: a plain sequence of records
// without header, each an int body length N followed by N bytes of archive:
//
//   int reserved (written 0); string name; int kind (0x1000 saved query,
//   0x2000 record list, 0x3000 trend chart); string tip; WORD icon; the
//   saved CViewRequest.
//
// A name and kind pair occurs at most once. The file is rewritten whole
// through a temporary file, so a failed save or deletion leaves it as it
// was. A length that is negative or runs past the end ends the walk there.
// Failures go to the message batch.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"

#include <vector>

constexpr int kSavedQueryKind = 0x1000;
constexpr int kRecordListKind = 0x2000;
constexpr int kTrendChartKind = 0x3000;

CString SavedQueryFilePath(const CString& projectPath);

// Appends each record's name (and tip, reserved value, icon where asked),
// whatever its kind, in file order; the arrays are not emptied first. A file
// that cannot be opened is reported only with `reportOpenFailure`.
BOOL ReadSavedQueryList(const CString& projectPath, CStringArray& names, CStringArray* tips, CUIntArray* reserved,
                        CWordArray* icons, BOOL reportOpenFailure);
BOOL SavedQueryExists(const CString& projectPath, int kind, const CString& name);
// Appends a record; a name already stored with that kind is refused.
BOOL WriteSavedQuery(const CString& projectPath, const CString& name, int kind, const BYTE* body, int length);
// Removes the first record of that name and kind; without the file there is
// none, and nothing is reported.
BOOL DeleteSavedQuery(const CString& projectPath, const CString& name, int kind);
// The body of the first record of that name and kind; FALSE when the file
// cannot be read (reported) or holds no such record (silent).
BOOL FindSavedQueryRecord(const CString& projectPath, const CString& name, int kind, std::vector<BYTE>& body);
