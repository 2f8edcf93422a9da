// The user who last worked in a project, as its environment file records it:
// the name the login dialog starts with.
#pragma once

#include "platform/core/String.h"

// Empty until the environment file is read here.
CString LastProjectUser(const CString& projectPath);
