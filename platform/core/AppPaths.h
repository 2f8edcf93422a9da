// Where the program finds its files. The program's folder is read-only: assets
// are looked up there first and then in the per-user data folder, and whatever
// the program writes goes to the per-user folders. Paths are GBK with '/'.
#pragma once

#include "platform/core/String.h"

// The name of the per-user folders ("iOrvane", "dOrvane"); by default the
// application's name, else the executable's.
void SetProgramName(const char* name);
CString ProgramName();

// The folder of the executable, without a trailing '/'.
CString ProgramFolder();
// "<XDG data>/Kestrin/<program>", made with owner-only rights; empty when it cannot be made.
CString UserDataFolder();
// `relative` ('\\' or '/' separated) beside the program, else in the user data
// folder; empty when neither exists or the name leaves the folder ("..", absolute).
CString FindProgramFile(const char* relative);
// Where the program writes `relative`: inside the user data folder, parents made.
// Empty when the name leaves the folder or the folder cannot be made.
CString UserDataPath(const char* relative);

// This process's own folder for temporary documents (owner-only), made on first
// use and removed with its contents when the process exits. It lies in the
// user's cache folder when that and the folders below it are the user's own,
// writable by nobody else and no links; else in the runtime folder, else in
// the home's cache folder.
CString TempFilesFolder();
// Removes the temporary-documents folder now; never removes anything else.
void RemoveTempFilesFolder();
// Removes the temporary-documents folders that processes which ended without
// removing theirs (a crash, a kill) left, with the unfinished files those
// processes noted (UnfinishedFile.h); those of running processes stay.
void RemoveStaleTempFilesFolders();

// The system's temporary folder with a trailing '/'; empty when it is unusable.
CString SystemTempFolder();
// A new empty file "<temp>/<prefix>XXXXXX<extension>" made exclusively with
// owner-only rights ("Qel" when the prefix is empty or null, ".tmp" when the
// extension is); empty on failure. The caller removes it.
CString CreateTempFile(const char* prefix = nullptr, const char* extension = nullptr);
// The same in TempFilesFolder(), for a file handed to another program: it goes
// with the folder when the process ends.
CString CreatePrivateTempFile(const char* prefix, const char* extension);
// Makes the file `path` (GBK) new and empty with owner-only rights, failing
// when anything already has that name; throws CFileException* on failure.
void CreatePrivateFile(const char* path);
