// The string table of res/strings.txt, part of the program's resources.
#include "platform/core/StringTable.h"

#include <iterator>

const StringTableEntry g_stringTable[] = {
#include "res/StringTableData.inc"
};
const size_t g_stringTableSize = std::size(g_stringTable);
