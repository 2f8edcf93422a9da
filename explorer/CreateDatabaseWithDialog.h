// The create-database command: asks for the project and the database's
// account, builds the database and reports how it went.
#pragma once

#include "platform/core/String.h"

// The result of the creation; FALSE also when the dialog is cancelled.
BOOL CreateDatabaseWithDialog(const CString& projectPath);
