// The undo records of the definition lists, as the document's undo log keeps
// them. Little-endian int32 fields; texts GBK, each ending in one zero byte.
//
//   type 0, row added:    type, row, name
//   type 1, row deleted:  type, row, C, C cells
//   type 2, row changed:  type, row, C, 20, offset of the new cells, C old cells, C new cells
//   type 3, import:       type, S, S bytes: count N and N texts in the archive's string form
//
// Records are read back from the log, whose bytes anyone may have touched:
// Parse checks every length and offset against the record's size.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

#include <vector>

struct ListUndoRecord {
    enum Type { kRowAdded = 0, kRowDeleted = 1, kRowChanged = 2, kImported = 3 };
    static constexpr int kOldCellsOffset = 20;

    int type = -1;
    int row = 0;
    // Type 0: the name; type 1: the deleted cells; type 2: the old cells.
    CStringArray cells;
    // Type 2: the new cells. Type 3: the imported texts.
    CStringArray newCells;

    static std::vector<BYTE> RowAdded(int row, const CString& name);
    static std::vector<BYTE> RowDeleted(int row, const CStringArray& cells);
    // The first `columns` of each array.
    static std::vector<BYTE> RowChanged(int row, int columns, const CStringArray& oldCells,
                                        const CStringArray& newCells);
    static std::vector<BYTE> Imported(const CStringArray& texts);

    // FALSE, leaving *this unusable, for a record that does not hold together.
    BOOL Parse(const BYTE* data, size_t size);
};
