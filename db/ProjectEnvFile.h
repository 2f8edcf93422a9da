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
