// The rows of a record area: the block of a row, where a block starts, and
// stepping a position over the blocks.
#include "forms/RecordAreaRows.h"

#include "units/UnitArray.h"

CUnitArray* CRecordAreaRows::BlockAt(POSITION pos) const
{
    return pos ? static_cast<CUnitArray*>(m_pRows->GetAt(pos)) : nullptr;
}

// Sums the spans of the blocks before pos. A null pos never matches, so the walk covers the whole
// list, which is how CountRows gets its total.
int CRecordAreaRows::BlockStartRow(POSITION pos) const
{
    int start = 0;
    for (POSITION p = m_pRows->GetHeadPosition(); p && p != pos;)
        start += static_cast<CUnitArray*>(m_pRows->GetNext(p))->GetRowSpan();
    return start;
}

int CRecordAreaRows::CountRows() const
{
    return BlockStartRow(nullptr);
}

// Moves the offset by d, then carries it over block borders. When an end of the list stops the
// move, d is cut by the excess so that row stays in step with block and offset. With spans 3 and
// 2, moving 4 down from row 1 leaves offset 2 in the second block; it is cut to 1, d becomes 3 and
// row becomes 4.
void CRecordAreaRows::StepPosition(RowPosition& position, int d) const
{
    if (!position.block)
        position.block = m_pRows->GetHeadPosition();
    int offset = position.offset + d;
    POSITION at = position.block;
    while (at && offset > BlockAt(at)->GetFurtherRows()) {
        POSITION next = at;
        m_pRows->GetNext(next);
        if (!next) { // no rows further down: the last one
            d -= offset - BlockAt(at)->GetFurtherRows();
            offset = BlockAt(at)->GetFurtherRows();
            break;
        }
        offset -= BlockAt(at)->GetRowSpan();
        at = next;
    }
    while (at && offset < 0) {
        POSITION prev = at;
        m_pRows->GetPrev(prev);
        if (!prev) { // no rows further up: row 0
            d -= offset;
            offset = 0;
            break;
        }
        at = prev;
        // An offset of -1 plus a span of 3 gives 2, the last row of the previous block.
        offset += BlockAt(at)->GetRowSpan();
    }
    position.block = at;
    position.offset = offset;
    position.row += d;
}

CUnitArray* CRecordAreaRows::LocateRow(int row, POSITION* pos) const
{
    // A remembered position inside a block yields null, because its row is not the block's first.
    auto found = [&](const RowPosition& p) -> CUnitArray* {
        if (p.offset != 0 || !p.block)
            return nullptr;
        if (pos)
            *pos = p.block;
        return BlockAt(p.block);
    };
    if (row == m_cur.row && m_cur.block)
        return found(m_cur);
    if (row == m_top.row && m_top.block)
        return found(m_top);
    POSITION p = m_pRows->GetHeadPosition();
    int start = 0;
    // Starts from a remembered position above the row to shorten the walk. Row minus offset is the
    // first row of its block, so row and offset must be kept right whenever the list changes.
    if (m_top.block && row > m_top.row) {
        p = m_top.block;
        start = m_top.row - m_top.offset;
    } else if (m_cur.block && row > m_cur.row) {
        p = m_cur.block;
        start = m_cur.row - m_cur.offset;
    }
    while (p) {
        const POSITION at = p;
        CUnitArray* block = static_cast<CUnitArray*>(m_pRows->GetNext(p));
        // The first block ending beyond the row decides: the row is its first row, or lies inside
        // it, or is negative.
        if (start + block->GetRowSpan() > row) {
            if (row != start)
                return nullptr;
            if (pos)
                *pos = at;
            return block;
        }
        start += block->GetRowSpan();
    }
    return nullptr;
}

// Unlike LocateRow, this accepts rows inside a block and does not use the remembered positions.
// With spans 3 and 2, row 4 gives the second block at offset 1. The outputs stay untouched when it
// returns 0.
int CRecordAreaRows::GetRowBlockAt(int row, POSITION* block, int* offset) const
{
    if (row < 0)
        return 0;
    int left = row;
    for (POSITION p = m_pRows->GetHeadPosition(); p;) {
        const POSITION at = p;
        const CUnitArray* b = static_cast<CUnitArray*>(m_pRows->GetNext(p));
        if (left < b->GetRowSpan()) {
            *block = at;
            *offset = left;
            return 1;
        }
        left -= b->GetRowSpan();
    }
    return 0;
}
