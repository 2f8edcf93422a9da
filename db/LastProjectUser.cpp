/*
 * Gives an empty name for each project path, reading nothing.
 */
#include "db/LastProjectUser.h"

CString LastProjectUser(const CString& /*projectPath*/) { return CString(); }
