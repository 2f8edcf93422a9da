// The files the system keeps beside a project file (.tnd, .qry, .env, ...):
// the project path with the extension of its file name replaced. A dot in a
// folder name is no extension, so the side file never leaves the folder.
#pragma once

#include "platform/core/String.h"

// `extension` includes its dot (".tnd").
CString ProjectSidePath(const CString& projectPath, const CString& extension);
