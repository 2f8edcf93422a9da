// The environment file a project leaves in the "ddpEnviron" folder: named
// after the project file's title, with the extension ".env".
#pragma once

#include "platform/core/String.h"

// Where the project's environment file is written (the user data folder);
// empty when that folder cannot be made.
CString GetEnvFilePath(const CString& projectPath);
// Deletes the ".pmt" and ".env" files an earlier database of the project left
// there; a missing file is no error.
void RemoveProjectEnvFiles(const CString& projectPath);

// The environment file's head: 35 header bytes (string 681, no length), the
// version string "0001.0000" (682), the user last logged in (string).
constexpr int kEnvHeaderBytes = 35;
CString EnvFileHeaderText();
CString EnvFileVersionText();
// The user recorded in the project's environment file; empty when there is
// none, the file is missing or either header check fails.
CString ReadLastEnvUser(const CString& projectPath);
