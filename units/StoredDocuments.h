// Documents kept in long-binary fields, opened with their programs: the
// bytes are written to a new file in the program's private temporary folder
// and the program for the extension (from "doc.cfg", else the desktop's)
// gets that file's path as its one argument.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>

// The program that opens documents of an extension (".doc"); empty for the
// desktop's choice. The shell installs the "doc.cfg" lookup.
using DocumentProgramLookup = std::function<CString(const CString& extension)>;
DocumentProgramLookup SetDocumentProgramLookup(DocumentProgramLookup lookup);

// Writes the bytes to "<TempFiles>/数据库中的文档<n><extension>" (owner-only,
// never executable; n new for each opening of an extension, the previous file
// of that extension removed) and opens it. An extension that is no document
// type and has no program of its own in "doc.cfg" is refused before anything
// is written, and bytes that may not open after: the file goes again. 1 when
// the program started.
int OpenDocumentBytes(const BYTE* bytes, int count, const CString& extension, const CString& description);
// Starts the program for the document at `path`, a stored document's copy or
// a linked file, when it is a document its extension and content agree on
// (DocumentOpener.h); the shell's result (above 32 when started). A failure
// shows the prompt with its details.
int OpenWithProgram(const CString& path);
// Opens the file a record links to: a relative `path` is read against the
// folder of the project (`projectFolder`) and the program gets the absolute
// path; without a folder it opens nothing. A failure shows the prompt.
int OpenLinkedFile(const CString& path, const CString& projectFolder);
// The prompt's details for a failed start of `path`.
CString OpenFailureDetails(int result, const CString& path);
// The prompt for a stored document or linked file that did not open, with its details.
void ShowOpenFailure(int result, const CString& path);
// What an OLE object stored by another program says when it is to be opened.
constexpr char kNoOleHostText[] = "OLE对象不能打开：本系统没有嵌入对象的服务程序。";
// Forgets the extensions opened so far (a new program run).
void ResetOpenedDocuments();
// Runs `write`; a file, memory or other failure shows its message and gives FALSE.
BOOL RunShowingFileErrors(const std::function<void()>& write);
