// The rows of a record area: the list of row blocks (a block holds one row,
// or a run of rows alike after it) and the first visible and the current
// position on them. While the area shows the rows of a cell, the area's own
// list waits aside.
#pragma once

#include "platform/core/PtrList.h"

class CUnitArray;

// A row of the list: its block, the offset in the block, its index.
struct RowPosition {
    POSITION block = nullptr;
    int offset = 0;
    int row = 0;
};

class CRecordAreaRows {
public:
    CPtrList* List() const { return m_pRows; }
    void SetList(CPtrList* rows) { m_pRows = rows; }
    // The area's own list while it shows a cell's; null otherwise.
    CPtrList* OwnList() const { return m_pOwnRows; }
    void SetOwnList(CPtrList* rows) { m_pOwnRows = rows; }
    RowPosition& Top() { return m_top; }
    const RowPosition& Top() const { return m_top; }
    RowPosition& Cur() { return m_cur; }
    const RowPosition& Cur() const { return m_cur; }

    CUnitArray* BlockAt(POSITION pos) const;
    // The first row of the block at pos.
    int BlockStartRow(POSITION pos) const;
    // The rows all blocks cover.
    int CountRows() const;
    // Moves a position by d rows, staying on the rows there are.
    void StepPosition(RowPosition& position, int d) const;
    // The block whose first row is `row`; null inside a block or past the end.
    CUnitArray* LocateRow(int row, POSITION* pos = nullptr) const;
    int GetRowBlockAt(int row, POSITION* block, int* offset) const;

private:
    CPtrList* m_pRows = nullptr;
    CPtrList* m_pOwnRows = nullptr;
    RowPosition m_top; // the first visible row
    RowPosition m_cur; // the current row
};
