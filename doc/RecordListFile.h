// What the document and its dialogs read and remove of the project's
// record-list layouts file (.rcl): the names of the saved record lists. The
// file is a run of records (doc/RecordRunFile.h), each a layout image whose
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
