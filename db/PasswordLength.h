// How long a password may be: the project file keeps each in a slot of 14
// characters (GBK bytes, so a Chinese character takes two) and a zero, and
// the database's password is the system user's.
#pragma once

#include "platform/core/String.h"

constexpr int kMaxPasswordChars = 14;

// A password that fits; a longer one is said to the person, as nothing may
// keep only part of it.
BOOL PasswordFits(const CString& password);
