// What a new or renamed design item may be called: at most 100 characters,
// and none of the characters that would end or split a bracketed SQL name.
#pragma once

#include "platform/core/String.h"

class CDataExchange;

constexpr int kMaxItemNameChars = 100;

// TRUE when the name holds "[", "]", ".", "!", "`" or ";".
BOOL HasForbiddenNameChars(const CString& name);
// On saving: refuses such a name with a message and keeps the dialog open.
void DDV_ItemName(CDataExchange* pDX, const CString& name);
