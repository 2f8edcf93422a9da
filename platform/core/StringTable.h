// The program's string table: texts by id, kept as UTF-8 in res/strings.txt and
// handed out as GBK.
#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <string_view>
#include <vector>

class CString;

// One text of the table. The table itself is part of the program's resources
// (res/), linked into every program: ids ascending, texts in UTF-8.
struct StringTableEntry {
    UINT id;
    const char* text;
};
extern const StringTableEntry g_stringTable[];
extern const size_t g_stringTableSize;

// The text of `id` in GBK; empty when the table has no such id.
CString LoadStringById(UINT id);
// The text of `id` as the table holds it, UTF-8, for texts that go straight
// to the screen; empty when the table has no such id.
std::string_view StringTableUtf8(UINT id);
// True when the table holds `id`.
bool HasStringId(UINT id);
// Every id of the table, ascending.
std::vector<UINT> StringTableIds();

// The text of `id` with "%1" (and "%2") replaced by the arguments, as the class
// library's formatting helpers do. Other placeholders stay as they are.
void AfxFormatString1(CString& out, UINT id, const char* arg1);
void AfxFormatString2(CString& out, UINT id, const char* arg1, const char* arg2);
// The same on a text already at hand.
CString ReplacePlaceholders(const CString& text, const char* arg1, const char* arg2 = nullptr);
