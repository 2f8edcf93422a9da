// What the document and its dialogs read and remove of the project's
// record-list layouts file (.rcl): the names of the saved record lists. The
// file is a run of records (project/RecordRunFile.h), each a layout image whose
// head is:
//
//   int creator rights; string name; string description; string source;
//   int source kind; int from tree; word icon; then the columns and the
//   list's own fields, which only the record grid view reads.
#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/WordArray.h"

#include <vector>

class CViewRequest;

CString RecordListFilePath(const CString& projectPath);
// Appends the head of every named entry; 0 when the file cannot be read (its
// error goes to the message batch when `report` is set).
int ReadRecordListNames(const CString& projectPath, CStringArray& names, CStringArray* tips, CDWordArray* rights,
                        CWordArray* icons, BOOL report);
// Removes the first entry with that name or, for an empty name, the first
// entry of the request's source kind, source and from-tree value; 1 when one
// was removed. A file that cannot be opened answers 0 silently.
int RemoveRecordListEntry(const CString& projectPath, const CString& name, const CViewRequest* request);
// 1 when an entry carries exactly that name; 0 also when the file cannot be
// opened.
int RecordListNameInFile(const CString& projectPath, const CString& name);
// The image of the first entry with that name or, for an empty name, of the
// request; FALSE when there is none or the file cannot be read (silent).
BOOL FindRecordListEntry(const CString& projectPath, const CString& name, const CViewRequest* request,
                         std::vector<BYTE>& image);
// Appends an image unless an entry of that name (or, unnamed, of that
// request with a source) is there: then "名为"name"的记录列表已经存在。" goes to
// the message batch and nothing is written. 1 when it was written.
int AppendRecordListImage(const CString& projectPath, const CString& name, const CViewRequest* request,
                          const BYTE* image, int size);
// The duplicate message for `name`.
CString RecordListExistsText(const CString& name);
