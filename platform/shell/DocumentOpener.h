// Opening documents with their programs. A program is started directly with
// the document's path as its one argument (no shell, so no character of the
// path is interpreted); without a program the desktop's opener (xdg-open)
// chooses one. Results follow the shell's convention: above 32 when started,
// else 2 (program or file not found), 5 (access denied), 31 (no program for
// the file).
#pragma once

#include "platform/core/Types.h"

#include <functional>

constexpr int kOpenFileNotFound = 2;
constexpr int kOpenAccessDenied = 5;
constexpr int kOpenNoAssociation = 31;
constexpr int kOpenStarted = 33;

int StartProgramWithFile(const char* program, const char* path);
int OpenWithDesktop(const char* path);
// Sees each program as it is started (its path and the one argument, in the
// system's encoding), so that tests learn at once what a command opened.
using ProgramStartWatcher = std::function<void(const char* program, const char* argument)>;
// Installs `watcher` (empty for none) and returns the previous one.
ProgramStartWatcher SetProgramStartWatcher(ProgramStartWatcher watcher);
// The desktop names a default program for the media type (xdg-mime).
BOOL HasDesktopProgramFor(const char* mediaType);
// An existing regular file that is not executable.
BOOL IsOpenableDocument(const char* path);
// ".ext" of 1 to 16 ASCII letters and digits that is no program, script or
// launcher type on this desktop.
BOOL IsSafeDocumentExtension(const char* extension);
