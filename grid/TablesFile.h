// The Tables file: a whole form list on disk, byte for byte the same in both
// programs. CFormList::Serialize (TablesFile.cpp) writes and reads it; these
// are the pieces around it that other readers share.
#pragma once

#include "platform/core/String.h"

class CFormList;
class CTableForm;

// "----------Tables file----------", written raw without a length.
extern const char kTablesFileHeader[];
constexpr int kTablesFileHeaderLength = 31;
// The version this program writes; older files are read, newer refused.
extern const char kTablesFileVersion[];

// "文件格式不对，...不能读取该文档！": the message of a file or block that cannot be read.
constexpr UINT kIdsBadFileFormat = 117;
// A unit that holds an OLE item: items are stored in the layout of a platform
// this program has not, so the file or block holding one cannot be read.
// Throws CNotSupportedException*, which every form reader reports with
// kIdsBadFileFormat.
[[noreturn]] void ThrowStoredOleItem();

// Forms are built from their stored kind code. The plain table (16) is known
// here; the form classes derived from it register their makers.
using FormMaker = CTableForm* (*)();
void RegisterFormKind(int kind, FormMaker maker);
// A new empty form of the kind; null for a kind nobody registered.
CTableForm* CreateFormOfKind(int kind);

// Writes the list to path through a partial file (PartialFile.h) that
// replaces the target in one step: a link at path stays and the file keeps
// its mode. FALSE after a message when it fails.
BOOL SaveTablesFile(CFormList& list, const char* path, int kindWord);
// Reads a Tables file, or a table file holding one, into the emptied list. A damaged file is refused with
// string 117 and leaves the list empty; FALSE after the message.
BOOL LoadTablesFile(CFormList& list, const char* path, int titleRowFlag = 0);
