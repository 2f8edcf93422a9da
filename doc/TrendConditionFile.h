// What the document reads and removes of the project's trend definitions
// file (.tnd): the names, tips, rights and icons of the saved charts and the
// custom condition of one. The file is a run of records (doc/RecordRunFile.h),
// each a chart definition whose head is:
//
//   int creator rights; string name; string tip; string custom condition;
//   short icon; then the chart's own fields, which only the trend view reads.
#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/WordArray.h"

CString TrendFilePath(const CString& projectPath);
// The custom condition of the first record named `name` (exact bytes); empty
// when there is none. A file that cannot be read adds its error to the
// message batch; a damaged record ends the walk.
CString ReadTrendConditionText(const CString& projectPath, const CString& name);
// Appends every record's head to the arrays given; 0 when the file cannot be
// read (its error goes to the message batch when `report` is set).
int ReadTrendNames(const CString& projectPath, CStringArray& names, CStringArray* tips, CDWordArray* rights,
                   CWordArray* icons, BOOL report);
// Removes the first record named `name`; 1 when one was removed.
int RemoveTrendFromFile(const CString& projectPath, const CString& name);
