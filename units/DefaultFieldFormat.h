// The display format a field of a type gets when nothing else is chosen.
#pragma once

#include "platform/core/String.h"

// By DAO type: boolean "是/否", currency "元", single "2位小数", double
// "02位小数", date "yyyy年MM月dd日"; empty for every other type.
CString GetDefaultFormatForDaoType(int daoType);
// The same for the system's own field kind.
CString GetDefaultFormatForFieldType(int fieldKind);
