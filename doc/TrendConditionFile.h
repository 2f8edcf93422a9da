// The project's trend definitions file (.tnd): a run of records
// (doc/RecordRunFile.h), each the definition image of one saved chart, whose
// head is:
//
//   int creator rights; string name; string tip; string custom condition;
//   short icon; then the chart's own fields, which only the trend view reads.
//
// Names are compared byte for byte: "ab" and "AB" are two records. A record
// whose head cannot be read is passed over; the records after it still count.
#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"
#include "platform/core/WordArray.h"

#include <vector>

CString TrendFilePath(const CString& projectPath);
// "名为"<name>"的走势图已经存在。"
CString TrendNameTakenText(const CString& name);
// The custom condition of the first record named `name`; empty when there is
// none. A file that cannot be read adds its error to the message batch.
CString ReadTrendConditionText(const CString& projectPath, const CString& name);
// Appends every record's head to the arrays given; 0 when the file cannot be
// read (its error goes to the message batch when `report` is set).
int ReadTrendNames(const CString& projectPath, CStringArray& names, CStringArray* tips, CDWordArray* rights,
                   CWordArray* icons, BOOL report);
// Removes the first record named `name`; 1 when one was removed.
int RemoveTrendFromFile(const CString& projectPath, const CString& name);
// Whether a record of that name exists; a file that cannot be read (other
// than one not made yet) adds its error to the message batch.
int TrendNameInFile(const CString& projectPath, const CString& name);
// The image of the first record named `name`; FALSE when there is none or
// the file cannot be read (its error then goes to the message batch).
BOOL FindTrendImage(const CString& projectPath, const CString& name, std::vector<BYTE>& image);
// Appends one image under `name`, making the file when there is none yet; a
// name already there is refused with TrendNameTakenText. 1 when written.
int AppendTrendImage(const CString& projectPath, const CString& name, const BYTE* image, int length);
// Stores the image under `name` in place of the record named `oldName` (none
// when empty or not there), in one write: a failed write leaves the old
// record, and the file, as they were. The new record goes to the end; a
// `name` other than `oldName` that is taken is refused as above.
int ReplaceTrendImage(const CString& projectPath, const CString& oldName, const CString& name, const BYTE* image,
                      int length);
