// Opening documents with their programs. A document opens only as a type of
// the document list (DocumentTypes.h) that its extension and its content
// agree on; the program, the one given or else the one the desktop
// registers for that type, is started directly with the document's path as
// its one argument (no shell, so no character of the path is interpreted).
// Results follow the shell's convention: above 32 when started, else 2
// (program or file not found), 5 (access denied), 27 (the file is no
// document type that may open), 31 (no program for the file), 32 (the
// library that reads a file's type cannot be used).
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>

constexpr int kOpenFileNotFound = 2;
constexpr int kOpenAccessDenied = 5;
constexpr int kOpenTypeRefused = 27;
constexpr int kOpenNoAssociation = 31;
constexpr int kOpenNoTypeReader = 32;
constexpr int kOpenStarted = 33;

// Opens the document at `path` (GBK) with `program`, or with the desktop's
// program for its type when `program` is empty or null. A path that is not
// absolute, or no existing regular file nobody may run, gives 2; one of a
// refused type 27, and nothing is started. A program the project names for
// the extension (`program`) also opens types off the list, unless the file
// runs something.
int OpenDocument(const char* path, const char* program);
// Sees each program as it is started (its path and the document argument, in
// the system's encoding), so that tests learn at once what a command opened.
using ProgramStartWatcher = std::function<void(const char* program, const char* argument)>;
// Installs `watcher` (empty for none) and returns the previous one.
ProgramStartWatcher SetProgramStartWatcher(ProgramStartWatcher watcher);
// The desktop names a default program for the media type (xdg-mime).
BOOL HasDesktopProgramFor(const char* mediaType);
// ".ext" whose type is on the document list (letters and digits only, so it
// never leaves a folder).
BOOL IsDocumentExtension(const char* extension);
// ".ext" of at most 16 letters and digits, which never leaves a folder.
BOOL IsPlainExtension(const char* extension);
// Why no file's type can be read (GBK); empty while it can.
CString DocumentTypeReaderProblem();
